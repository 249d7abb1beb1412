/*
 * Runs the spelling commands on a document opened in a test shell: the spelling menu, the
 * spellcheck run, the language dialogs and the dialog of installed checkers. Modal dialogs are
 * answered by an observer that must be set before the command runs; it gets the form, fills in
 * controls and clicks a button, and the test checks the outcome after the command returns. Where
 * text or its language is changed, one UndoStep must bring back the RTF saved beforehand, which
 * shows that the change was a single step. Word case rules are tested apart, without the shell.
 */
#include "ui/document/spelling/SpellingCommands.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Unicode.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/proofing/AdjustWordCaseDialog.h"
#include "ui/dialogs/proofing/LanguageDialogs.h"
#include "ui/dialogs/proofing/SpellcheckDialog.h"
#include "ui/dialogs/proofing/SpellcheckersDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/spelling/SpellingMenu.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

// Drops the last character, the paragraph's end, so that expected strings need no terminator; an
// empty text stays empty. Control characters within the text remain, such as the \x10 after
// "note".
std::string ParagraphText(TDoc& doc, int32_t par) {
  String text = doc.Paragraph(par).PlainText();
  if (!text.empty()) text.pop_back();
  return platform::Utf16ToUtf8(text);
}

// The position inside the first occurrence of the word in the paragraphs of the document.
TDocPos Inside(TDoc& doc, const std::u16string& word) {
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    const std::size_t at = doc.Paragraph(p).PlainText().find(word);
    // One past the match puts the position after the word's first letter: a match at 10 gives 11.
    // This is a plain substring search, so a longer word containing the text would match too.
    if (at != std::u16string::npos) return {p, int32_t(at) + 1};
  }
  // Records the failure without leaving the function, so the caller carries on with a default
  // position.
  ADD_FAILURE() << "no such word";
  return {};
}

// Hidden items are left out, so an index in this list need not be the index in menu.Items.
std::vector<std::string> Captions(const TMenuNode& menu) {
  std::vector<std::string> captions;
  for (const auto& item : menu.Items)
    if (item->Visible) captions.push_back(item->IsSeparator() ? "-" : item->Caption);
  return captions;
}

// Starts the shell before opening the document, since the document comes from the dispatcher and
// is then fetched as the active one. A failed ASSERT in SetUp keeps the test body from running,
// which is why the bodies use Doc without a null check.
class SpellingCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    Boxes = test::InstallHeadlessBoxes();
    // Set before the document is opened, so that no test depends on the flags the shell started
    // with.
    GeneralOptions().SCFlags = 0x01F0;
    ASSERT_TRUE(GetDocDispatcher()->OpenDocument(test::PrivateFixtureCopy("data/rtf/spelling_mixed.rtf")));
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
  }
  void TearDown() override {
    // Observers capture locals of the test body by reference, and those are gone by now. Clearing
    // the observer before the shell stops keeps a late form from calling it.
    SetModalFormObserver(nullptr);
    test::StopTestShell(std::move(Session));
  }
  // The menu for the caret `into` characters into the word's first character.
  TMenuNode MenuAt(const std::u16string& word, int32_t into = 0) {
    Doc->Caret = Inside(*Doc, word);
    Doc->Caret.Offset += into;
    // Comes after the caret is placed and before the menu is built, so that the menu is about this
    // word and not one checked earlier.
    GetSpellcheckManager().CheckWordAtCaret(*Doc);
    TMenuNode menu;
    BuildSpellingMenu(*Doc, menu);
    return menu;
  }

  // Declared ahead of Session, so it exists before the shell starts and is destroyed after it.
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TDoc* Doc = nullptr;
};

TEST_F(SpellingCommandsTest, ASuggestionFromTheMenuReplacesTheWordAsOneUndoStep) {
  const Bytes saved = test::SavedRtfOf(*Doc);
  TMenuNode menu = MenuAt(u"mispelled");
  const std::vector<std::string> captions = Captions(menu);
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.front(), "misspelled") << "the suggestions come first, in the checker's order";
  EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [](const std::string& c) { return c.starts_with("&Ignore All"); }));
  // The first item is the suggestion checked above only while no hidden item precedes it, because
  // Captions skips those.
  menu.Items.front()->OnClick(*menu.Items.front());
  // Only the chosen word changes; "Teh" in the same paragraph stays as it was.
  EXPECT_EQ(ParagraphText(*Doc, 0), "Teh first paragraph by Zorblat has a misspelled word and a note\x10 here.");
  UndoStep(*Doc, true);
  EXPECT_EQ(test::SavedRtfOf(*Doc), saved);

  // A doubled word and a word of a note have their own menus.
  EXPECT_EQ(Captions(MenuAt(u"the the", 4)).front(), "Delete Dou&bled Word");
  EXPECT_EQ(Captions(MenuAt(u"speling")).front(), "spelling");
}

TEST_F(SpellingCommandsTest, TheSpellcheckDialogChangesAndIgnoresThroughTheRunAsOneStep) {
  const Bytes saved = test::SavedRtfOf(*Doc);
  Doc->Caret = {0, 0};
  std::vector<std::string> words;
  // Called once for each word the run stops at, so words records the order of the stops.
  SetModalFormObserver([&](TFormEx& formEx) {
    auto* dialog = dynamic_cast<TSpellcheckForm*>(&formEx);
    // A form of another type is passed over here, whereas the reference casts in the later tests
    // throw std::bad_cast.
    if (!dialog) return;
    platform::TForm& f = dialog->Form();
    const std::string word = f.Text("MisspeltWordEdt");
    words.push_back(word);
    if (word == "Teh") {
      f.SetText("RplcWithEdt", "The");
      f.Click("ChangeAllBtn");
    } else if (word == "mispelled" || word == "the the" || word == "speling") {
      f.Click("ChangeBtn");  // the proposed replacement
    } else {
      f.Click("IgnoreAllBtn");
    }
  });
  ASSERT_TRUE(GetCommandManager()->IsEnabled(SpellingCommand::Spellcheck));
  ExecuteCommand(SpellingCommand::Spellcheck);
  EXPECT_EQ(words, (std::vector<std::string>{"Teh", "Zorblat", "mispelled", "the the", "cel", "eror", "itme", "speling"}));
  EXPECT_EQ(ParagraphText(*Doc, 0), "The first paragraph by Zorblat has a misspelled word and a note\x10 here.");
  EXPECT_NE(ParagraphText(*Doc, 1).find("beside the text."), std::string::npos);
  ASSERT_FALSE(Boxes->Shown.empty());
  // The four are Teh, mispelled, the doubled "the" and speling; the four words sent to Ignore All
  // do not count.
  EXPECT_EQ(Boxes->Shown.back().Text, "Spellchecking complete.\r4 change(s) made.");
  UndoStep(*Doc, true);
  EXPECT_EQ(test::SavedRtfOf(*Doc), saved);
}

TEST_F(SpellingCommandsTest, LanguageDialogsMarkTextAndSetTheDefaultLanguage) {
  const Bytes saved = test::SavedRtfOf(*Doc);
  const TDocPos last = Inside(*Doc, u"last");
  // Inside returns the offset after the first letter, so offset - 1 to offset + 3 covers the four
  // letters of "last": with the word at 10, the offset is 11 and the selection runs from 10 to 14.
  SetSelection(*Doc, last.Par, last.Offset - 1, SelectFlag::NoUiRefresh, last.Offset + 3, last.Par);
  SetModalFormObserver([](TFormEx& formEx) {
    auto& chooser = dynamic_cast<TChooseLangForm&>(formEx);
    const std::vector<int32_t>& languages = chooser.Languages();
    // The list box is set by row, so the row is looked up as the position of 0x040C, French
    // (France), in Languages().
    chooser.Form().SetValue("LangLstBx", int32_t(std::find(languages.begin(), languages.end(), 0x040C) - languages.begin()));
    chooser.Form().Click(chooser.DlgButtons().Button(TDlgButtonKind::OK)->Name);
  });
  ExecuteCommand(SpellingCommand::Language);
  EXPECT_EQ(GetLanguageAt(*Doc, last.Par, last.Offset), 0x040C);
  UndoStep(*Doc, true);
  EXPECT_EQ(test::SavedRtfOf(*Doc), saved);

  for (const bool confirm : {false, true}) {
    SetModalFormObserver([confirm](TFormEx& formEx) {
      auto& form = dynamic_cast<TDefLangForm&>(formEx);
      // Gives the clicks a known start: the first clears the box and the second checks it again.
      // An odd number of clicks would leave it cleared.
      form.Form().SetValue("ChkBx", 1);
      form.Form().Click("ChkBx");
      form.Form().Click("ChkBx");  // twice: checked again, the combo enabled
      EXPECT_TRUE(form.Form().Enabled("CmbBx"));
      form.Form().Click(form.DlgButtons().Button(confirm ? TDlgButtonKind::OK : TDlgButtonKind::Cancel)->Name);
    });
    const int32_t before = Doc->DefaultLanguage;
    ExecuteCommand(SpellingCommand::DefaultLanguage);
    if (!confirm) {
      EXPECT_EQ(Doc->DefaultLanguage, before);
    } else {
      // The test picks no entry in the combo, so it can only require that some language was set.
      EXPECT_NE(Doc->DefaultLanguage, 0);
    }
  }
}

TEST_F(SpellingCommandsTest, TheDictionariesDialogUninstallsKeepingSharedFilesAndCancelRestores) {
  const std::string folder = platform::Utf16ToUtf8(ProofingFolder());
  std::filesystem::create_directories(folder);
  // Both settings files below name shared.zlx, while a.tlx and b.tlx belong to one checker each.
  // That difference decides which files uninstalling A may delete.
  std::filesystem::copy_file(platform::Utf16ToUtf8(ProgramLexiconFolder()) + "english.zlx", folder + "shared.zlx");
  // Each stream is a temporary, so its file is written out and closed at the end of the statement,
  // before the rescan reads the folder.
  std::ofstream(folder + "a.tlx") << "alpha\n";
  std::ofstream(folder + "b.tlx") << "beta\n";
  std::ofstream(folder + "A.qsc") << "[General]\nLanguage=1033\n[Fixed Lexicons]\nCount=1\nLexicon1=shared.zlx\n"
                                     "[Editable Lexicons]\nCount=1\nLexicon1=a.tlx\n";
  std::ofstream(folder + "B.qsc") << "[General]\nLanguage=2057\n[Fixed Lexicons]\nCount=1\nLexicon1=shared.zlx\n"
                                     "[Editable Lexicons]\nCount=1\nLexicon1=b.tlx\n";
  // The files were written after the shell started, so the manager has to read the folder again
  // before indexOf can find these checkers.
  GetSpellcheckManager().RescanSpellcheckers();
  // Compares only the end of the stored path and gives -1 when nothing matches. The index is
  // looked up afresh at each use, because uninstalling shifts the positions.
  auto indexOf = [](const std::string& settings) {
    const auto& checkers = GetSpellcheckManager().Spellcheckers;
    for (size_t i = 0; i < checkers.size(); ++i)
      if (platform::Utf16ToUtf8(checkers[i]->SettingsFileName).ends_with(settings)) return int32_t(i);
    return -1;
  };
  // Cancel has to go first: OK deletes A's files, and the second round needs the checker that
  // Cancel brought back.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    // Filled again in each round, so that uninstalling finds a Yes waiting both times.
    Boxes->Script = {ModalResult::Yes};
    SetModalFormObserver([&](TFormEx& formEx) {
      auto& form = dynamic_cast<TSpellcheckEditForm&>(formEx);
      form.ShowChecker(indexOf("A.qsc"));
      EXPECT_TRUE(form.Form().Enabled("UninstallBtn"));
      form.Uninstall();
      // The checker leaves the list while the dialog is still open; the button clicked next
      // decides whether that lasts.
      EXPECT_EQ(indexOf("A.qsc"), -1);
      form.Form().Click(form.DlgButtons().Button(confirm ? TDlgButtonKind::OK : TDlgButtonKind::Cancel)->Name);
    });
    EXPECT_EQ(ShowSpellcheckersDialog(false), confirm);
    EXPECT_EQ(std::filesystem::exists(folder + "A.qsc"), !confirm);
    EXPECT_EQ(std::filesystem::exists(folder + "a.tlx"), !confirm);
    EXPECT_TRUE(std::filesystem::exists(folder + "shared.zlx")) << "B still uses it";
    EXPECT_EQ(indexOf("A.qsc") >= 0, !confirm) << "Cancel brings the checker back";
  }
}

// The dictionaries dialog shows the chosen checker's own main lexicons: choosing the British
// checker and then the American one (each has two: the common English one, then its own)
// shows the American lexicon, not the British one, and back.
TEST_F(SpellingCommandsTest, TheDictionariesDialogShowsTheMainLexiconsOfEachCheckerChosen) {
  auto indexOf = [](const std::string& settings) {
    const auto& checkers = GetSpellcheckManager().Spellcheckers;
    for (size_t i = 0; i < checkers.size(); ++i)
      if (platform::Utf16ToUtf8(checkers[i]->SettingsFileName).ends_with(settings)) return int32_t(i);
    return -1;
  };
  std::vector<std::string> shown;
  SetModalFormObserver([&](TFormEx& formEx) {
    auto& form = dynamic_cast<TSpellcheckEditForm&>(formEx);
    for (const char* checker : {"English (United Kingdom).qsc", "English (United States).qsc",
                                "English (United Kingdom).qsc"}) {
      form.ShowChecker(indexOf(checker));
      // Rows count from 0, so row 1 is the checker's own lexicon and row 0 the common one.
      form.Form().SetValue("MainLexLstBx", 1);
      shown.push_back(form.Form().Text("MainLexLstBx"));
      // The user's click elsewhere leaves the list without a current item.
      form.Form().SetValue("MainLexLstBx", -1);
    }
    form.Form().Click(form.DlgButtons().Button(TDlgButtonKind::Cancel)->Name);
  });
  ShowSpellcheckersDialog(false);
  EXPECT_EQ(shown, (std::vector<std::string>{"uk.zlx", "us.zlx", "uk.zlx"}));
}

// A shipped checker whose settings the user changed keeps its own copy in the proofing folder
// under the same name: at the next start that copy stands in for the shipped file, and the
// checker is listed once.
TEST_F(SpellingCommandsTest, AShippedCheckersOwnCopyIsListedOnceInItsPlace) {
  const std::string name = "English (United Kingdom).qsc";
  const std::string shipped = platform::Utf16ToUtf8(ProgramLexiconFolder()) + name;
  ASSERT_TRUE(std::filesystem::exists(shipped));
  const std::string folder = platform::Utf16ToUtf8(ProofingFolder());
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(shipped, folder + name);
  TSpellcheckManager& manager = GetSpellcheckManager();
  // Reset before the list is emptied, so that it cannot go on naming a checker that is no longer
  // listed. With both cleared, LoadSpellcheckers has to build the list anew, as at a start.
  manager.ForcedSpellchecker = nullptr;
  manager.Spellcheckers.clear();
  manager.LoadSpellcheckers();
  std::vector<std::string> listed;
  // The slash makes the whole file name match, not just its end. The shipped file and the copy
  // both fit, so listing both would give two entries, and the full path tells which one was taken.
  for (const auto& checker : manager.Spellcheckers)
    if (platform::Utf16ToUtf8(checker->SettingsFileName).ends_with("/" + name))
      listed.push_back(platform::Utf16ToUtf8(checker->SettingsFileName));
  EXPECT_EQ(listed, std::vector<std::string>{folder + name});
}

TEST(AdjustWordCaseTest, PatternsAndWhenToAsk) {
  const TWordCasePatterns jack = WordCasePatterns(u"JACK-IN-THE-BOX", 0x0409);
  EXPECT_EQ(jack.Capitalised, u"Jack-In-The-Box");
  EXPECT_EQ(jack.Lower, u"jack-in-the-box");
  // The language decides whether a letter after an apostrophe is capitalised: it is for 0x0409, US
  // English, and not for 0x0407, German.
  EXPECT_EQ(WordCasePatterns(u"o'neill", 0x0409).Capitalised, u"O'Neill");
  EXPECT_EQ(WordCasePatterns(u"o'neill", 0x0407).Capitalised, u"O'neill");
  const TSpellingCharset& charset = TSpellingCharset::ForLanguage(0x0409);
  // Of these words, only the one with just its first letter capital and the longer one all in
  // capitals lead to a question. A single capital letter, all lower case and mixed case like
  // McDonald do not.
  for (const auto& [word, asks] : std::vector<std::pair<std::string, bool>>{
           {"A", false}, {"paris", false}, {"McDonald", false}, {"iPhone", false}, {"Paris", true}, {"NASA", true}}) {
    SCOPED_TRACE(word);
    EXPECT_EQ(WordCaseNeedsQuestion(word, charset), asks);
  }
}

}  // namespace
}  // namespace qlx
