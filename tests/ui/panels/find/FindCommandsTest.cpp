// Find and replace through the program's own commands and windows on a loaded document that
// holds notes, a table, a list, fields and a picture (headless shell, layout attached):
// Replace All with back-references keeps each name's format and one Undo gives the saved
// file back byte for byte; the find panel collects and lists the matches of several
// documents; saved searches survive their settings value and a batch undoes in one step per
// document; the list editor's question on OK.
#include "engine/find/FindSession.h"
#include "engine/find/SavedSearches.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/lists/StrEditDialogs.h"
#include "ui/dialogs/proofing/LanguageDialogs.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/FindReplaceForm.h"
#include "ui/panels/find/SavedSearchDialogs.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace qlx {
namespace {

std::string FindTestUtf8(const String& s) { return platform::Utf16ToUtf8(s); }

// Every story's paragraphs, one line each, marks left out.
std::string FindTestStoryText(TDoc& doc) {
  std::string out;
  for (int32_t par = 0; par < doc.ParagraphCount(); ++par) {
    String text = doc.Paragraph(par).PlainText();
    while (!text.empty() && text.back() < 32) text.pop_back();
    out += FindTestUtf8(text) + "\n";
  }
  return out;
}

class FindCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    const String file = test::PrivateFixtureCopy("data/rtf/find_replace.rtf");
    Session = test::StartTestShell({u"-dss", file});
    Boxes = test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
    KeptEditFlags = EditOptions().Flags;
    // The Find and Replace commands open the window, not the panel.
    EditOptions().Flags &= ~kEditFlagFindPanelIsSearchTool;
  }
  void TearDown() override {
    EditOptions().Flags = KeptEditFlags;
    FindSession().Options = 0;
    FindSession().More = false;
    test::StopTestShell(std::move(Session));
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  std::string LastMessage() const { return Boxes->Shown.empty() ? std::string() : Boxes->Shown.back().Text; }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  uint32_t KeptEditFlags = 0;
};

TEST_F(FindCommandsTest, ReplaceAllWithBackReferencesKeepsFormatsAndUndoesToTheSavedFile) {
  const Bytes saved = test::SavedRtfOf(Doc());
  const size_t steps = History(Doc()).List.size();
  ASSERT_TRUE(ExecuteCommand(3641));
  platform::TForm& form = FindReplaceWindow().Form();
  ASSERT_TRUE(form.IsOpen());
  ASSERT_TRUE(form.Visible("ReplaceCmbBx"));
  form.Click("MoreLessBtn");
  ASSERT_TRUE(form.Visible("WildcardChkBx"));
  form.Click("WildcardChkBx");
  form.Click("MatchChkBx");
  form.SetText("FindCmbBx", "(<[A-Z][a-z]@>) (<[A-Z][a-z]@>)");
  form.SetText("ReplaceCmbBx", "\\2, \\1");
  ASSERT_TRUE(form.Click("RplcAllBtn"));
  EXPECT_EQ(LastMessage(), "Search complete. Replaced 5 occurrence(s).");
  const std::string text = FindTestStoryText(Doc());
  for (const char* name : {"Smith, John", "Brown, Anne", "Green, Paul", "White, Alan", "Jones, Mary"})
    EXPECT_NE(text.find(name), std::string::npos) << name << " in\n" << text;
  // Each name kept its own format; the comma and the space between came new.
  std::string dump;
  for (int32_t par = 0; par < Doc().ParagraphCount(); ++par) dump += test::DumpTaggedText(Doc().Paragraph(par)) + "\n";
  EXPECT_NE(dump.find("[i=1]Smith, [b=1][i=0]John[b=0]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("[i=1]White, [b=1][i=0]Alan[b=0]"), std::string::npos) << dump;
  EXPECT_EQ(History(Doc()).List.size(), steps + 1);
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(test::SavedRtfOf(Doc()), saved);
}

TEST_F(FindCommandsTest, FindNextSelectsAndTheRepeatCommandGoesOn) {
  ASSERT_TRUE(ExecuteCommand(3640));
  platform::TForm& form = FindReplaceWindow().Form();
  form.SetText("FindCmbBx", "by");
  ASSERT_TRUE(form.Click("FindNextBtn"));
  ASSERT_TRUE(FoundBySearch(Doc()));
  const TDocRange first = Doc().Selection().GetRange(0);
  ASSERT_TRUE(ExecuteCommand(3645));
  const TDocRange second = Doc().Selection().GetRange(0);
  EXPECT_GT(ComparePos(second.Start, first.Start), 0);
  // Not found from here on to the end, and no relaunch: the selection stays.
  form.SetText("FindCmbBx", "absent words");
  Boxes->Script.push_back(ModalResult::No);
  ASSERT_TRUE(form.Click("FindNextBtn"));
  EXPECT_EQ(Boxes->Shown.back().Text, "No (other) instance of the search item could be found.");
}

TEST_F(FindCommandsTest, ThePanelListsTheMatchesOfAllDocuments) {
  const String second = test::PrivateFixtureCopy("data/rtf/find_replace.rtf");
  ASSERT_TRUE(GetDocDispatcher()->OpenDocument(second));
  ShowFindPanel(false);
  TFindPanel* panel = FindPanelIfMade();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsVisible());
  panel->Form().SetValue("ScopeCmbBx", panel->Form().ItemCount("ScopeCmbBx") - 1);
  panel->Form().OnChange("ScopeCmbBx");
  panel->Form().SetText("FindCmbBx", "by");
  panel->NoteChange();
  // The list waits a second after an edit (a time the panel measures, which must pass), then
  // fills slice by slice, one slice a step; the loop looks again every few moments, and the
  // minute only guards against a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (panel->Form().Text("StatusLbl") != "Results (8):" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform::ProcessPendingEvents();
    RunFindPanelStep();
  }
  EXPECT_EQ(panel->Form().Text("StatusLbl"), "Results (8):");
  const std::string results = FindTestUtf8(panel->Results().Text());
  EXPECT_NE(results.find("Written "), std::string::npos);
  EXPECT_TRUE(panel->ShowsResultsOf(Doc()));
  EXPECT_TRUE(panel->Form().Enabled("SelectAllBtn"));
  panel->SelectAll();
  for (TDoc* doc : GetDocDispatcher()->Documents()) EXPECT_EQ(doc->Selection().GetCount(), 4);
}

TEST_F(FindCommandsTest, SavedSearchesKeepTheirFormatsAndABatchUndoesInOneStep) {
  TSavedSearchList list;
  auto bold = std::make_unique<TSavedSearch>();
  bold->Name = u"Bold names";
  bold->Flags = SavedSearchFlag::Wildcards;
  bold->HasReplace = true;
  bold->FindText = u"<[A-Z][a-z]@>";
  bold->FindFormat.CharFormat[TCharProp::Bold] = 1;
  bold->FindFormat.StyleName = u"Normal";
  bold->ReplaceText = u"^&!";
  list.push_back(std::move(bold));
  auto by = std::make_unique<TSavedSearch>();
  by->Name = u"by";
  by->HasReplace = true;
  by->FindText = u"by";
  by->ReplaceText = u"BY";
  list.push_back(std::move(by));
  const Bytes value = SavedSearchesToSettingsValue(list);
  EXPECT_EQ(value.find('\n'), Bytes::npos);
  const TSavedSearchList back = SavedSearchesFromSettingsValue(value);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(FindTestUtf8(back[0]->Name), "Bold names");
  EXPECT_TRUE(FindFormatsEqual(back[0]->FindFormat, list[0]->FindFormat));
  EXPECT_EQ(back[0]->Flags, SavedSearchFlag::Wildcards);
  EXPECT_EQ(FindTestUtf8(back[1]->ReplaceText), "BY");
  EXPECT_EQ(FindTestUtf8(DescribeSavedSearch(*back[0])),
            "Find what:\r\n<[A-Z][a-z]@>\r\n\r\nSearch for bold.\r\nSearch for \"Normal\" style.\r\n\r\nReplace with:\r\n^&!\r\n\r\nOptions: "
            "use wildcards.");
  // Six paragraphs are no store at all.
  EXPECT_TRUE(SavedSearchesFromSettingsValue("{\\rtf1 a\\par b\\par c\\par d\\par e\\par f\\par}").empty());

  SavedSearches() = CopySavedSearches(list);
  const Bytes saved = test::SavedRtfOf(Doc());
  const size_t steps = History(Doc()).List.size();
  EXPECT_TRUE(RunBatchFindReplace(u"Both|Bold names|by"));
  const std::string text = FindTestStoryText(Doc());
  EXPECT_NE(text.find("Written BY John! Smith"), std::string::npos) << text;
  EXPECT_NE(text.find("Alan! White"), std::string::npos) << text;
  EXPECT_EQ(History(Doc()).List.size(), steps + 2);
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(test::SavedRtfOf(Doc()), saved);
  // A batch that names a missing search runs nothing.
  const size_t after = History(Doc()).List.size();
  SetModalFormObserver([](TFormEx& form) { form.Form().EndModal(platform::FormResult::Cancel); });
  EXPECT_FALSE(RunBatchFindReplace(u"Broken|Nowhere"));
  SetModalFormObserver(nullptr);
  EXPECT_EQ(History(Doc()).List.size(), after);
  // Run again after the Undo, with the first run's steps waiting to be redone: they go, and
  // one Undo still takes the whole batch back.
  EXPECT_TRUE(RunBatchFindReplace(u"Both|Bold names|by"));
  EXPECT_NE(FindTestStoryText(Doc()).find("Written BY John! Smith"), std::string::npos);
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(test::SavedRtfOf(Doc()), saved);
  SavedSearches().clear();
}

// The language of a find format is chosen from every language, not only from the recently
// used ones and the document's: the chooser lists Japanese, which neither holds here.
TEST_F(FindCommandsTest, TheFindFormatsLanguageIsChosenFromEveryLanguage) {
  constexpr int32_t kJapanese = 0x0411;
  constexpr int32_t kFindFormatLanguageCommand = 12441;
  bool listed = false;
  const TFindFormat kept = FindSession().FindFormat;
  SetModalFormObserver([&](TFormEx& formEx) {
    auto* chooser = dynamic_cast<TChooseLangForm*>(&formEx);
    if (!chooser) return;
    const std::vector<int32_t>& languages = chooser->Languages();
    const auto at = std::find(languages.begin(), languages.end(), kJapanese);
    listed = at != languages.end();
    if (listed) chooser->Form().SetValue("LangLstBx", int32_t(at - languages.begin()));
    chooser->Form().Click(chooser->DlgButtons().Button(TDlgButtonKind::OK)->Name);
  });
  ExecuteCommand(kFindFormatLanguageCommand);
  SetModalFormObserver(nullptr);
  EXPECT_TRUE(listed);
  EXPECT_EQ(FindSession().FindFormat.CharFormat[TCharProp::Language], kJapanese);
  FindSession().FindFormat = kept;
  FindSession().FindFormatOn = false;
}

TEST_F(FindCommandsTest, AMaximumLengthHoldsForOneStringEditorOnly) {
  StrEditMaxLength() = 40;
  TStrEditForm limited(u"", "Name", {});
  EXPECT_EQ(StrEditMaxLength(), 0);
}

}  // namespace
}  // namespace qlx
