// Spelling on a real display (Xvfb), driven by the X server's keyboard and mouse: a word typed
// wrong is underlined only once the caret has left it; the right-click menu offers its
// suggestions and replacing it is one undo step; the Spellcheck command (F7) runs through the
// dialog, and the saved file reads as expected in the office suite; each spelling dialog is
// pictured from its command.
#include "engine/layout/lines/Line.h"
#include "engine/model/document/Doc.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/ProgramRun.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/FreshOpenComparison.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/dialogs/lists/StringListEditor.h"
#include "ui/dialogs/proofing/AdjustWordCaseDialog.h"
#include "ui/dialogs/proofing/LanguageDialogs.h"
#include "ui/dialogs/proofing/SpellcheckDialog.h"
#include "ui/dialogs/proofing/SpellcheckersDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/spelling/SpellingCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

namespace XKey = test::XKey;
constexpr unsigned Ctrl = test::XModifier::Ctrl;
constexpr uint32_t kXKeyF7 = 0xFFC4;
constexpr uint32_t kWaveRed = 0xFF0000;

TPoint CentreOf(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

std::string ParagraphText(TDoc& doc, int32_t par) {
  String text = doc.Paragraph(par).PlainText();
  if (!text.empty()) text.pop_back();
  return platform::Utf16ToUtf8(text);
}

// The red of the wavy underline in the window's picture: how much, and where.
struct TRedInk {
  int32_t Count = 0;
  TRect Bounds{1 << 20, 1 << 20, -1, -1};
};
TRedInk RedInk(platform::TWindow& window) {
  platform::TSurface shot;
  TRedInk ink;
  if (!test::CaptureFromScreen(window, shot)) return ink;
  for (int32_t y = 0; y < shot.Height(); ++y)
    for (int32_t x = 0; x < shot.Width(); ++x)
      if ((shot.PixelAt(x, y) & 0xFFFFFF) == kWaveRed) {
        ++ink.Count;
        ink.Bounds = {std::min(ink.Bounds.Left, x), std::min(ink.Bounds.Top, y), std::max(ink.Bounds.Right, x + 1),
                      std::max(ink.Bounds.Bottom, y + 1)};
      }
  return ink;
}

// The words of a web page: its tags dropped and its white space collapsed.
std::string TextOfWebPage(const std::string& html) {
  std::string text;
  bool inTag = false;
  for (const char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) {
      const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
      if (!space) text += c;
      else if (!text.empty() && text.back() != ' ') text += ' ';
    }
    if (c == '>') inTag = false;
  }
  return text;
}

class SpellingOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override { X.AfterInput = [this] { test::HandleOwnInput(X); }; }
  void Start(std::vector<String> arguments) {
    Session = test::StartTestShell(std::move(arguments), platform::ApplicationMode::Windowed);
    Boxes = test::InstallHeadlessBoxes();
    GeneralOptions().SCFlags = 0x01F0;
    SetCaretBlinkInterval(0);
    test::SettleEvents();
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    if (Session) test::StopTestShell(std::move(Session));
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  void FocusDocument() {
    TDocForm& form = Form();
    ASSERT_TRUE(test::WaitExposed(form));
    X.Focus(test::TopLevelWindowOf(*GetMainForm()));
    test::FocusInMainWindow(form);
    ASSERT_TRUE(form.HasFocus());
  }
  // As a user starts: the program with nothing open, then a new document, which has the keyboard.
  void StartOnANewDocument() {
    ASSERT_TRUE(X.Ok());
    Start({u"-dss"});
    if (!GetActiveDoc()) X.Key('n', Ctrl);
    ASSERT_NE(GetActiveDoc(), nullptr);
    FocusDocument();
  }
  // The caret's left edge in the window.
  int32_t CaretX() {
    test::SettleEvents();
    return Form().Caret().Bounds().Left;
  }
  void ClickButton(platform::TForm& form, const std::string& name) { X.Click(CentreOf(form.ControlScreenBounds(name))); }
  void ExpectPicture(platform::TForm& form, const std::string& name) {
    EXPECT_TRUE(test::WaitForActiveModalDialog()) << name;
    test::WaitForIdle();
    platform::TSurface shot;
    ASSERT_TRUE(form.Grab(shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", name, 16));
  }

  test::TFakeHome Home;
  test::TXServerInput X;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

TEST_F(SpellingOnDisplayTest, ATypedWordIsMarkedOnceLeftAndTheMenuReplacesItAsOneStep) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  TDoc& doc = *GetActiveDoc();
  X.Type(u"A ");
  const int32_t wordLeft = CaretX();
  X.Type(u"sentense");
  const int32_t wordRight = CaretX();
  test::WaitForIdle();
  EXPECT_EQ(RedInk(Form()).Count, 0) << "the word being typed is not judged";
  X.Type(u" ");
  test::IdleUntil([&] { return RedInk(Form()).Count > 10; }, "the red line under the finished word");
  const TRedInk ink = RedInk(Form());
  EXPECT_GT(ink.Count, 10);
  EXPECT_GE(ink.Bounds.Left, wordLeft - 1);
  EXPECT_LE(ink.Bounds.Right, wordRight + 1);
  EXPECT_GT(ink.Bounds.Top, Form().Caret().Bounds().Top) << "under the line's text";

  // A right click on the word opens its menu with the first suggestion highlighted; Enter takes it.
  bool menuSeen = false;
  test::TWhenTrue user([] { return test::PopupMenuOpen(); }, [&] {
    menuSeen = true;
    platform::TSurface menu;
    if (test::CapturePopupMenu(menu)) { EXPECT_TRUE(test::MatchesExpectedImage(menu, "ui/screenshots/expected", "spelling_menu", 16)); }
    X.Key(XKey::Return);
  });
  X.Click(Form().ClientToScreen({(wordLeft + wordRight) / 2, CentreOf(Form().Caret().Bounds()).Y}), 0, 3);
  test::WaitForIdle();
  EXPECT_TRUE(menuSeen);
  EXPECT_EQ(ParagraphText(doc, 0), "A sentence ");
  test::IdleUntil([&] { return RedInk(Form()).Count == 0; }, "the red line going with the replaced word");
  EXPECT_EQ(RedInk(Form()).Count, 0);
  X.Key('z', Ctrl);
  EXPECT_EQ(ParagraphText(doc, 0), "A sentense ") << "one undo step gives the word back";
}

// A key paints again only the lines of its paragraph that changed. A key at the start of a
// wrapped line that joins the word ending the line above with the one after it (Backspace),
// then splits them again (Space), changes the line above too: each time the joined word's
// mark comes or goes, and the view shows what painting it all again shows.
TEST_F(SpellingOnDisplayTest, AWordJoinedAndSplitAtALineStartGetsItsMarkAndItsLines) {
  ASSERT_NO_FATAL_FAILURE(StartOnANewDocument());
  TDoc& doc = *GetActiveDoc();
  std::u16string filler = u"One two";
  for (int i = 0; i < 14; ++i) filler += u" one two";
  filler += u" ";
  X.Type(filler);
  test::WaitForIdle();
  const TPar& par = doc.Paragraph(0);
  ASSERT_GE(par.Lines.size(), 2u) << "the paragraph wraps";
  // The caret to the start of the second line, after the first line's last word.
  const int32_t secondLine = par.Lines[1]->Start;
  X.Key(XKey::Home, Ctrl);
  X.Key(XKey::Down);
  X.Key(XKey::Home);
  test::WaitForIdle();
  ASSERT_EQ(doc.Caret.Offset, secondLine);
  test::IdleUntil([&] { return RedInk(Form()).Count == 0; }, "no red line under the filler");
  ASSERT_EQ(RedInk(Form()).Count, 0);

  struct TStep {
    uint32_t Key;
    bool Marked;  // the joined word is underlined
  };
  const TStep steps[] = {{XKey::BackSpace, true}, {' ', false}, {XKey::BackSpace, true}, {XKey::Delete, true}};
  std::u16string text = filler;
  int32_t caret = secondLine;
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Key);
    X.Key(step.Key);
    if (step.Key == XKey::BackSpace) text.erase(static_cast<std::size_t>(--caret), 1);
    else if (step.Key == XKey::Delete) text.erase(static_cast<std::size_t>(caret), 1);
    else text.insert(static_cast<std::size_t>(caret++), 1, static_cast<char16_t>(step.Key));
    test::IdleUntil([&] { return (RedInk(Form()).Count > 10) == step.Marked; }, "the joined word's red line");
    EXPECT_EQ((RedInk(Form()).Count > 10), step.Marked);
    EXPECT_EQ(platform::Utf8ToUtf16(ParagraphText(doc, 0)), text);
    platform::TSurface typed, whole;
    ASSERT_TRUE(test::CaptureDocumentView(Form(), typed));
    Form().RepaintView();
    test::WaitForIdle();
    ASSERT_TRUE(test::CaptureDocumentView(Form(), whole));
    EXPECT_EQ(test::PixelsDiffering(typed, whole), 0) << "the view shows what painting it all again shows";
  }
}

TEST_F(SpellingOnDisplayTest, F7RunsTheSpellcheckDialogAndTheSavedFileReadsAsChanged) {
  ASSERT_TRUE(X.Ok());
  const String file = test::PrivateFixtureCopy("data/rtf/spelling_mixed.rtf");
  Start({u"-dss", file});
  FocusDocument();
  TDoc& doc = *GetActiveDoc();
  std::vector<std::string> words;
  bool pictured = false;
  test::TOneShotTimer guard(120000, [] { test::RejectModalDialog(); });
  SetModalFormObserver([&](TFormEx& formEx) {
    if (auto* words_ = dynamic_cast<TStrLstEditForm*>(&formEx)) {
      ExpectPicture(words_->Form(), "string_list_editor");
      ClickButton(words_->Form(), words_->DlgButtons().Button(TDlgButtonKind::Cancel)->Name);
      return;
    }
    if (auto* casing = dynamic_cast<TAdjustWordCaseFrm*>(&formEx)) {
      ExpectPicture(casing->Form(), "adjust_word_case_dialog");
      // A double click on a pattern takes it: capitalised, as a name is written.
      X.DoubleClick(CentreOf(casing->Form().ControlScreenBounds("L2")));
      return;
    }
    auto* dialog = dynamic_cast<TSpellcheckForm*>(&formEx);
    if (!dialog) return;
    platform::TForm& f = dialog->Form();
    ASSERT_TRUE(test::WaitForModalDialog("SpellcheckForm"));
    const std::string word = f.Text("MisspeltWordEdt");
    words.push_back(word);
    if (!pictured) {
      pictured = true;
      ExpectPicture(f, "spellcheck_dialog");
    }
    if (word == "Teh") {
      ClickButton(f, "ChangeAllBtn");
    } else if (word == "Zorblat") {
      // Added to a new user dictionary: the word's capitals make the program ask how.
      ClickButton(f, "AddToLexBtn");
    } else if (word == "mispelled" || word == "the the" || word == "speling") {
      ClickButton(f, "ChangeBtn");
    } else if (word == "itme") {
      // Opening the user dictionary shows the list editor (cancelled), then the word stays.
      ClickButton(f, "EditLexBtn");
      ClickButton(f, "IgnoreBtn");
    } else {
      ClickButton(f, "IgnoreAllBtn");
    }
  });
  Boxes->Script = {ModalResult::Yes};  // the offer to create a user dictionary
  doc.Caret = {0, 0};
  X.Key(kXKeyF7);
  test::WaitForIdle();
  EXPECT_EQ(words, (std::vector<std::string>{"Teh", "Zorblat", "mispelled", "the the", "cel", "eror", "itme", "speling"}));
  EXPECT_EQ(ParagraphText(doc, 0), "The first paragraph by Zorblat has a misspelled word and a note\x10 here.");
  // The pattern taken in the word-case dialog: the name is known capitalised, never in lower case.
  TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(1033, true);
  ASSERT_NE(checker, nullptr);
  EXPECT_EQ(checker->CheckWord("Zorblat", nullptr, false, nullptr, 1033), SpellResult::Correct);
  EXPECT_NE(checker->CheckWord("zorblat", nullptr, false, nullptr, 1033), SpellResult::Correct);
  // Saved and read by the office suite, as a web page: its text export leaves notes out.
  X.Key('s', Ctrl);
  test::IdleUntil([&] { return !doc.Modified(); }, "the document saved by Ctrl+S");
  const std::string folder = test::MakeScratchFolder();
  const String soffice = test::FindOfficeSuite();
  ASSERT_FALSE(soffice.empty()) << "scripts/install-deps installs the office suite";
  const std::vector<String> arguments = {u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(folder + "/profile"),
                                         u"--headless", u"--norestore", u"--convert-to", u"html",
                                         u"--outdir", platform::Utf8ToUtf16(folder), file};
  const platform::TProgramRun run = platform::RunProgram(soffice, arguments, test::kConversionTimeoutMs);
  ASSERT_TRUE(run.Started && !run.TimedOut && run.ExitCode == 0) << run.Output;
  const std::string name = platform::Utf16ToUtf8(file.substr(file.rfind(u'/') + 1));
  const std::string text = TextOfWebPage(test::ReadFile(folder + "/" + name.substr(0, name.size() - 3) + "html"));
  for (const char* expected : {"The first paragraph by Zorblat has a misspelled word and a note", "beside the text.",
                               "A cel with an eror", "A bulleted itme", "A footnote with a spelling error."})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(text.find("Teh "), std::string::npos) << text;
}

TEST_F(SpellingOnDisplayTest, TheLanguageAndDictionaryDialogsOpenFromTheirCommands) {
  ASSERT_TRUE(X.Ok());
  Start({u"-dss", test::PrivateFixtureCopy("data/rtf/spelling_mixed.rtf")});
  FocusDocument();
  const struct {
    int32_t Command;
    const char* Picture;
  } dialogs[] = {{SpellingCommand::Language, "choose_language_dialog"},
                 {SpellingCommand::DefaultLanguage, "default_language_dialog"},
                 {SpellingCommand::MoreOptions, "spellcheckers_dialog"}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.Picture);
    bool seen = false;
    // "More Options" opens the Options dialog on its Spellcheck page, whose button opens the
    // checkers' dialog; Cancel there, then in Options.
    TStdDlgForm* options = nullptr;
    SetModalFormObserver([&](TFormEx& formEx) {
      auto* form = dynamic_cast<TStdDlgForm*>(&formEx);
      if (form && !options && form->Form().HasControl("SpellcheckersBtn")) {
        options = form;
        ExpectPicture(form->Form(), "options_spellcheck_page");
        ClickButton(form->Form(), "SpellcheckersBtn");
        return;
      }
      if (!form || seen) return;
      seen = true;
      ExpectPicture(form->Form(), d.Picture);
      // Every control lies inside the dialog laid out from its texts.
      const TSize client = form->Form().ClientSize();
      for (const char* name : {"LangLstBx", "ChkBx", "CmbBx", "DefaultBtn", "SystemLstBx", "UsrLexLstBx", "MainLexLstBx"}) {
        if (!form->Form().HasControl(name)) continue;
        const TRect r = form->Form().ControlBounds(name);
        EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= client.Width && r.Bottom <= client.Height) << name;
      }
      ClickButton(form->Form(), form->DlgButtons().Button(TDlgButtonKind::Cancel)->Name);
      if (options) ClickButton(options->Form(), options->DlgButtons().Button(TDlgButtonKind::Cancel)->Name);
    });
    const Bytes before = test::SavedRtfOf(*GetActiveDoc());
    ExecuteCommand(d.Command);
    test::WaitForIdle();
    EXPECT_TRUE(seen);
    EXPECT_EQ(test::SavedRtfOf(*GetActiveDoc()), before) << "Cancel leaves the document as it was";
    EXPECT_FALSE(GetActiveDoc()->Modified());
  }
}

}  // namespace
}  // namespace qlx
