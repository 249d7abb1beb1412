// AutoCorrect and word completion on a real display (Xvfb), typed with keys the X server makes:
// a table of inputs with the typing slips AutoCorrect mends (a small letter after a full stop,
// two initial capitals, an ordinal, straight quotes with French guillemets and their spaces,
// a typed bullet, a row of "+" and tabs), each followed by one Ctrl+Z that must give back
// exactly what was typed; then the completion list, which appears from the third letter with
// the words typed before in the order of their use, and Enter on its second line. And the
// AutoCorrect Options dialog, opened from the Tools menu with its access keys, laid out from
// its texts; Esc leaves the options as they were.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/Typing.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/DialogPoller.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/popups/CompletionPopup.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qlx {
namespace {

using test::XModifier::Ctrl;
// Insert > Footnote: a footnote at the caret, with the caret in its text.
constexpr int32_t kInsertFootnoteCommand = 5051;
namespace XKey = test::XKey;

String ParagraphWithoutMark(TDoc& doc, int32_t par) {
  String text = doc.Paragraph(par).PlainText();
  if (!text.empty()) text.pop_back();
  return text;
}

// One typed input: its keys ("\t" Tab, "\n" Enter), the first paragraph after it, and the
// first paragraph after one Ctrl+Z, which takes back the last key and its correction together.
struct TTypedInput {
  const char16_t* Keys;
  const char16_t* Corrected;
  const char16_t* AfterUndo;
  int32_t SuperscriptAt = -1;  // an offset of the corrected text that is superscript
  bool List = false;           // the paragraph became a list item
  int32_t TableColumns = 0;    // the paragraph became a table row of so many cells
};

class AutocorrectOnDisplay : public testing::Test {
 protected:
  void TypeKeys(StringView keys) {
    for (char16_t c : keys) {
      if (c == u'\t')
        X.Key(XKey::Tab);
      else if (c == u'\n')
        X.Key(XKey::Return);
      else
        X.Type(StringView(&c, 1));
    }
  }
  // The document the start-up made (or a new one): the pointer rests on it, and its window
  // takes the keyboard and a click.
  TDoc* StartTyping() { return test::ClickIntoActiveDocument(X, Input); }
  void ClearDocument() {
    X.Key('a', Ctrl);
    X.Key(XKey::Delete);
  }
  test::TXServerInput X;
  test::TDialogInput Input;
};

TEST_F(AutocorrectOnDisplay, TypedSlipsAreMendedAndOneUndoGivesBackWhatWasTyped) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  TDoc* doc = StartTyping();
  ASSERT_NE(doc, nullptr);
  // As the options dialog sets them: French guillemets, with the French spacing sets, so
  // that smart spaces put a no-break space inside them.
  TAutocorrectLangOptions& english = AutocorrectOptionsFor(0x409);
  english.Quotes = 1;
  english.NoSpaceAfter = DefaultNoSpaceAfter(12);
  english.NoSpaceBefore = DefaultNoSpaceBefore(12);

  const TTypedInput inputs[] = {
      {u"it ends. next ", u"It ends. Next ", u"It ends. next"},
      {u"THe ", u"The ", u"THe"},
      {u"the 21st ", u"The 21st ", u"The 21st", 6},
      // No-break spaces read as their paragraph-text code.
      {u"say \"oui\"", u"Say \u00AB\voui\v\u00BB", u"Say \u00AB\voui"},
      {u"teh ", u"The ", u"teh"},
      {u"* first\n", u"First", u"* first", -1, true},
      {u"+\t\t+\t+\n", u"", u"+\t\t+\t+", -1, false, 2},
      // A comma, colon or semicolon standing alone ends no sentence: nothing to take back but
      // the last word typed.
      {u"we met , hello ", u"We met , hello ", u"We met , "},
      {u"she said : yes , and then ; more ", u"She said : yes , and then ; more ", u"She said : yes , and then ; "},
  };
  for (const TTypedInput& input : inputs) {
    SCOPED_TRACE(platform::Utf16ToUtf8(input.Keys));
    ClearDocument();
    TypeKeys(input.Keys);
    const int32_t first = GetCurrentStoryRange(*doc).Start.Par;
    if (input.TableColumns > 0) {
      ASSERT_TRUE(IsTableParagraph(*doc, first))
          << "typed into \"" << platform::Utf16ToUtf8(ParagraphWithoutMark(*doc, first)) << "\", "
          << doc->ParagraphCount() << " paragraph(s), caret in " << doc->Caret.Par;
      int32_t cells = 0;
      while (IsTableParagraph(*doc, first + cells) && doc->Paragraph(first + cells).Length == 1 &&
             !IsRowEndParagraph(*doc, first + cells))
        ++cells;
      EXPECT_EQ(cells, input.TableColumns);
      // The caret waits in the row's first cell.
      EXPECT_EQ(doc->Caret.Par, first);
    } else {
      EXPECT_EQ(ParagraphWithoutMark(*doc, first), String(input.Corrected));
    }
    if (input.SuperscriptAt >= 0) { EXPECT_EQ(GetCharFormatInParagraph(*doc, first, input.SuperscriptAt + 1)[TCharProp::Script], 1); }
    if (input.List) {
      EXPECT_GT(GetParFormatField(doc->Paragraph(first).Format, TParProp::List), 0);
      // The paragraph Enter made goes on with the list.
      EXPECT_EQ(GetParFormatField(doc->Paragraph(first + 1).Format, TParProp::List),
                GetParFormatField(doc->Paragraph(first).Format, TParProp::List));
    }
    X.Key('z', Ctrl);
    EXPECT_EQ(ParagraphWithoutMark(*doc, first), String(input.AfterUndo));
    EXPECT_FALSE(IsTableParagraph(*doc, first));
    EXPECT_LE(GetParFormatField(doc->Paragraph(first).Format, TParProp::List), 0);
    if (input.SuperscriptAt >= 0) { EXPECT_NE(GetCharFormatInParagraph(*doc, first, input.SuperscriptAt + 1)[TCharProp::Script], 1); }
  }
  test::StopTestShell(std::move(session));
}

// In a new footnote the first word takes a capital and the second does not.
TEST_F(AutocorrectOnDisplay, OnlyTheFirstWordOfANewNoteIsCapitalised) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  TDoc* doc = StartTyping();
  ASSERT_NE(doc, nullptr);
  TypeKeys(u"Some text");
  ExecuteCommand(kInsertFootnoteCommand);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return doc->GetStoryOfParagraph(doc->Caret.Par) == TStory::Footnotes; }));
  const int32_t note = doc->Caret.Par;
  TypeKeys(u"note text ");
  ASSERT_TRUE(test::HandleEventsUntil([&] { return ParagraphWithoutMark(*doc, note).find(u"text ") != String::npos; }));
  const String typed = ParagraphWithoutMark(*doc, note);
  EXPECT_NE(typed.find(u"Note text "), String::npos) << platform::Utf16ToUtf8(typed);
  test::StopTestShell(std::move(session));
}

TEST_F(AutocorrectOnDisplay, CompletionListOffersTheTypedWordsFromTheThirdLetter) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  TDoc* doc = StartTyping();
  ASSERT_NE(doc, nullptr);

  // Words the spelling checker knows are remembered as they are typed: "conservative" twice.
  TypeKeys(u"conservative conservative considerable. co");
  TCompletionPopup* list = CompletionPopupIfMade();
  EXPECT_TRUE(list == nullptr || !list->Shown());  // two letters are too few
  TypeKeys(u"n");
  list = CompletionPopupIfMade();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->Shown());
  // Typed twice and used twice nearby, "conservative" ranks above "considerable".
  const std::vector<String> expected = {u"conservative", u"considerable"};
  EXPECT_EQ(list->Candidates().Candidates, expected);
  EXPECT_EQ(list->CurrentCompletion(), u"conservative");
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*list, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "completion_list", 16));

  X.Key(XKey::Down);
  EXPECT_EQ(list->CurrentCompletion(), u"considerable");
  X.Key(XKey::Return);
  EXPECT_FALSE(list->Shown());
  const String text = ParagraphWithoutMark(*doc, GetCurrentStoryRange(*doc).Start.Par);
  EXPECT_EQ(text, u"Conservative conservative considerable. considerable");
  EXPECT_EQ(doc->Caret.Offset, static_cast<int32_t>(text.size()));
  test::StopTestShell(std::move(session));
}

TEST_F(AutocorrectOnDisplay, TheOptionsDialogOpensFromTheToolsMenuLaidOutFromItsTexts) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  TDoc* doc = StartTyping();
  ASSERT_NE(doc, nullptr);
  const uint16_t flags = AutocorrectFlags();
  const std::vector<String> pairs = AutocorrectOptionsFor(0x409).RplcTxt;

  // The rows of check boxes and the list group, each control inside the dialog and below the
  // one before it in its column.
  const char* const column[] = {"AsYouTypeChkBx", "InitCapsChkBx", "CapSentChkBx", "CapsLockChkBx", "RmvSpacesChkBx",
                                "RplcQuotesChkBx", "FmtUrlChkBx", "OrdinalChkBx", "FractChkBx", "NumberingChkBx",
                                "HRChkBx", "RplcChkBx", "RplcGrpBx", "SplchkChkBx"};
  bool shown = false;
  std::vector<TRect> bounds;
  TRect quotes, lastRadio, exceptions, capitals;
  std::string caption;
  platform::TSurface shot;
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  // The menu keys return only once the dialog closes (it runs its own loop): the script
  // looks for the dialog every few moments.
  std::vector<std::unique_ptr<test::TOneShotTimer>> polls;
  std::function<void()> poll = [&] {
    if (!test::DialogIsUp("AutocorrectOptionsForm")) {
      polls.push_back(std::make_unique<test::TOneShotTimer>(100, poll));
      return;
    }
    test::WaitForModalDialog("AutocorrectOptionsForm");
    shown = test::CaptureModalDialog(shot);
    caption = test::ModalDialogCaption();
    for (const char* name : column) bounds.push_back(test::ModalChildBounds(name));
    quotes = test::ModalChildBounds("RplcQuotesChkBx");
    lastRadio = test::ModalChildBounds("GerGuillQuotesRadBtn");
    capitals = test::ModalChildBounds("CapSentChkBx");
    exceptions = test::ModalChildBounds("CapSentExceptBtn");
    Input.ClickChild("InitCapsChkBx");
    Input.Key(XKey::Escape);
  };
  polls.push_back(std::make_unique<test::TOneShotTimer>(100, poll));
  Input.Keys({{'t', test::XModifier::Alt}, {'p'}});
  test::SettleEvents();
  ASSERT_TRUE(shown);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/autocorrect_options_dialog.png");
  // The caption names the language typed in, as the language list names it.
  EXPECT_EQ(caption, "AutoCorrect Options: " + platform::Utf16ToUtf8(GetLanguageName(TypedTextLanguage(*doc))));
  EXPECT_EQ(caption.find("Unknown"), std::string::npos) << caption;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    SCOPED_TRACE(column[i]);
    EXPECT_GT(bounds[i].Width(), 0);
    EXPECT_LE(bounds[i].Right, shot.Width());
    if (i > 0) { EXPECT_LE(bounds[i - 1].Bottom, bounds[i].Top); }
  }
  // A row's radio buttons follow its check box; a list's button stands right of its box.
  EXPECT_LE(quotes.Right, lastRadio.Left);
  EXPECT_LE(lastRadio.Right, shot.Width());
  EXPECT_LE(capitals.Right, exceptions.Left);
  // Esc cancelled: the box clicked in the dialog and the lists are as before.
  EXPECT_EQ(AutocorrectFlags(), flags);
  EXPECT_EQ(AutocorrectOptionsFor(0x409).RplcTxt, pairs);
  test::StopTestShell(std::move(session));
}

// The character-map button beside the With edit opens the character chooser; the character
// picked there by its code lands in the edit. A pair whose value holds "^^" is listed with
// the part after it raised. Esc leaves the list as it was.
TEST_F(AutocorrectOnDisplay, TheCharacterMapButtonPutsThePickedCharacterIntoTheEdit) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  ASSERT_NE(StartTyping(), nullptr);
  const std::vector<String> pairs = AutocorrectOptionsFor(0x409).RplcTxt;
  std::string with, withAfterAdd;
  bool chooserShown = false;
  platform::TSurface chooserShot, dialogShot;
  test::TDialogPoller dialogs;
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  dialogs.WhenUp(
      "AutocorrectOptionsForm",
      [&] {
        Input.TypeIntoChild("RplcEdt", "zqxj");
        // The chooser runs its own loop inside the click: it is answered by a poll of its own.
        dialogs.WhenUp(
            "InsertSymbolForm", [&] { chooserShown = Input.TypeIntoChild("CodeEdt", "169"); }, &chooserShot,
            [&] { Input.Key(XKey::Return); });
        Input.ClickChild("WithCharBtn");
        with = test::ModalDialogText("WithEdt");
        Input.TypeIntoChild("WithEdt", "2^^nd");
        Input.ClickChild("AddBtn");
        withAfterAdd = test::ModalDialogText("WithEdt");
      },
      &dialogShot, [&] { Input.Key(XKey::Escape); });
  Input.Keys({{'t', test::XModifier::Alt}, {'p'}});
  test::SettleEvents();
  ASSERT_EQ(dialogs.Seen, (std::vector<std::string>{"InsertSymbolForm", "AutocorrectOptionsForm"}));
  EXPECT_TRUE(chooserShown);
  EXPECT_EQ(with, "\xC2\xA9");
  EXPECT_EQ(withAfterAdd, "2^^nd");
  test::WriteSurfacePng(chooserShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/autocorrect_character_map.png");
  test::WriteSurfacePng(dialogShot, std::string(QLX_SCREENSHOT_OUTPUT) + "/autocorrect_superscript_pair.png");
  EXPECT_EQ(AutocorrectOptionsFor(0x409).RplcTxt, pairs);
  test::StopTestShell(std::move(session));
}

// Smart Space Management's character maps, one beside each edit: the character picked by its
// code in the chooser joins that edit's characters after a space; Esc in both dialogs leaves
// the sets as they were.
TEST_F(AutocorrectOnDisplay, SmartSpaceCharacterMapsAddThePickedCharacterToTheirEdit) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  ASSERT_NE(StartTyping(), nullptr);
  SetAutocorrectFlags(AutocorrectFlags() | AcFlag::SmartSpaces);  // the Rules button needs it
  const TAutocorrectLangOptions before = AutocorrectOptionsFor(0x409);
  struct TCharacterMap {
    const char* Button;
    const char* Edit;
    const char* Code;
  };
  const TCharacterMap maps[] = {{"RCharBtn", "REdt", "169"}, {"LCharBtn", "LEdt", "171"}};
  std::vector<std::string> edited;
  test::TDialogPoller dialogs;
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  dialogs.WhenUp(
      "AutocorrectOptionsForm",
      [&] {
        dialogs.WhenUp(
            "AutocorrectRulesForm",
            [&] {
              for (const TCharacterMap& map : maps) {
                Input.TypeIntoChild(map.Edit, "! ?");
                dialogs.WhenUp(
                    "InsertSymbolForm", [&] { Input.TypeIntoChild("CodeEdt", map.Code); }, nullptr,
                    [&] { Input.Key(XKey::Return); });
                Input.ClickChild(map.Button);
                edited.push_back(test::ModalDialogText(map.Edit));
              }
            },
            // The keyboard does not come back to a dialog after the one it opened without a
            // window manager: the Cancel buttons are clicked.
            nullptr, [&] { Input.ClickChild("CancelBtn"); });
        Input.ClickChild("RulesBtn");
      },
      nullptr, [&] { Input.ClickChild("CancelBtn"); });
  Input.Keys({{'t', test::XModifier::Alt}, {'p'}});
  test::SettleEvents();
  EXPECT_EQ(dialogs.Seen, (std::vector<std::string>{"InsertSymbolForm", "InsertSymbolForm", "AutocorrectRulesForm",
                                                    "AutocorrectOptionsForm"}));
  EXPECT_EQ(edited, (std::vector<std::string>{"! ? \xC2\xA9", "! ? \xC2\xAB"}));
  EXPECT_EQ(AutocorrectOptionsFor(0x409).NoSpaceBefore, before.NoSpaceBefore);
  EXPECT_EQ(AutocorrectOptionsFor(0x409).NoSpaceAfter, before.NoSpaceAfter);
  test::StopTestShell(std::move(session));
}

// Tools > AutoCorrect over typed text: the question stands at the foot of the main window
// for each correction, already made, blinking back to the typed text now and then; each is
// answered with its button (the table), the run reports what it changed, and one Ctrl+Z takes
// the accepted corrections back.
TEST_F(AutocorrectOnDisplay, TheDocumentRunAsksAtEachCorrectionWhileTheTextBlinks) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss"}, platform::ApplicationMode::Windowed);
  TDoc* doc = StartTyping();
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> boxes;
  InstallMessageBoxBackend(std::make_unique<test::TRecordedBoxes>(boxes));
  // Typed with AutoCorrect off, so the slips stay for the run to find.
  const uint16_t flags = AutocorrectFlags();
  SetAutocorrectFlags(uint16_t(flags & ~AcFlag::AsYouType));
  TypeKeys(u"I saw teh cat and THe dog.");
  X.Key(XKey::Home, Ctrl);
  const String typed = ParagraphWithoutMark(*doc, 0);

  struct TQuestion {
    const char* Shows;  // a part of the description
    const char16_t* Corrected;
    const char* Button;
  };
  const TQuestion questions[] = {
      {"teh", u"I saw the cat and THe dog.", "AcceptBtn"},
      {"two initial capitals", u"I saw the cat and The dog.", "RejectBtn"},
  };
  std::vector<std::string> described;
  std::vector<String> shownAtQuestion;
  bool blinkedBack = false, placedAtFoot = false;
  std::string caption, exceptionHint, optionsHint;
  TRect exceptionButton, optionsButton, acceptButton;
  platform::TSurface shot;
  size_t asked = 0;
  int polls = 0;
  std::vector<std::unique_ptr<test::TOneShotTimer>> timers;
  test::TOneShotTimer guard(60000, [] { test::RejectModalDialog(); });
  std::function<void()> poll = [&] {
    const bool up = test::DialogIsUp("AutocorrectForm");
    if (up && asked < std::size(questions)) {
      const std::string description = test::ModalDialogText("Lbl2");
      const String now = ParagraphWithoutMark(*doc, 0);
      if (polls == 0) {
        described.push_back(description);
        shownAtQuestion.push_back(now);
      }
      blinkedBack = blinkedBack || (asked == 0 && now == typed);
      // The first question is watched until the typed text has come back once.
      if (++polls < 80 && asked == 0 && !blinkedBack) {
        timers.push_back(std::make_unique<test::TOneShotTimer>(50, poll));
        return;
      }
      if (asked == 0) {
        test::CaptureModalDialog(shot);
        caption = test::ModalDialogCaption();
        exceptionHint = test::ModalDialogHint("ExceptionBtn");
        optionsHint = test::ModalDialogHint("OptionsBtn");
        exceptionButton = test::ModalChildBounds("ExceptionBtn");
        optionsButton = test::ModalChildBounds("OptionsBtn");
        acceptButton = test::ModalChildBounds("AcceptBtn");
        // Centred over the main window, its foot on the main window's foot.
        const TRect popup = test::ModalDialogScreenBounds();
        const TRect main = GetMainForm()->Bounds();
        placedAtFoot = popup.Bottom <= main.Bottom && popup.Bottom > (main.Top + main.Bottom) / 2 &&
                       std::abs((popup.Left + popup.Right) - (main.Left + main.Right)) <= 16;
      }
      Input.ClickChild(questions[asked].Button);
      ++asked;
      polls = 0;
    }
    if (asked < std::size(questions)) timers.push_back(std::make_unique<test::TOneShotTimer>(100, poll));
  };
  timers.push_back(std::make_unique<test::TOneShotTimer>(100, poll));
  Input.Keys({{'t', test::XModifier::Alt}, {'a'}});
  test::SettleEvents();
  EXPECT_TRUE(test::HandleEventsUntil([&] { return !boxes.empty(); }));
  ASSERT_EQ(asked, std::size(questions));
  for (size_t i = 0; i < std::size(questions); ++i) {
    SCOPED_TRACE(questions[i].Shows);
    EXPECT_NE(described[i].find(questions[i].Shows), std::string::npos) << described[i];
    EXPECT_EQ(shownAtQuestion[i], String(questions[i].Corrected));
  }
  EXPECT_TRUE(blinkedBack);
  EXPECT_TRUE(placedAtFoot);
  // The caption names the language; the two small picture buttons left of Accept tell their
  // meaning in hints.
  EXPECT_EQ(caption.rfind("AutoCorrect: ", 0), 0u) << caption;
  EXPECT_EQ(caption.find("Unknown"), std::string::npos) << caption;
  EXPECT_EQ(exceptionHint.rfind("Add \"", 0), 0u) << exceptionHint;
  EXPECT_NE(exceptionHint.find("\" to the exceptions"), std::string::npos) << exceptionHint;
  EXPECT_NE(optionsHint.find("AutoCorrect"), std::string::npos) << optionsHint;
  EXPECT_LE(exceptionButton.Right, acceptButton.Left);
  EXPECT_LE(optionsButton.Right, acceptButton.Left);
  EXPECT_LE(exceptionButton.Width(), exceptionButton.Height() + 2);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/autocorrect_question.png");
  EXPECT_EQ(boxes, std::vector<std::string>{"AutoCorrect complete.\r1 change(s) made."});
  EXPECT_EQ(ParagraphWithoutMark(*doc, 0), u"I saw the cat and THe dog.");
  X.Key('z', Ctrl);
  EXPECT_EQ(ParagraphWithoutMark(*doc, 0), typed);
  SetAutocorrectFlags(flags);
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
