// Index entries on the display (Xvfb), driven through the X server as a user drives them: the
// Mark Index Entry dialog opened by its hot key (Alt+Shift+X, which Alt+X's character-code
// conversion leaves alone) and by the Insert menu's keys, the entry seen in the Index panel of
// the Control Board and in an index built by the Index dialog, each mark one step that Undo
// takes back to the saved file byte for byte; the panel's delete of several chosen entries as
// one step; AutoMark marking the words of a concordance chosen in the Open dialog as one step;
// every board list handing the hot keys it does not use to the program; a cut-off row shown
// whole in a hint over it; and the Reveal Formatting panel's compare Apply as one step.
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/DialogInput.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/OfficeText.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "engine/operations/formatting/RevealState.h"
#include "engine/operations/selection/SelectionModel.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "foundation/controls/ListRowHint.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/reveal/RevealPanel.h"
#include "ui/panels/reveal/RevealText.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/panels/bookmarks/BookmarkPanel.h"
#include "ui/panels/clips/ClipLibPanel.h"
#include "ui/panels/sections/SectionPanel.h"
#include "ui/panels/selection/SelectionPanel.h"
#include "ui/panels/styles/StylePanel.h"
#include "ui/panels/index/IndexPanel.h"
#include "ui/panels/board/BoardChoiceList.h"
#include "foundation/controls/ListRowHint.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qlx {
namespace {

namespace XKey = test::XKey;
namespace XModifier = test::XModifier;

constexpr int32_t kEditIndexEntryCommand = 5305, kDeleteIndexEntriesCommand = 5310, kSaveCommand = 180;
constexpr uint8_t kIndexEntryType = 4, kIndexType = 8, kIndexUndoName = 63;  // "index"

std::vector<std::string> EntryCodes(TDoc& doc) {
  std::vector<std::string> codes;
  for (TObjHandle entry : CollectIndexEntries(doc, false))
    if (const TField* field = doc.RangeObjectOf(entry)) codes.push_back(platform::Utf16ToUtf8(field->Code));
  return codes;
}

int FieldsOfType(TDoc& doc, uint8_t type) {
  UpdateRangeObjects(doc);
  return int(std::count_if(doc.RangeObjects().begin(), doc.RangeObjects().end(), [type](const auto& object) {
    return object->Kind == TRangeKind::Field && object->Type == type;
  }));
}

// The paragraphs of the document's index, as text.
std::vector<std::string> IndexLines(TDoc& doc) {
  UpdateRangeObjects(doc);
  std::vector<std::string> lines;
  for (const auto& object : doc.RangeObjects()) {
    if (object->Kind != TRangeKind::Field || object->Type != kIndexType) continue;
    const TDocRange range = FieldRange(doc, doc.HandleOf(object.get()));
    for (int32_t par = range.Start.Par; par <= range.End.Par && par < doc.ParagraphCount(); ++par)
      lines.push_back(platform::Utf16ToUtf8(doc.Paragraph(par).PlainText()));
  }
  if (lines.empty()) lines.push_back({});
  return lines;
}

class IndexEntriesOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  explicit IndexEntriesOnDisplayTest(const char* fixture = "data/rtf/index_entries.rtf") : TDialogsOnDisplayTest(fixture) {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    Saved = test::SavedRtfOf(Doc());
  }

  // View > Control Board > Show, then the Index tab.
  TIndexPanel& ShowPanel() {
    test::ShowControlBoardByMenuKeys();
    EXPECT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
    Input.Click(test::BoardTabOnScreen(*GetControlBoard(), BoardPanel::Index));
    EXPECT_TRUE(test::HandleEventsUntil([] {
      return ControlBoardPanelShown(BoardPanel::Index) && IndexPanelIfMade() && !IndexPanelIfMade()->Entries().empty();
    }));
    return *IndexPanelIfMade();
  }
  TPoint RowOnScreen(TIndexPanel& panel, int32_t row) {
    return panel.List().ClientToScreen(test::CentreOfRect(panel.List().List().ItemRect(row)));
  }
  // The caret in the word, nothing selected, the document window holding the keyboard.
  void CaretInWord(int32_t par, int32_t offset) {
    PlaceCaret(par);
    Doc().Caret.Offset = offset;
    Input.Click(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height - 8}));
    test::SettleEvents();
    ClearSelection(Doc(), 0);
    Doc().Caret = TDocPos{par, offset};
  }
  void Undo() {
    test::RunAsUser([](test::TXServerInput& user) {
      user.Focus(test::TopLevelWindowOf(*GetMainForm()));
      user.Key('z', XModifier::Ctrl);
    });
  }
  void SaveShot(const platform::TSurface& shot, const std::string& name) {
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
  }
  void SavePanelShot(const std::string& name) {
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(*GetControlBoard(), shot));
    SaveShot(shot, name);
  }

  Bytes Saved;
};

// Alt+Shift+X on "pears" opens Mark Index Entry with the word; a subentry typed and Enter mark
// it at the caret. The panel lists it by its text; one Ctrl+Z gives the saved file back byte
// for byte.
TEST_F(IndexEntriesOnDisplayTest, TheHotKeyMarksAnEntryThePanelListsAndUndoTakesBack) {
  TIndexPanel& panel = ShowPanel();
  EXPECT_EQ(panel.Texts(), (std::vector<String>{u"Apple", u"Banana:ripe", u"Cherry"}));
  const String pears = u"pears";
  const int32_t at = int32_t(Doc().Paragraph(1).PlainText().find(pears));
  CaretInWord(1, at + 2);
  std::string offered;
  TRun run;
  RunDialog(
      run, "XEForm", [&] { Input.Key('x', XModifier::Alt | XModifier::Shift); },
      [&] {
        offered = test::ModalDialogText("XEEdt");
        Input.TypeIntoChild("XEEdt", "pears:autumn");
        Input.ClickChild("BChkBx");
      },
      [&] { Input.Key(XKey::Return); });
  ASSERT_TRUE(run.Scripted);
  SaveShot(run.Shot, "mark_index_entry");
  EXPECT_EQ(offered, "pears");
  const std::vector<std::string> codes = EntryCodes(Doc());
  EXPECT_NE(std::find(codes.begin(), codes.end(), "XE \"pears:autumn\" \\b"), codes.end());
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Texts().size() == 4; }));
  EXPECT_EQ(panel.Texts(), (std::vector<String>{u"Apple", u"Banana:ripe", u"Cherry", u"pears:autumn"}));
  EXPECT_EQ(panel.Texts()[size_t(panel.CurrentItem())], u"pears:autumn");
  EXPECT_EQ(History(Doc()).List.size(), 1u);
  SavePanelShot("index_panel");

  Undo();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return EntryCodes(Doc()).size() == 3; }));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_TRUE(test::HandleEventsUntil([&] { return panel.Texts().size() == 3; }));
}

// Insert > Mark Index Entry by its menu keys, Mark All: every paragraph's first "pears" gets
// the entry, as the message counts; the Index dialog by its menu keys then builds an index
// that lists it, which the office suite reads from the saved file.
TEST_F(IndexEntriesOnDisplayTest, MarkAllMarksEveryOccurrenceAndTheIndexListsIt) {
  const String pears = u"pears";
  const int32_t at = int32_t(Doc().Paragraph(1).PlainText().find(pears));
  CaretInWord(1, at);
  Boxes->Boxes->Script.push_back(ModalResult::OK);
  TRun run;
  RunDialog(
      run, "XEForm", [&] { Input.Keys({{'i', XModifier::Alt}, {'m'}}); }, [] {},
      [&] { Input.ClickChild("MarkAllBtn"); });
  ASSERT_TRUE(run.Scripted);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1; }));
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text, "New entries added: 3");
  Boxes->Boxes->Shown.clear();
  const std::vector<std::string> codes = EntryCodes(Doc());
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "XE \"pears\""), 3);
  EXPECT_EQ(History(Doc()).List.size(), 1u);

  PlaceCaret(Doc().ParagraphCount() - 1);
  TRun index;
  RunDialog(
      index, "IndexForm",
      [] {
        // The main window has the keyboard again after the message, as a user's click gives it.
        test::RunAsUser([](test::TXServerInput& user) {
          // The key returns once the program has handled it, the menu it opened included.
          user.Key('i', XModifier::Alt);
          user.Key('x');
        });
      },
      [] {},
      [&] { Input.ClickChild(platform::kOKButton); });
  ASSERT_TRUE(index.Scripted);
  ASSERT_EQ(FieldsOfType(Doc(), kIndexType), 1);
  const std::vector<std::string> lines = IndexLines(Doc());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.find("pears") != std::string::npos; }))
      << ::testing::PrintToString(lines);
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const test::TOfficeText office(Doc().FileName);
  for (const char* line : {"Apple", "Banana", "ripe", "Cherry"}) EXPECT_TRUE(office.Has(line)) << line;
}

// Shift chooses three entries; Delete removes their fields, not their text, as one step named
// "index" that one Ctrl+Z takes back; Edit and Go to are refused while several are chosen.
TEST_F(IndexEntriesOnDisplayTest, DeletingChosenEntriesIsOneStep) {
  TIndexPanel& panel = ShowPanel();
  ASSERT_EQ(panel.Entries().size(), 3u);
  Input.Click(RowOnScreen(panel, 0));
  test::SettleEvents();
  test::RunAsUser([&](test::TXServerInput& user) { user.Click(RowOnScreen(panel, 2), XModifier::Shift); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ChosenItems() == std::vector<int32_t>{0, 1, 2}; }));
  ASSERT_TRUE(test::HandleEventsUntil([] { return !GetCommandManager()->IsEnabled(kEditIndexEntryCommand); }));
  EXPECT_NE(GetCommandManager()->GetUnavailableReasonText().find("multiple index entries are selected"), std::string::npos);
  EXPECT_TRUE(GetCommandManager()->IsEnabled(kDeleteIndexEntriesCommand));
  SavePanelShot("index_panel_chosen");
  const std::u16string text = Doc().Paragraph(2).PlainText();

  Input.Key(XKey::Delete);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Entries().empty(); }));
  EXPECT_EQ(FieldsOfType(Doc(), kIndexEntryType), 0);
  EXPECT_EQ(Doc().Paragraph(2).PlainText(), text);
  ASSERT_EQ(History(Doc()).List.size(), 1u);
  EXPECT_EQ(History(Doc()).List.back()->UndoName, kIndexUndoName);
  SavePanelShot("index_panel_empty");

  // The list has the keyboard: Ctrl+Z reaches the program from it.
  panel.List().SetFocus();
  Input.Key('z', XModifier::Ctrl);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Entries().size() == 3; }));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
}

// Whichever board list has the keyboard, the program's hot keys it does not use reach the
// program: Ctrl+Z typed into each one takes back the step made before.
TEST_F(IndexEntriesOnDisplayTest, EveryBoardListPassesUnusedHotKeysOn) {
  struct TListCase {
    int Panel;
    std::function<TListBoxControl*()> List;
  };
  const TListCase cases[] = {
      {BoardPanel::Bookmarks, [] { return BookmarkPanelIfMade() ? &BookmarkPanelIfMade()->List() : nullptr; }},
      {BoardPanel::Index, [] { return IndexPanelIfMade() ? &IndexPanelIfMade()->List() : nullptr; }},
      {BoardPanel::Sections, [] { return SectionPanelIfMade() ? &SectionPanelIfMade()->List() : nullptr; }},
      {BoardPanel::Styles, [] { return StylePanelIfMade() ? &StylePanelIfMade()->Gallery() : nullptr; }},
      {BoardPanel::Selection, [] { return SelectionPanelIfMade() ? &SelectionPanelIfMade()->List() : nullptr; }},
      {BoardPanel::ClipLibrary, [] { return ClipLibraryPanelIfMade() ? &ClipLibraryPanelIfMade()->ClipList() : nullptr; }},
  };
  test::ShowControlBoardByMenuKeys();
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  for (const TListCase& c : cases) {
    SCOPED_TRACE(BoardPanelInfo(c.Panel).TabHint);
    Input.Click(test::BoardTabOnScreen(*GetControlBoard(), c.Panel));
    ASSERT_TRUE(test::HandleEventsUntil([&] { return ControlBoardPanelShown(c.Panel) && c.List(); }));
    PlaceCaret(Doc().ParagraphCount() - 1);
    ASSERT_TRUE(ExecuteCommand(3002));  // a page break: a step to take back
    ASSERT_TRUE(CanUndo(Doc()));
    c.List()->SetFocus();
    test::SettleEvents();
    Input.Key('z', XModifier::Ctrl);
    EXPECT_TRUE(test::HandleEventsUntil([&] { return !CanUndo(Doc()); }));
  }
}

// The Index panel's AutoMark button: the Open dialog chooses a concordance. One without a
// table of two columns is reported and marks nothing; in the next one the first table of two
// columns counts (a table of three before it does not), each word once with a non-empty
// entry and cells of one paragraph: every paragraph's first "pears" and the "valley" get their entries, as the message
// counts, in one step that Ctrl+Z takes back to the saved file byte for byte.
TEST_F(IndexEntriesOnDisplayTest, AutoMarkMarksTheConcordanceWordsInOneStep) {
  const std::string folder = std::string(QLX_SCREENSHOT_OUTPUT) + "/concordance";
  std::filesystem::create_directories(folder);
  const std::string noTable = folder + "/no_table.rtf", concordance = folder + "/concordance.rtf";
  std::ofstream(noTable, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard pears only\\par}";
  std::ofstream(concordance, std::ios::binary)
      << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard Words\\par\n"
         "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl Apples\\cell fruit\\cell three\\cell\\row\n"
         "\\pard\\par\n"
         "\\trowd\\cellx3000\\cellx6000\\pard\\intbl pears\\cell fruit:pears\\cell\\row\n"
         "\\trowd\\cellx3000\\cellx6000\\pard\\intbl  valley \\cell places:valley\\cell\\row\n"
         "\\trowd\\cellx3000\\cellx6000\\pard\\intbl pears\\cell again\\cell\\row\n"
         "\\trowd\\cellx3000\\cellx6000\\pard\\intbl orchard\\cell \\cell\\row\n"
         "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Fruit\\par keeps\\cell two paragraphs\\cell\\row\n"
         "\\pard\\par}";
  TIndexPanel& panel = ShowPanel();
  TPoint autoMark{-1, -1};
  for (const auto& item : GetControlBoard()->PanelCommands().Items())
    if (item.Command == 5303) autoMark = GetControlBoard()->PanelCommands().ClientToScreen(test::CentreOfRect(item.Bounds));
  ASSERT_NE(autoMark.X, -1);
  const auto chooseFile = [&](const std::string& path) {
    TRun run;
    RunDialog(
        run, "OpenDialog",
        // The second choice comes soon after the first: its press may reach the button as
        // the second of a double click, which must still count as a click.
        [&] { Input.Click(autoMark); },
        [&] {
          test::RunAsUser([&](test::TXServerInput& user) {
            user.Focus(test::ModalDialogWindow());
            user.Key('a', XModifier::Ctrl);
            user.Type(platform::Utf8ToUtf16(path));
          });
        },
        [&] { Input.Key(XKey::Return); });
    return run.Scripted;
  };

  ASSERT_TRUE(chooseFile(noTable));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1; }));
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text, "The \"" + noTable + "\" document doesn't contain a two-column table.");
  Boxes->Boxes->Shown.clear();
  EXPECT_FALSE(CanUndo(Doc()));

  ASSERT_TRUE(chooseFile(concordance));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Boxes->Boxes->Shown.size() == 1; }));
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text, "New entries added: 4");
  Boxes->Boxes->Shown.clear();
  const std::vector<std::string> codes = EntryCodes(Doc());
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "XE \"fruit:pears\""), 3);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "XE \"places:valley\""), 1);
  EXPECT_EQ(codes.size(), 7u);
  ASSERT_EQ(History(Doc()).List.size(), 1u);
  EXPECT_EQ(History(Doc()).List.back()->UndoName, kIndexUndoName);
  EXPECT_TRUE(test::HandleEventsUntil([&] { return panel.Texts().size() == 7; }));

  Undo();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return EntryCodes(Doc()).size() == 3; }));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  std::filesystem::remove_all(folder);
}

// An entry too long for the panel: the mouse resting on its row shows the whole text in a hint
// laid over the row: from two pixels left of the list and one above the row, one pixel taller
// than the row at each edge, as wide as the text, left where it is even where that passes the
// screen's edge. A row that fits shows none; the hint follows the mouse back onto the long row,
// and goes when the mouse leaves the list and when the row is clicked.
class IndexHintOnDisplayTest : public IndexEntriesOnDisplayTest {
 protected:
  IndexHintOnDisplayTest() : IndexEntriesOnDisplayTest("data/rtf/index_long_entry.rtf") {}
  const TListRowHint* Hint() { return IndexPanelIfMade()->Choices().ShownRowHint(); }
};

TEST_F(IndexHintOnDisplayTest, ALongEntryShowsWholeInAHintOverItsRow) {
  TIndexPanel& panel = ShowPanel();
  const String longText = u"Pears that keep well through the winter in a cool and dry cellar";
  ASSERT_EQ(panel.Texts(), (std::vector<String>{u"Apple", longText}));
  const int32_t shortRow = 0, longRow = 1;

  Input.MoveTo(RowOnScreen(panel, shortRow));
  test::SettleEvents();
  EXPECT_FALSE(test::HandleEventsUntil([&] { return Hint() != nullptr; }, 500)) << "a row that fits shows no hint";

  SavePanelShot("index_panel_long_entry");
  Input.MoveTo(RowOnScreen(panel, longRow));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Hint() != nullptr; }))
      << "no hint over the long row; the list is " << panel.List().ClientSize().Width << " pixels wide";
  // It stays while the mouse rests there.
  EXPECT_FALSE(test::HandleEventsUntil([&] { return Hint() == nullptr; }, 1000)) << "the hint went by itself";
  ASSERT_NE(Hint(), nullptr);
  EXPECT_EQ(Hint()->Text(), longText);
  TListBoxControl& list = panel.List();
  const TRect row = list.List().ItemRect(longRow);
  const TPoint rowOnScreen = list.ClientToScreen({row.Left, row.Top});
  const TPoint hintOnScreen = Hint()->ClientToScreen({0, 0});
  const TSize hintSize = Hint()->ClientSize();
  EXPECT_EQ(hintOnScreen.X, list.ClientToScreen({0, 0}).X - 2);
  EXPECT_EQ(hintOnScreen.Y, rowOnScreen.Y - 1);
  EXPECT_EQ(hintSize.Height, row.Height() + 2);
  EXPECT_GT(hintSize.Width, list.ClientSize().Width) << "the hint shows what the row cannot";
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureScreenArea({hintOnScreen.X - 8, hintOnScreen.Y - 8, hintOnScreen.X + hintSize.Width + 8,
                                       hintOnScreen.Y + hintSize.Height + 8},
                                      shot));
  SaveShot(shot, "index_panel_hint");

  // Back to the short row, the hint goes; onto the long row again, it comes back.
  Input.MoveTo(RowOnScreen(panel, shortRow));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return Hint() == nullptr; }));
  Input.MoveTo(RowOnScreen(panel, longRow));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return Hint() != nullptr; }));
  // Out of the list onto the document, it goes.
  Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return Hint() == nullptr; }));
  // A click on the row takes it away too.
  Input.MoveTo(RowOnScreen(panel, longRow));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Hint() != nullptr; }));
  Input.Click(RowOnScreen(panel, longRow));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return Hint() == nullptr; }));
}

// The Reveal Formatting panel's compare: "Apply the above formatting" gives the second
// fragment the first one's character and paragraph formats as one step for Undo, which one
// Ctrl+Z takes back to the saved file byte for byte.
class RevealCompareOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  RevealCompareOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/reveal_formatting.rtf") {}
};

TEST_F(RevealCompareOnDisplayTest, ApplyingTheComparedFormattingIsOneStep) {
  const uint32_t keptFlags = ViewOptions().Flags;
  ViewOptions().Flags &= ~kViewFlagHoverPreviews;
  const Bytes saved = test::SavedRtfOf(Doc());
  test::ShowControlBoardByMenuKeys();
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  Input.Click(test::BoardTabOnScreen(*GetControlBoard(), BoardPanel::Reveal));
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardPanelShown(BoardPanel::Reveal) && RevealPanelIfMade(); }));
  TRevealPanel& panel = *RevealPanelIfMade();
  // Two ranges chosen: "bold" first, then "Plain"; Compare Formatting records both at once.
  TDoc& doc = Doc();
  doc.Selection().SetSingleRange(1, 16, 1, 20);
  doc.Selection().AppendRange(TDocRange{{1, 0}, {1, 5}});
  doc.Caret = TDocPos{1, 5};
  NotifySelectionChanged(doc);
  TPoint compare{-1, -1};
  for (const auto& item : GetControlBoard()->PanelCommands().Items())
    if (item.Command == 17005) compare = GetControlBoard()->PanelCommands().ClientToScreen(test::CentreOfRect(item.Bounds));
  Input.Click(compare);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return RevealStateOf(doc).Compare == CompareStep::Result; }));
  TPoint apply;
  ASSERT_TRUE(test::HandleEventsUntil([&] {
    return test::HyperBoxLinkPoint(panel.Report(), RevealLink::CompareApply, u"fragment #2", apply);
  })) << platform::Utf16ToUtf8(panel.Report().Text());
  Input.Click(apply);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return CanUndo(doc); }));
  EXPECT_NE(test::SavedRtfOf(doc), saved);

  Input.Click(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height - 8}));
  Input.Key('z', XModifier::Ctrl);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return !CanUndo(doc); }));
  EXPECT_EQ(test::SavedRtfOf(doc), saved);
  ViewOptions().Flags = keptFlags;
}

}  // namespace
}  // namespace qlx
