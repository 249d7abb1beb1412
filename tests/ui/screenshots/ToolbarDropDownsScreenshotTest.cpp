// The toolbars' drop-downs, side placement and the status bar's panels on a real display
// (Xvfb): opened and chosen with mouse clicks and key strokes that take the toolkit's own
// path, captured from the screen and checked against the document they change.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/NumberTexts.h"
#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/bars/DropDownPickers.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/MenuBar.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/StatusBar.h"
#include "tests/support/ScriptedBoxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qlx {
namespace {

using platform::TSurface;
using test::CaptureFromScreen;
using test::TDisplayKey;
using test::WaitExposed;

int gDropArgc = 1;
char gDropProgram[] = "quillora";
char* gDropArgv[] = {gDropProgram, nullptr};

TPoint MiddleOf(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

bool SettleFor(const std::function<bool()>& done) { return test::SettleUntil(done); }

// The program on a document with a style sheet ("Normal", "heading 1", "Sub Heading"...),
// its window wide enough for the Font and Insert toolbars.
class ToolbarDropDownsOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    TShellOptions options;
    options.Mode = platform::ApplicationMode::Windowed;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    const String file = test::PrivateFixtureCopy("data/rtf/style_tables.rtf");
    Session = StartShell(gDropArgc, gDropArgv, {u"-dss", file}, options);
    test::FrameDocumentWindows();
    Boxes = test::InstallHeadlessBoxes();
    test::SettleEvents();
    test::CloseControlBoardAtStart();  // the side toolbars are measured against the window's edge
    Form = GetMainForm();
    ASSERT_NE(Form, nullptr);
    ASSERT_TRUE(WaitExposed(*Form));
    test::ResizeFromOutside(*Form, 1020, 700);
    Doc = GetActiveDoc();
    ASSERT_NE(Doc, nullptr);
  }
  void TearDown() override {
    FreePickers();
    TShellOptions options;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    StopShell(std::move(Session), options);
    test::ForgetShellStartup();
  }
  // The bar that shows the command, and the item's index in it.
  TCommandBar& BarOf(int32_t command, size_t& item) {
    TCommandBar* bar = Form->Band().FindCommand(command, &item);
    EXPECT_NE(bar, nullptr) << command;
    return bar ? *bar : Form->Band().Bar(0);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  THeadlessMessageBoxes* Boxes = nullptr;
  TMainForm* Form = nullptr;
  TDoc* Doc = nullptr;
};

TEST_F(ToolbarDropDownsOnDisplayTest, UnderlineArrowOpensTheKindsAndAClickUnderlinesTheSelection) {
  SetSelection(*Doc, 0, 0, 0, 5, 0);  // "Based"
  size_t item = SIZE_MAX;
  TCommandBar& font = BarOf(12160, item);
  ASSERT_TRUE(font.IsVisible());
  const TRect arrow = font.Items()[item].Arrow;
  ASSERT_GT(arrow.Right, arrow.Left);
  test::ClickAt(font, MiddleOf(arrow));
  ASSERT_TRUE(SettleFor([] { return OpenPickerWindow() != nullptr; }));
  TPickerWindow& picker = *OpenPickerWindow();
  ASSERT_TRUE(WaitExposed(picker));
  EXPECT_EQ(picker.Kind(), TPickerKind::Underline);
  // It opens below the arrow's button, at the button's left edge.
  EXPECT_EQ(picker.Bounds().Top, font.ClientToScreen({0, arrow.Bottom}).Y);
  // The double underline's cell: hovered, captured, then clicked.
  size_t doubleCell = SIZE_MAX;
  for (size_t i = 0; i < picker.Cells().size(); ++i)
    if (picker.Cells()[i].Value == 3) doubleCell = i;
  ASSERT_NE(doubleCell, SIZE_MAX);
  test::MoveMouse(picker, MiddleOf(picker.Cells()[doubleCell].Bounds));
  ASSERT_TRUE(SettleFor([&] { return picker.HotCell() == doubleCell; }));
  picker.Update();
  test::SettleEvents();
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(picker, shot));
  // 18 kinds, one below another; the hovered cell is tinted light blue.
  EXPECT_EQ(picker.Cells().size(), 18u);
  EXPECT_GT(shot.Height(), 2 * shot.Width());
  const TRect hot = picker.Cells()[doubleCell].Bounds;
  EXPECT_EQ(shot.PixelAt(hot.Left + 2, hot.Top + 2), 0xC8DFF7u);  // BGR 0xF7DFC8 as the screen shows it
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "underline_dropdown"));
  test::ClickAt(picker, MiddleOf(hot));
  EXPECT_TRUE(SettleFor([] { return OpenPickerWindow() == nullptr; }));
  EXPECT_EQ(Doc->Paragraph(0).CharFormatAt(2)[TCharProp::Underline], 3);
  EXPECT_EQ(Doc->Paragraph(0).CharFormatAt(7)[TCharProp::Underline], 0);
}

TEST_F(ToolbarDropDownsOnDisplayTest, TableGridShowsTheSizeAndInsertsThatTable) {
  const int32_t last = Doc->MainParagraphCount() - 1;
  SetSelection(*Doc, last, 0, 0, 0, last);
  EXPECT_FALSE(Form->Band().Bar(kTableToolbar).IsVisible());
  size_t item = SIZE_MAX;
  TCommandBar& insert = BarOf(15900, item);
  ASSERT_TRUE(insert.IsVisible());
  test::ClickAt(insert, MiddleOf(insert.Items()[item].Arrow));
  ASSERT_TRUE(SettleFor([] { return OpenPickerWindow() != nullptr; }));
  TPickerWindow& grid = *OpenPickerWindow();
  ASSERT_TRUE(WaitExposed(grid));
  // Three rows down, four cells across.
  size_t target = SIZE_MAX;
  for (size_t i = 0; i < grid.Cells().size(); ++i)
    if (grid.Cells()[i].Value == 304 && !grid.Cells()[i].IsFile) target = i;
  ASSERT_NE(target, SIZE_MAX);
  test::MoveMouse(grid, MiddleOf(grid.Cells()[target].Bounds));
  ASSERT_TRUE(SettleFor([&] { return grid.HotCell() == target; }));
  grid.Update();
  test::SettleEvents();
  EXPECT_EQ(grid.GridCaption(), "3 x 4 Table");
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(grid, shot));
  // Cells inside the 3 x 4 block are tinted, the one right of it is not.
  const TRect inside = grid.Cells()[0].Bounds;
  const TRect outside = grid.Cells()[4].Bounds;  // first row, fifth column
  EXPECT_EQ(shot.PixelAt(MiddleOf(inside).X, MiddleOf(inside).Y), 0xC8DFF7u);
  EXPECT_EQ(shot.PixelAt(MiddleOf(outside).X, MiddleOf(outside).Y), 0xFFFFFFu);
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "table_grid_dropdown"));
  test::ClickAt(grid, MiddleOf(grid.Cells()[target].Bounds));
  ASSERT_TRUE(SettleFor([] { return OpenPickerWindow() == nullptr; }));
  const int32_t par = GetSelectionStartOrCaret(*Doc).Par;
  ASSERT_TRUE(IsTableParagraph(*Doc, par));
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(*Doc, par, &rows);
  ASSERT_EQ(rows.size(), 3u);
  for (const TTableRow* row : rows) EXPECT_EQ(row->Format.CellCount, 4);
  // With the caret in the table its context toolbar comes, and the documents move down for
  // it when the band grows.
  UpdateUI();
  test::SettleEvents();
  EXPECT_TRUE(Form->Band().Bar(kTableToolbar).IsVisible());
  EXPECT_EQ(Form->DocumentArea().Bounds().Top, Form->Band().Bounds().Bottom);
}

TEST_F(ToolbarDropDownsOnDisplayTest, StyleBoxHotKeyDropsTheStylesAndTheChosenOneApplies) {
  SetSelection(*Doc, 0, 0, 0, 0, 0);
  const int32_t heading = Doc->Styles.IndexOfName(u"heading 1");
  ASSERT_GE(heading, 0);
  ASSERT_NE(GetParFormatField(Doc->Paragraph(0).Format, TParProp::Style), heading);
  bool clicked = false, opened = false;
  test::TOneShotTimer user(500, [&] {
    opened = test::PopupMenuOpen();
    clicked = test::ClickPopupMenuItem("Heading 1");  // the display name of "heading 1"
    if (!clicked) test::ClosePopupMenu();
  });
  // Ctrl+Shift+S: the style box of the band drops its list down.
  test::SendKey(*Form, TDisplayKey::S, test::DisplayModifier::Ctrl | test::DisplayModifier::Shift, 39, u"\x13");
  ASSERT_TRUE(SettleFor([&] { return clicked; }));
  EXPECT_TRUE(opened);
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(0).Format, TParProp::Style), heading);
  EXPECT_TRUE(Boxes->Shown.empty());
}

TEST_F(ToolbarDropDownsOnDisplayTest, ToolbarsAtTheLeftStandInASidePanel) {
  ASSERT_TRUE(ExecuteCommand(6076));
  test::SettleEvents();
  TCommandBarBand& band = Form->Band();
  EXPECT_EQ(band.Bounds().Left, 0);
  EXPECT_EQ(band.Bounds().Top, Form->MenuBar().Bounds().Bottom);
  EXPECT_EQ(band.Bounds().Width(), TCommandBarBand::SideWidth());
  EXPECT_EQ(Form->DocumentArea().Bounds().Left, band.Bounds().Right);
  // The File toolbar first, the Edit toolbar right below it, both the panel's width.
  TCommandBar& file = band.Bar(0);
  TCommandBar& edit = band.Bar(1);
  ASSERT_TRUE(file.IsVisible());
  ASSERT_TRUE(edit.IsVisible());
  EXPECT_EQ(file.Bounds().Width(), band.ClientSize().Width);
  EXPECT_EQ(edit.Bounds().Top, file.Bounds().Bottom - 1);
  EXPECT_EQ(GetCommandManager()->GetCheckState(6076), 1);
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(*Form, shot));
  // Left of the panel's right edge the toolbars' white face; right of it the workspace.
  const int32_t right = band.Bounds().Right;
  EXPECT_EQ(shot.PixelAt(right + 3, Form->ClientSize().Height / 2), 0x808080u);
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "side_toolbars"));

  // Back to the top: the band spans the window again and the documents start below it.
  ASSERT_TRUE(ExecuteCommand(6075));
  test::SettleEvents();
  EXPECT_EQ(band.Bounds().Width(), Form->ClientSize().Width);
  EXPECT_EQ(Form->DocumentArea().Bounds().Left, 0);
  EXPECT_EQ(Form->DocumentArea().Bounds().Top, band.Bounds().Bottom);
}

TEST_F(ToolbarDropDownsOnDisplayTest, StatusBarShowsFileSizeWritingTimeAndTheSpellingMark) {
  const uint32_t kept = ViewOptions().SBarPanels3;
  ViewOptions().SBarPanels3 = kept | (1u << StatusPanel::FileSize) | (1u << StatusPanel::WritingTime) |
                              (1u << StatusPanel::WritingSpeed) | (1u << StatusPanel::Spelling);
  UpdateUI();
  test::SettleEvents();
  TStatusBar& status = Form->StatusBar();
  // The fixture file's own size, counted with grouping.
  const std::optional<uint64_t> size = platform::FileSizeOf(Doc->FileName);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(status.PanelText(StatusPanel::FileSize), IntToGroupedStr(int64_t(*size)) + " bytes");
  EXPECT_EQ(status.PanelText(StatusPanel::WritingTime), "00:00:00");
  EXPECT_EQ(status.PanelText(StatusPanel::WritingSpeed), "");
  EXPECT_EQ(status.PanelHint(StatusPanel::WritingSpeed, {}),
            "Writing speed.\r\rType more text to make this information available.\r\rRight-click for options.");
  EXPECT_EQ(status.PanelHint(StatusPanel::FileSize, {}),
            "Document file size.\r\rClick to open the dialog with detailed statistics.");
  TSurface shot;
  ASSERT_TRUE(CaptureFromScreen(status, shot));
  // The spelling mark is drawn in the idle grey inside its panel.
  const TRect spelling = status.GetPanelRect(StatusPanel::Spelling);
  ASSERT_GT(spelling.Right, spelling.Left);
  bool grey = false;
  for (int32_t y = spelling.Top; y < spelling.Bottom; ++y)
    for (int32_t x = spelling.Left; x < spelling.Right; ++x) grey = grey || shot.PixelAt(x, y) == 0x909090u;
  EXPECT_TRUE(grey);
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "status_bar_panels"));
  ViewOptions().SBarPanels3 = kept;
}

}  // namespace
}  // namespace qlx
