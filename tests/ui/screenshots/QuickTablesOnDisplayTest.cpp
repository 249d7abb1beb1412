// The quick tables under the table button's grid on a real display (Xvfb), driven through the
// X server: with more tables than the screen's columns hold, the picker ends in "More..."
// after as many previews as fill those columns; "More..." (as "Edit Quick Tables..." does with
// few tables) brings up the Control Board's Clip Library with the "Tables" folder chosen in
// its tree, which has the keyboard, and says how quick tables are kept. The document is left
// as it was.
#include "engine/operations/undo/Operation.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/TreeViewEx.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/units/Scaling.h"
#include "platform/Screens.h"
#include "platform/Unicode.h"
#include "tests/support/ModelDump.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/clipboard/ClipLibraryTree.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/clips/ClipLibPanel.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace qlx {
namespace {

constexpr int32_t kTableCommand = 15900;

class QuickTablesOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  QuickTablesOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/char_format.rtf") {}
  void TearDown() override {
    FreePickers();
    TDialogsOnDisplayTest::TearDown();
  }
  // `count` copies of a two-by-two table in the quick tables' folder, "Table 01" onwards.
  void MakeQuickTables(int count) {
    ASSERT_TRUE(ForceFolders(QuickTablesFolder()));
    const std::string folder = platform::Utf16ToUtf8(QuickTablesFolder());
    for (int i = 1; i <= count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Table %02d.rtf", i);
      std::filesystem::copy_file(test::TestsFolder() + "/data/rtf/quick_table_2x2.rtf", folder + name);
    }
  }
  // A click on the table button's arrow, as a user drops its grid down.
  TPickerWindow* OpenTablePicker() {
    size_t index = SIZE_MAX;
    TCommandBar* bar = GetMainForm()->Band().FindCommand(kTableCommand, &index);
    if (!bar || !bar->IsVisible()) {
      ADD_FAILURE() << "no visible bar shows the table button";
      return nullptr;
    }
    const TPoint at = bar->ClientToScreen(test::CentreOfRect(bar->Items()[index].Arrow));
    test::RunAsUser([at](test::TXServerInput& user) { user.Click(at); });
    test::HandleEventsUntil([] { return OpenPickerWindow() != nullptr; });
    TPickerWindow* picker = OpenPickerWindow();
    if (picker && !test::WaitExposed(*picker)) return nullptr;
    return picker;
  }
};

TEST_F(QuickTablesOnDisplayTest, MoreBringsUpTheTablesFolderOfTheClipLibrary) {
  constexpr int kTables = 16;
  MakeQuickTables(kTables);
  // Wide enough for the standard bar to show the table button.
  test::ResizeFromOutside(*GetMainForm(), 1020, 700);
  test::SettleEvents();
  const std::string saved = test::DumpModel(Doc());
  TPickerWindow* picker = OpenTablePicker();
  ASSERT_NE(picker, nullptr) << "no picker under the table button";
  ASSERT_EQ(picker->Kind(), TPickerKind::Table);
  int files = 0;
  const TPickerCell* last = &picker->Cells().back();
  TRect previews{INT32_MAX, INT32_MAX, 0, 0};
  for (const TPickerCell& cell : picker->Cells())
    if (cell.IsFile) {
      ++files;
      previews.Left = std::min(previews.Left, cell.Bounds.Left);
      previews.Right = std::max(previews.Right, cell.Bounds.Right);
    }
  EXPECT_EQ(last->Caption, "More...") << "the screen holds fewer than " << kTables << " previews";
  EXPECT_LT(files, kTables);
  // The previews fill the columns the screen allows: one more column would pass its width.
  const TRect screen = platform::WorkAreaOf(*picker);
  const int32_t column = QuickTablePreviewSize().Width + 4;
  EXPECT_LE(previews.Width() / column, screen.Width() / ScaleDesignPixels(250));
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*picker, shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/quick_tables_more.png");

  const TPoint more = picker->ClientToScreen(test::CentreOfRect(last->Bounds));
  ASSERT_EQ(OpenPickerWindow(), picker) << "the picker went before the click";
  const TPoint pickerAt = picker->ClientToScreen({0, 0});
  SCOPED_TRACE("the picker at " + std::to_string(pickerAt.X) + "," + std::to_string(pickerAt.Y) + " sized " +
               std::to_string(picker->ClientSize().Width) + "x" + std::to_string(picker->ClientSize().Height) + ", More... at " +
               std::to_string(more.X) + "," + std::to_string(more.Y));
  // The picker has the keyboard: the click goes to it as it stands (no window given focus first).
  Input.Click(more);
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardPanelShown(BoardPanel::ClipLibrary); }))
      << "More... did not bring up the Clip Library; the picker " << (OpenPickerWindow() ? "still shows" : "went")
      << ", " << Boxes->Boxes->Shown.size() << " messages, the board " << (ControlBoardShown() ? "shows" : "does not show")
      << ", the command " << (GetCommandManager()->IsEnabled(5260) ? "enabled" : GetCommandManager()->GetUnavailableReasonText())
      << (test::DumpModel(Doc()) == saved ? "" : ", the document changed");
  EXPECT_EQ(OpenPickerWindow(), nullptr);
  TClipLibPanel* panel = ClipLibraryPanelIfMade();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->SelectedFolder(), nullptr);
  EXPECT_EQ(panel->SelectedFolder()->Path(), QuickTablesFolder());
  EXPECT_EQ(panel->FolderTree().ControlText(), "Tables");
  EXPECT_EQ(panel->ClipList().List().Count(), kTables) << "the folder's clips are listed";
  EXPECT_TRUE(test::HandleEventsUntil([&] { return panel->FolderTree().HasFocus(); })) << "the tree has the keyboard";
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Boxes->Shown.front().Text,
            "Quick Tables are stored under the \"Tables\" folder of the Clip Library. They can be inserted directly "
            "from the Clip Library panel. Quick Tables can be also edited as any other clip of the Clip Library.");
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(test::DumpModel(Doc()), saved) << "the document is left as it was";
  EXPECT_FALSE(CanUndo(Doc()));
}

}  // namespace
}  // namespace qlx
