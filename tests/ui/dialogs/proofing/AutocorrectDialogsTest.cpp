// The AutoCorrect Options dialog, its list and smart-space sub-dialogs and the word-completion
// editor, opened from their Tools commands under the program's own start-up (headless): OK
// keeps what was changed, Cancel puts back the options, the flags word, the lists and the
// completion options as they were; the list editors follow their entry checks and files.
#include "engine/model/document/Doc.h"
#include "foundation/forms/FormBase.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectOptions.h"
#include "proofing/completion/CompletionCandidates.h"
#include "proofing/completion/CompletionCommands.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/lists/StringListEditor.h"
#include "ui/dialogs/proofing/AutocorrectOptionsDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qlx {
namespace {

constexpr int32_t kAutocorrectOptionsCommand = 860, kCompletionListCommand = 863;
constexpr int32_t kEnglishUs = 0x0409;

class AutocorrectDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/command_formats.rtf")});
    Boxes = test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
    GetActiveDoc()->TypingFormat[TCharProp::Language] = kEnglishUs;
  }
  void TearDown() override {
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }
  // Runs the command; each form it opens (the dialog and the sub-dialogs its handlers open)
  // goes to the handler of its class, which must close it.
  void RunCommand(int32_t command, std::function<void(TFormEx&)> handler) {
    int opened = 0;
    SetModalFormObserver([&](TFormEx& form) {
      ++opened;
      handler(form);
      if (form.IsOpen()) form.Form().EndModal(platform::FormResult::Cancel);
    });
    ASSERT_TRUE(ExecuteCommand(command)) << GetCommandManager()->GetUnavailableReasonText();
    SetModalFormObserver(nullptr);
    EXPECT_GT(opened, 0);
  }
  static void Press(TStdDlgForm& form, TDlgButtonKind kind) { form.Form().Click(form.DlgButtons().Button(kind)->Name); }
  static TAutocorrectLangOptions& English() { return AutocorrectOptionsFor(kEnglishUs); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
};

// Every kind of change the dialog and its sub-dialogs make, then Cancel: nothing stays.
TEST_F(AutocorrectDialogsTest, CancelPutsBackOptionsFlagsAndListsAfterEveryKindOfChange) {
  const TAutocorrectLangOptions before = English();
  const uint16_t flags = AutocorrectFlags();
  const std::vector<String> extensions = GetOptionsHolder().Autocorrect.FileExts;
  bool sawSubDialogs = false;
  RunCommand(kAutocorrectOptionsCommand, [&](TFormEx& form) {
    if (auto* list = dynamic_cast<TStrLstEditForm*>(form.Form().HasControl("StrEdt") ? &form : nullptr)) {
      list->Form().SetText("StrEdt", "approx.");
      list->Form().Click("AddBtn");
      Press(*list, TDlgButtonKind::OK);
      sawSubDialogs = true;
      return;
    }
    if (form.Form().HasControl("REdt")) {
      form.Form().SetText("REdt", "");
      form.Form().Click("TwoSpacesBox");
      Press(dynamic_cast<TStdDlgForm&>(form), TDlgButtonKind::OK);
      return;
    }
    auto& dialog = dynamic_cast<TAutocorrectOptionsForm&>(form);
    platform::TForm& f = dialog.Form();
    EXPECT_NE(f.Text("RplcEdt"), "x");  // no word is given by the command
    f.Click("InitCapsChkBx");
    f.Click("FrQuotesRadBtn");
    f.SetText("RplcEdt", "qzxq");
    f.SetText("WithEdt", "quiz");
    ASSERT_TRUE(f.Click("AddBtn"));
    f.SetValue("RplcLstBx", 0);
    ASSERT_TRUE(f.Click("DelBtn"));
    ASSERT_TRUE(f.Click("CapSentExceptBtn"));
    ASSERT_TRUE(f.Click("ExtBtn"));
    EXPECT_NE(std::find(GetOptionsHolder().Autocorrect.FileExts.begin(), GetOptionsHolder().Autocorrect.FileExts.end(),
                        u"approx."),
              GetOptionsHolder().Autocorrect.FileExts.end());
    if (!f.Enabled("RulesBtn")) f.Click("RmvSpacesChkBx");
    ASSERT_TRUE(f.Click("RulesBtn"));
    EXPECT_NE(English().FindExactKey(u"qzxq"), -1);  // the dialog works on the live options
    Press(dialog, TDlgButtonKind::Cancel);
  });
  EXPECT_TRUE(sawSubDialogs);
  const TAutocorrectLangOptions& after = English();
  EXPECT_EQ(AutocorrectFlags(), flags);
  EXPECT_EQ(GetOptionsHolder().Autocorrect.FileExts, extensions);
  EXPECT_EQ(after.RplcTxt, before.RplcTxt);
  EXPECT_EQ(after.CapSentEx, before.CapSentEx);
  EXPECT_EQ(after.Quotes, before.Quotes);
  EXPECT_EQ(after.NoSpaceBefore, before.NoSpaceBefore);
  EXPECT_EQ(after.TwoSentSpcs, before.TwoSentSpcs);
  EXPECT_GT(after.Revision, before.Revision);  // the checkers drop copies made meanwhile
}

// OK keeps a pair and a check box; the Replace box holds at most 32 characters, a pair with a
// control character or an existing key cannot be added, and a value typed alone finds the
// pair whose value is most alike.
TEST_F(AutocorrectDialogsTest, OkKeepsThePairsAndTheBoxesFollowTheirRules) {
  const uint16_t flags = AutocorrectFlags();
  const String knownKey = English().GetPair(5).Key, knownValue = English().GetPair(5).Value;
  RunCommand(kAutocorrectOptionsCommand, [&](TFormEx& form) {
    auto& dialog = dynamic_cast<TAutocorrectOptionsForm&>(form);
    platform::TForm& f = dialog.Form();
    f.SetText("RplcEdt", std::string(33, 'k'));
    EXPECT_EQ(f.Text("RplcEdt").size(), 32u);
    f.SetText("RplcEdt", platform::Utf16ToUtf8(knownKey));
    EXPECT_FALSE(f.Enabled("AddBtn"));
    f.SetText("RplcEdt", "zqtest");
    f.SetText("WithEdt", "a\tb");
    EXPECT_FALSE(f.Enabled("AddBtn"));

    f.SetText("RplcEdt", "");
    f.SetText("WithEdt", platform::Utf16ToUtf8(knownValue));
    ASSERT_GE(f.Value("RplcLstBx"), 0);
    EXPECT_EQ(English().GetPair(static_cast<std::size_t>(f.Value("RplcLstBx"))).Value, knownValue);

    f.SetText("RplcEdt", "zqtest");
    f.SetText("WithEdt", "zest");
    ASSERT_TRUE(f.Click("AddBtn"));
    f.SetText("WithEdt", "zesty");
    EXPECT_TRUE(f.Enabled("RplcBtn"));
    ASSERT_TRUE(f.Click("RplcBtn"));
    f.Click("HRChkBx");
    Press(dialog, TDlgButtonKind::OK);
    EXPECT_FALSE(dialog.IsOpen());
  });
  const int32_t at = English().FindExactKey(u"zqtest");
  ASSERT_GE(at, 0);
  EXPECT_EQ(English().GetPair(static_cast<std::size_t>(at)).Value, u"zesty");
  EXPECT_EQ(AutocorrectFlags(), flags ^ AcFlag::HorizontalLines);
  EXPECT_TRUE(Boxes->Shown.empty());
}

// A pair typed but not added makes OK ask; No keeps the dialog open.
TEST_F(AutocorrectDialogsTest, OkWithAPairNotAddedAsksFirst) {
  Boxes->Script = {ModalResult::No, ModalResult::Yes};
  RunCommand(kAutocorrectOptionsCommand, [&](TFormEx& form) {
    auto& dialog = dynamic_cast<TAutocorrectOptionsForm&>(form);
    dialog.Form().SetText("RplcEdt", "qqnew");
    dialog.Form().SetText("WithEdt", "new");
    Press(dialog, TDlgButtonKind::OK);
    EXPECT_TRUE(dialog.IsOpen());
    Press(dialog, TDlgButtonKind::OK);
    EXPECT_FALSE(dialog.IsOpen());
  });
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_NE(Boxes->Shown[0].Text.find("without adding \"qqnew\""), std::string::npos);
  EXPECT_EQ(English().FindExactKey(u"qqnew"), -1);
}

TEST(AutocorrectAbbreviationTest, ExceptionsNeedAFinalStopAndOnlyInnerStopsOrHyphens) {
  const struct {
    const char16_t* Text;
    bool Valid;
  } cases[] = {{u"approx.", true}, {u"e.g.", true}, {u"Wash-D.C.", true}, {u"really?", true},
               {u"etc", false},    {u".", false},   {u"a b.", false},      {u"x/y.", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidAbbreviation(c.Text), c.Valid) << platform::Utf16ToUtf8(c.Text);
  EXPECT_TRUE(IsValidFileExtension(u"odt"));
  EXPECT_FALSE(IsValidFileExtension(u".odt"));
  EXPECT_FALSE(IsValidFileExtension(u""));
}

// An abbreviation the user adds to the exceptions keeps the next word from starting a sentence.
TEST_F(AutocorrectDialogsTest, AnAddedExceptionIsNoSentenceEnd) {
  ASSERT_FALSE(TextBoundaryServices().IsCapitalisationException(u"qqabbr.", kEnglishUs));
  RunCommand(kAutocorrectOptionsCommand, [&](TFormEx& form) {
    if (auto* list = dynamic_cast<TStrLstEditForm*>(&form)) {
      list->Form().SetText("StrEdt", "qqabbr.");
      list->Form().Click("AddBtn");
      Press(*list, TDlgButtonKind::OK);
      return;
    }
    auto& dialog = dynamic_cast<TAutocorrectOptionsForm&>(form);
    ASSERT_TRUE(dialog.Form().Click("CapSentExceptBtn"));
    Press(dialog, TDlgButtonKind::OK);
  });
  EXPECT_TRUE(TextBoundaryServices().IsCapitalisationException(u"QQAbbr.", kEnglishUs));
}

// Smart Space Management: a character taken out of "Space BEFORE" gets no space before it;
// one put into "Space AFTER" gets a space after it.
TEST_F(AutocorrectDialogsTest, SmartSpaceRulesEditTheCharacterSets) {
  TAutocorrectLangOptions options = English();
  ASSERT_FALSE(options.NoSpaceBeforeHas(u'('));
  ASSERT_TRUE(options.NoSpaceAfterHas(u'('));
  SetModalFormObserver([](TFormEx& form) {
    platform::TForm& f = form.Form();
    std::string before = f.Text("REdt");
    const std::size_t at = before.find('(');
    ASSERT_NE(at, std::string::npos);
    f.SetText("REdt", before.erase(at, 1));
    f.SetText("LEdt", f.Text("LEdt") + " (");
    Press(dynamic_cast<TStdDlgForm&>(form), TDlgButtonKind::OK);
  });
  ASSERT_TRUE(EditSmartSpaceRules(options));
  EXPECT_TRUE(options.NoSpaceBeforeHas(u'('));
  EXPECT_FALSE(options.NoSpaceAfterHas(u'('));
  EXPECT_EQ(options.NoSpaceAfterHas(u'#'), English().NoSpaceAfterHas(u'#'));
}

// The list editor loads a file without its blank and repeated lines and without the entries
// its check refuses, sorted; a text typed but not added makes OK ask.
TEST_F(AutocorrectDialogsTest, TheListEditorLoadsFilesCleanAndAsksForAnUnaddedText) {
  const String file = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/list.txt");
  ASSERT_TRUE(platform::ReplaceFileAtomically(file, "zeta.\r\n\r\nalpha.\nbad\r\nzeta.\r\nBeta.\r\n"));
  std::vector<String> list = {u"old."};
  TStrListEditRequest request;
  request.List = &list;
  request.Caption = "AutoCorrect Exceptions";
  request.Label = "Do&n't capitalize after:";
  request.EntryCheck = IsValidAbbreviation;
  request.LoadSave = true;
  std::vector<String> loaded;
  Boxes->Script = {ModalResult::Yes};
  SetListFileChooser([&](bool save, const String&) { return save ? String() : file; });
  SetModalFormObserver([&](TFormEx& form) {
    auto& editor = dynamic_cast<TStrLstEditForm&>(form);
    ASSERT_TRUE(editor.Form().Click("LoadBtn"));
    loaded = editor.Entries();
    editor.Form().SetText("StrEdt", "nope");
    EXPECT_FALSE(editor.Form().Enabled("AddBtn"));
    editor.Form().SetText("StrEdt", "new.");
    EXPECT_TRUE(editor.Form().Enabled("AddBtn"));
    Press(editor, TDlgButtonKind::OK);
  });
  const bool accepted = ExecuteStrListEditDialog(request);
  SetListFileChooser(nullptr);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(loaded, (std::vector<String>{u"alpha.", u"Beta.", u"zeta."}));
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].OptionalMsgId, 35);
  EXPECT_EQ(list, loaded);  // Yes closes without the unadded text
}

// Loading a file replaces every pair ("^s^" is a space); restoring the defaults drops the
// user's pairs after the question; saving writes one pair a line.
TEST_F(AutocorrectDialogsTest, PairFilesReplaceTheListAndDefaultsComeBackAfterTheQuestion) {
  const std::string folder = test::MakeScratchFolder();
  const String in = platform::Utf8ToUtf16(folder + "/pairs.txt"), out = platform::Utf8ToUtf16(folder + "/saved.txt");
  ASSERT_TRUE(platform::ReplaceFileAtomically(in, "teh\tthe\r\nqqs\tspace^s^here\r\n"));
  const std::vector<String> defaults = English().RplcTxt;
  Boxes->Script = {ModalResult::Yes};
  SetListFileChooser([&](bool save, const String&) { return save ? out : in; });
  std::vector<String> afterLoad, afterRestore;
  RunCommand(kAutocorrectOptionsCommand, [&](TFormEx& form) {
    auto& dialog = dynamic_cast<TAutocorrectOptionsForm&>(form);
    ASSERT_TRUE(dialog.Form().Click("LoadBtn"));
    afterLoad = English().RplcTxt;
    EXPECT_EQ(dialog.Form().ItemCount("RplcLstBx"), 2);
    ASSERT_TRUE(dialog.Form().Click("SaveBtn"));
    ASSERT_TRUE(dialog.Form().Click("RestoreBtn"));
    afterRestore = English().RplcTxt;
    Press(dialog, TDlgButtonKind::OK);
  });
  SetListFileChooser(nullptr);
  EXPECT_EQ(afterLoad, (std::vector<String>{u"qqs\tspace here", u"teh\tthe"}));
  std::vector<String> saved;
  ASSERT_TRUE(ReadListFile(out, saved));
  EXPECT_EQ(saved, afterLoad);
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Shown[0].Text.find("restore the default"), std::string::npos);
  EXPECT_EQ(afterRestore.size(), defaults.size());
  EXPECT_EQ(English().FindExactKey(u"qqs"), -1);
}

// The completion editor: the options change live and Cancel puts them back; OK replaces the
// typed words, those kept keep their counts.
TEST_F(AutocorrectDialogsTest, CompletionEditorCancelRestoresOptionsAndOkKeepsCounts) {
  TSpellchecker* checker = CompletionCheckerFor(*GetActiveDoc());
  ASSERT_NE(checker, nullptr);
  checker->TypedWords.Add("elephant", 7);
  checker->TypedWords.Add("giraffe", 2);
  const uint32_t flags = GeneralOptions().Flags | kGeneralFlagsWordCompletion;
  GeneralOptions().Flags = flags;
  const int32_t length = EditOptions().VuradUrar_SuggAddedLength;
  RunCommand(kCompletionListCommand, [&](TFormEx& form) {
    auto& editor = dynamic_cast<TStrLstEditForm&>(form);
    platform::TForm& f = editor.Form();
    EXPECT_EQ(f.Value("EnableChkBx"), 1);
    f.Click("EnableChkBx");
    EXPECT_FALSE(WordCompletionEnabled());
    EXPECT_FALSE(f.Enabled("CollectChkBx"));
    Press(editor, TDlgButtonKind::Cancel);
  });
  EXPECT_EQ(GeneralOptions().Flags, flags);
  EXPECT_EQ(EditOptions().VuradUrar_SuggAddedLength, length);

  RunCommand(kCompletionListCommand, [&](TFormEx& form) {
    auto& editor = dynamic_cast<TStrLstEditForm&>(form);
    platform::TForm& f = editor.Form();
    f.SetText("StrEdt", "giraffe");
    ASSERT_TRUE(f.Click("DelBtn"));
    f.SetText("StrEdt", "zebra crossing");
    ASSERT_TRUE(f.Click("AddBtn"));
    f.SetValue("MinLenEdt", 4);
    Press(editor, TDlgButtonKind::OK);
  });
  EXPECT_EQ(EditOptions().VuradUrar_SuggAddedLength, 4);
  ASSERT_LT(checker->TypedWords.Find("giraffe"), 0);
  const std::ptrdiff_t elephant = checker->TypedWords.Find("elephant");
  const std::ptrdiff_t zebra = checker->TypedWords.Find("zebra crossing");
  ASSERT_GE(elephant, 0);
  ASSERT_GE(zebra, 0);
  EXPECT_EQ(checker->TypedWords.Object(static_cast<std::size_t>(elephant)), 7);
  EXPECT_EQ(checker->TypedWords.Object(static_cast<std::size_t>(zebra)), 0);
  EXPECT_TRUE(checker->SettingsModified);
}

}  // namespace
}  // namespace qlx
