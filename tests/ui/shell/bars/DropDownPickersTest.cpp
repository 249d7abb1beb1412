// The pictured drop-downs of the toolbar buttons and the argument commands behind them, run
// on a real document: each choice must change the model as the button promises, and a
// choice that changes nothing must record no step.
#include "ui/shell/bars/DropDownPickers.h"

#include "engine/model/document/Doc.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/environment/LinkLaunching.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ModelDump.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Files.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/commands/ArgumentDocCommands.h"
#include "ui/document/files/DocDispatcher.h"
#include "foundation/interface/MenuResources.h"
#include "ui/commands/CommandHints.h"
#include "ui/commands/CommandManager.h"
#include "ui/commands/HotKeyManager.h"
#include "platform/Application.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/ToolbarCustomizing.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/bars/ToolbarCombos.h"
#include "tests/support/ScriptedBoxes.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "ui/dialogs/format/FormatPalette.h"
#include "ui/shell/bars/PaletteDropDown.h"
#include "platform/PopupMenu.h"
#include "platform/SystemMetrics.h"
#include "ui/shell/bars/DropDownMenus.h"
#include "ui/document/commands/QuickTables.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/colors/ControlTheme.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

constexpr int32_t kRedStored = 0x0000FF;  // RGB(255, 0, 0) with blue in the high byte

// The program started headless on a document whose first paragraph reads
// "Plain bold plain italic underlined", the last two words underlined.
class DropDownPickersTest : public test::THeadlessShellOnFixture {
 protected:
  DropDownPickersTest() : THeadlessShellOnFixture("data/rtf/char_format.rtf") {}
  void TearDown() override {
    FreePickers();
    THeadlessShellOnFixture::TearDown();
  }
  // Opens the command's picker and chooses the cell whose value is given.
  void Pick(int32_t command, int32_t value) {
    ASSERT_TRUE(OpenPicker(command, {0, 0}));
    TPickerWindow* picker = OpenPickerWindow();
    ASSERT_NE(picker, nullptr);
    for (size_t i = 0; i < picker->Cells().size(); ++i)
      if (picker->Cells()[i].Value == value && !picker->Cells()[i].IsFile) {
        picker->Choose(i);
        EXPECT_EQ(OpenPickerWindow(), nullptr);
        return;
      }
    FAIL() << "no cell of value " << value;
  }
  int32_t Steps() { return History(*Doc).Current; }
  int32_t CharProp(int32_t par, int32_t offset, TCharProp prop) { return Doc->Paragraph(par).CharFormatAt(offset)[prop]; }
};

TEST_F(DropDownPickersTest, UnderlinePickerAppliesTheKindAndMarksTheCurrentOne) {
  SetSelection(*Doc, 0, 0, 0, 5, 0);  // "Plain"
  const struct {
    int32_t Kind;
  } kinds[] = {{3}, {11}, {0}};
  for (const auto& c : kinds) {
    SCOPED_TRACE(c.Kind);
    Pick(12160, c.Kind);
    EXPECT_EQ(CharProp(0, 2, TCharProp::Underline), c.Kind);
    EXPECT_EQ(CharProp(0, 7, TCharProp::Underline), 0);  // "bold" is outside the selection
    // Opened again, the picker marks the kind the selection has now, and only that one.
    ASSERT_TRUE(OpenPicker(12160, {0, 0}));
    int checked = 0;
    for (const TPickerCell& cell : OpenPickerWindow()->Cells())
      if (cell.Checked) {
        ++checked;
        EXPECT_EQ(cell.Value, c.Kind);
      }
    EXPECT_EQ(checked, 1);
    OpenPickerWindow()->Dismiss();
  }
  EXPECT_EQ(OpenPickerWindow(), nullptr);
}

TEST_F(DropDownPickersTest, UnderlineColourBringsASingleUnderlineToPlainText) {
  SetSelection(*Doc, 0, 0, 0, 5, 0);  // "Plain": no underline
  Pick(12150, kRedStored);
  EXPECT_EQ(CharProp(0, 2, TCharProp::UnderlineColor), kRedStored);
  EXPECT_EQ(CharProp(0, 2, TCharProp::Underline), 1);
  // Text that has an underline keeps its kind and only takes the colour.
  SetSelection(*Doc, 0, 17, 0, 34, 0);  // "italic underlined"
  ASSERT_EQ(CharProp(0, 20, TCharProp::Underline), 1);
  Pick(12150, kRedStored);
  EXPECT_EQ(CharProp(0, 20, TCharProp::UnderlineColor), kRedStored);
  EXPECT_EQ(CharProp(0, 20, TCharProp::Underline), 1);
  // The "Auto" swatch comes first.
  ASSERT_TRUE(OpenPicker(12150, {0, 0}));
  EXPECT_EQ(OpenPickerWindow()->Cells().front().Caption, "Auto");
  EXPECT_EQ(uint32_t(OpenPickerWindow()->Cells().front().Value), kPaletteNoColour);
  OpenPickerWindow()->Dismiss();
  ASSERT_TRUE(OpenPicker(704, {0, 0}));
  EXPECT_EQ(OpenPickerWindow()->Cells().front().Caption, "(None)");
}

TEST_F(DropDownPickersTest, OutlineBoxSetsTheLevelOnceForEverySelectedParagraph) {
  SetSelection(*Doc, 0, 0, 0, 3, 1);  // paragraphs 0 and 1
  const std::vector<String> entries = ComboEntries(209150);
  ASSERT_EQ(entries.size(), 10u);
  EXPECT_EQ(platform::Utf16ToUtf8(entries.front()), "Body text");
  EXPECT_EQ(platform::Utf16ToUtf8(entries.back()), "Level 9");
  EXPECT_EQ(platform::Utf16ToUtf8(ComboCurrentText(209150)), "Body text");

  const int32_t before = Steps();
  ASSERT_EQ(CommitComboValue(209150, u"Level 2"), TComboCommit::Ran);
  for (int32_t par : {0, 1}) EXPECT_EQ(GetParFormatField(Doc->Paragraph(par).Format, TParProp::OutlineLevel), 1);
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(2).Format, TParProp::OutlineLevel), 9);  // body text, untouched
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(platform::Utf16ToUtf8(ComboCurrentText(209150)), "Level 2");
  // The same level again changes nothing and records nothing; a text that is no entry of
  // the list commits nothing.
  EXPECT_EQ(CommitComboValue(209150, u"Level 2"), TComboCommit::Ran);
  EXPECT_EQ(Steps(), before + 1);
  EXPECT_EQ(CommitComboValue(209150, u"Level 12"), TComboCommit::Nothing);
  // Paragraphs of different levels show no level.
  SetSelection(*Doc, 0, 0, 0, 3, 2);
  EXPECT_TRUE(ComboCurrentText(209150).empty());
}

TEST_F(DropDownPickersTest, TableGridInsertsTheTableItShowsAndShadingColoursItsCell) {
  const int32_t last = Doc->MainParagraphCount() - 1;
  SetSelection(*Doc, last, 0, 0, 0, last);
  TVarCommandParam red;
  red.Number = kRedStored;
  // Outside a table there is no cell to shade: refused, nothing recorded.
  const int32_t before = Steps();
  EXPECT_FALSE(ExecuteCommandWithParam(215100, red));
  EXPECT_EQ(Steps(), before);

  ASSERT_TRUE(OpenPicker(15900, {0, 0}));
  TPickerWindow& picker = *OpenPickerWindow();
  picker.Dismiss();
  Pick(15900, 3 * 100 + 4);  // three rows of four cells
  const int32_t tablePar = GetSelectionStartOrCaret(*Doc).Par;
  ASSERT_TRUE(IsTableParagraph(*Doc, tablePar));
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(*Doc, tablePar, &rows);
  EXPECT_EQ(rows.size(), 3u);
  TTableRow* row = TableRowOfParagraph(*Doc, tablePar);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Format.CellCount, 4);

  const int32_t cell = CellIndexOfParagraph(*Doc, tablePar);
  EXPECT_TRUE(ExecuteCommandWithParam(215100, red));
  EXPECT_EQ(row->Format.Cells[size_t(cell)].Shading, uint32_t(kRedStored));
  EXPECT_EQ(row->Format.Cells[size_t(cell + 1)].Shading, kPaletteNoColour);
}

// The quick tables under the table grid each show their preview, the table's ink at the top
// of a picture of 250 by 100 design pixels on the window colour, with the name below it.
TEST_F(DropDownPickersTest, QuickTablesShowTheirPreviews) {
  ASSERT_TRUE(ForceFolders(QuickTablesFolder()));
  const String file = QuickTablesFolder() + u"Two by two.rtf";
  std::filesystem::copy_file(test::TestsFolder() + "/data/rtf/quick_table_2x2.rtf", platform::Utf16ToUtf8(file));
  ASSERT_TRUE(OpenPicker(15900, {0, 0}));
  TPickerWindow& picker = *OpenPickerWindow();
  const TPickerCell* cell = nullptr;
  for (const TPickerCell& c : picker.Cells())
    if (c.IsFile) cell = &c;
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->Caption, "Two by two");
  EXPECT_GE(cell->Bounds.Width(), ScaleDesignPixels(250));
  EXPECT_GE(cell->Bounds.Height(), ScaleDesignPixels(100) + ScaleDesignPixels(30)) << "room for the preview and the name";
  const platform::TSurface& preview = QuickTablePreview(file);
  ASSERT_TRUE(preview.IsAllocated());
  EXPECT_EQ(preview.Width(), ScaleDesignPixels(250));
  EXPECT_EQ(preview.Height(), ScaleDesignPixels(100));
  const platform::TPixel window = platform::ColorToPixel(ControlTheme().Window);
  int32_t ink = 0, inkAtTop = 0;
  for (int32_t y = 0; y < preview.Height(); ++y)
    for (int32_t x = 0; x < preview.Width(); ++x)
      if ((preview.PixelAt(x, y) & 0xFFFFFF) != (window & 0xFFFFFF)) (y < 6 ? inkAtTop : ink) += 1;
  EXPECT_GT(ink, 50) << "the table's lines and text";
  EXPECT_EQ(inkAtTop, 0) << "the picture starts 6 pixels down";
  picker.Dismiss();
}

// The quick tables and the item after them fill at most as many columns as the screen width
// holds previews of 250 design pixels; beyond that, trailing tables make way for "More...".
TEST_F(DropDownPickersTest, QuickTablesBeyondTheScreensColumnsEndInMore) {
  const int32_t preview = ScaleDesignPixels(250);
  const struct {
    size_t Files;
    int32_t Rows, ScreenWidth;
    size_t Shown;
    bool More;
  } cases[] = {
      {2, 3, 4 * preview, 2, false},    // room to spare: "Edit Quick Tables..." ends them
      {11, 3, 4 * preview, 11, false},  // the files and the item fill four columns of three
      {12, 3, 4 * preview, 11, true},   // one more would need a fifth column
      {30, 3, 4 * preview, 11, true},
      {30, 12, 4 * preview, 30, false},
      {5, 1, preview, 0, true},         // one column of one row holds only "More..."
      {30, 3, 0, 30, false},            // no desktop, no limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Files);
    const TQuickTablesShown shown = QuickTablesThatFit(c.Files, c.Rows, c.ScreenWidth);
    EXPECT_EQ(shown.Files, c.Shown);
    EXPECT_EQ(shown.More, c.More);
  }
  // With a few tables the picker ends in "Edit Quick Tables...", which runs the Quick Tables
  // command, bold as a menu's default item.
  ASSERT_TRUE(ForceFolders(QuickTablesFolder()));
  for (const char16_t* name : {u"One.rtf", u"Two.rtf"})
    std::filesystem::copy_file(test::TestsFolder() + "/data/rtf/quick_table_2x2.rtf", platform::Utf16ToUtf8(QuickTablesFolder() + name));
  ASSERT_TRUE(OpenPicker(15900, {0, 0}));
  const TPickerCell& last = OpenPickerWindow()->Cells().back();
  EXPECT_EQ(last.Caption, "Edit Quick Tables...");
  EXPECT_EQ(last.Command, 5260);
  EXPECT_FALSE(last.IsFile);
  EXPECT_TRUE(GetCommandManager()->IsEnabled(5260)) << "the Quick Tables command is built";
  OpenPickerWindow()->Dismiss();
}

TEST_F(DropDownPickersTest, ColumnPresetsSplitTheTextWidth) {
  const struct {
    int Index;
    int32_t Count;
    int32_t First, Second;  // widths of the first two columns
  } presets[] = {
      {0, 1, 9360, 0},     {4, 2, 4320, 4320},  // equal: (9360 - 720) / 2
      {3, 2, 2880, 5760},  // "Left": a third, then two thirds of 9360 - 720
      {7, 2, 5760, 2880},  // "Right"
      {6, 6, 960, 960},
  };
  for (const auto& c : presets) {
    SCOPED_TRACE(c.Index);
    const TSectColumns columns = ColumnPreset(c.Index, 9360);
    EXPECT_EQ(columns.ColumnCount, c.Count);
    EXPECT_EQ(columns.Columns[0].Width, c.First);
    EXPECT_EQ(columns.Columns[1].Width, c.Second);
  }
  SetSelection(*Doc, 0, 0, 0, 0, 0);
  const int32_t before = Steps();
  Pick(15600, 4);
  EXPECT_EQ(Doc->GetSectionOfParagraph(0)->Columns.ColumnCount, 2);
  EXPECT_EQ(Steps(), before + 1);
}

TEST_F(DropDownPickersTest, ZoomStepsStayWithinTheRange) {
  const struct {
    int32_t Zoom, Step, Expected;
  } steps[] = {{100, 10, 110}, {100, -25, 75}, {500, 10, 500}, {15, -25, 10}, {10, -10, 10}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.Zoom);
    Doc->SetZoom(c.Zoom);
    TVarCommandParam step;
    step.Number = c.Step;
    ExecuteCommandWithParam(206200, step);
    EXPECT_EQ(Doc->Zoom(), c.Expected);
  }
}

// A menu item shows its command's first key; changing the keys binds the menus again, so
// the item follows at once.
TEST_F(DropDownPickersTest, MenusFollowAChangedHotKey) {
  TMainForm* form = GetMainForm();
  ASSERT_NE(form, nullptr);
  TMenuNode* save = FindMenuItemByCommand(form->MainMenu(), 180);
  ASSERT_NE(save, nullptr);
  const std::string before = save->Caption;
  ASSERT_NE(before.find('\t'), std::string::npos);
  const struct {
    std::vector<THotKeyCode> Keys;
  } cases[] = {{{}}, {{0x7B05}}, {GetHotKeyManager()->GetDefaultHotKeys(180)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys.size());
    GetHotKeyManager()->SetCommandHotKeys(180, c.Keys);
    save = FindMenuItemByCommand(form->MainMenu(), 180);
    ASSERT_NE(save, nullptr);
    const std::string expected = c.Keys.empty() ? std::string() : "\t" + GetHotKeyText(180);
    EXPECT_EQ(save->Caption.substr(std::min(save->Caption.find('\t'), save->Caption.size())), expected);
  }
  EXPECT_EQ(save->Caption, before);
}

// A style name the document lacks is offered as a new style made from the selection; No
// leaves the document alone, an empty name is refused with its message.
TEST_F(DropDownPickersTest, StyleBoxOffersAnUnknownNameAsANewStyle) {
  SetSelection(*Doc, 0, 0, 0, 5, 0);
  const int32_t styles = Doc->Styles.Count();
  const int32_t before = Steps();
  const struct {
    const char16_t* Name;
    int Answer;          // 0: no question expected
    const char* Shown;   // the box's text (start)
    bool Added;
  } cases[] = {
      {u"", 0, "This value cannot be blank.", false},
      {u"Quote Block", ModalResult::No, "Style with name \"Quote Block\" is absent", false},
      {u"Quote Block", ModalResult::Yes, "Style with name \"Quote Block\" is absent", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Name));
    Boxes->Shown.clear();
    if (c.Answer) Boxes->Script.push_back(c.Answer);
    CommitComboValue(209050, c.Name);
    ASSERT_EQ(Boxes->Shown.size(), 1u);
    EXPECT_EQ(Boxes->Shown[0].Text.rfind(c.Shown, 0), 0u) << Boxes->Shown[0].Text;
    EXPECT_EQ(Doc->Styles.Count(), c.Added ? styles + 1 : styles);
  }
  const int32_t added = Doc->Styles.IndexOfName(u"Quote Block");
  ASSERT_GE(added, 0);
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(0).Format, TParProp::Style), added);
  EXPECT_EQ(Steps(), before + 1);
  // Known now: the name applies without a question.
  Boxes->Shown.clear();
  SetSelection(*Doc, 1, 0, 0, 3, 1);
  EXPECT_EQ(CommitComboValue(209050, u"Quote Block"), TComboCommit::Ran);
  EXPECT_TRUE(Boxes->Shown.empty());
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(1).Format, TParProp::Style), added);
}

// A clicked link goes through the argument command to the desktop's browser, never by way
// of a shell; a program named by a link is refused.
TEST_F(DropDownPickersTest, LinkCommandHandsWebPagesToTheBrowserOnly) {
  std::vector<std::vector<String>> launched;
  TLinkServices& services = LinkServices();
  const auto keptLaunch = services.Launch.Get();
  services.Launch = [&launched](const String& program, const std::vector<String>& arguments) {
    std::vector<String> call{program};
    call.insert(call.end(), arguments.begin(), arguments.end());
    launched.push_back(call);
    return true;
  };
  TVarCommandParam link;
  link.Value = u"https://example.org/page";
  EXPECT_TRUE(ExecuteCommandWithParam(202500, link));
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(platform::Utf16ToUtf8(launched[0].back()), "https://example.org/page");
  launched.clear();
  link.Value = u"/bin/sh";
  ExecuteCommandWithParam(202500, link);
  EXPECT_TRUE(launched.empty());
  services.Launch = keptLaunch;
}

// The toolbar's own menu changes the current settings and the band shows the change.
TEST_F(DropDownPickersTest, ToolbarMenuRemovesAddsResetsAndHides) {
  TToolbarManager& toolbars = *GetToolbarManager();
  TToolbarSettings& settings = toolbars.GetCurrentSettings();
  TCommandBarBand& band = GetMainForm()->Band();
  const auto has = [&](int toolbar, int32_t id) {
    const auto& list = toolbars.ToolbarCommands(toolbar);
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  // Clicks the item whose caption starts with the text (in the menu or its submenu).
  const auto click = [](int toolbar, int32_t command, const std::string& caption, const std::string& sub = {}) {
    TMenuNode menu;
    BuildToolbarCustomizeMenu(menu, toolbar, command);
    TMenuNode* owner = &menu;
    if (!sub.empty())
      for (auto& item : menu.Items)
        if (item->Caption == sub) owner = item.get();
    for (auto& item : owner->Items)
      if (item->Caption.rfind(caption, 0) == 0 && item->OnClick && item->Enabled) {
        item->OnClick(*item);
        platform::ProcessPendingEvents();
        return true;
      }
    return false;
  };
  ASSERT_TRUE(has(2, 12160));
  ASSERT_TRUE(click(2, 12160, "&Remove \""));
  EXPECT_FALSE(has(2, 12160));
  EXPECT_TRUE(settings.Modified);
  EXPECT_EQ(band.Bar(2).FindItem(12160), SIZE_MAX);
  // Only what the built-in contents lack is offered, and it comes back at the end.
  ASSERT_TRUE(click(2, 0, "Underline", "&Add Command"));
  ASSERT_TRUE(has(2, 12160));
  EXPECT_EQ(toolbars.ToolbarCommands(2).back(), 12160);
  EXPECT_FALSE(click(2, 0, "Bold", "&Add Command"));
  ASSERT_TRUE(click(2, 0, "Re&set Toolbar"));
  EXPECT_FALSE(settings.ToolbarCommands[2].has_value());
  EXPECT_EQ(toolbars.ToolbarCommands(2), DefaultToolbarCommands(2));
  EXPECT_FALSE(click(2, 0, "Re&set Toolbar"));  // nothing custom to reset
  // The Edit toolbar switched off and on again.
  ASSERT_TRUE(band.ShownToolbars() & (1u << 1));
  ASSERT_TRUE(click(2, 0, "Edit"));
  EXPECT_FALSE(band.ShownToolbars() & (1u << 1));
  ASSERT_TRUE(click(2, 0, "Edit"));
  EXPECT_TRUE(band.ShownToolbars() & (1u << 1));
}

// The built-in Format Palette: the Format Brush's drop-down lists its 22 formats in palette
// order, in two columns of 11 (12 rows at most), each column as wide as its widest sample,
// between 50 and 300 design pixels, with a check mark's room; a name too long for the widest
// item is cut to it. An empty palette drops nothing down.
TEST_F(DropDownPickersTest, FormatBrushDropDownListsThePaletteInColumns) {
  FreeFormatPalette();
  GetOptionsHolder().Components.FormatPalette.clear();
  ASSERT_EQ(FormatPalette().Count(), 22);
  FormatPalette().Item(21)->Name = FormatPalette().Item(21)->DisplayName = String(120, u'W');
  ASSERT_TRUE(OpenPicker(702, {0, 0}));
  const TPickerWindow& picker = *OpenPickerWindow();
  EXPECT_EQ(picker.Kind(), TPickerKind::Palette);
  const std::vector<TPickerCell>& cells = picker.Cells();
  ASSERT_EQ(cells.size(), 22u);
  const int32_t checkRoom = platform::GetSystemMetric(platform::TSystemMetric::MenuCheckSize);
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    const TRect& r = cells[i].Bounds;
    EXPECT_EQ(cells[i].Value, int32_t(i));
    EXPECT_EQ(r.Height(), PaletteMenuItemHeight());
    EXPECT_GE(r.Width(), ScaleDesignPixels(50) + checkRoom);
    EXPECT_LE(r.Width(), ScaleDesignPixels(300) + checkRoom);
    // Eleven to a column, one below another; the second column starts right of the first.
    const TRect& head = cells[i < 11 ? 0 : 11].Bounds;
    EXPECT_EQ(r.Left, head.Left);
    EXPECT_EQ(r.Width(), head.Width());
    EXPECT_EQ(r.Top, head.Top + int32_t(i % 11) * PaletteMenuItemHeight());
  }
  EXPECT_EQ(cells[11].Bounds.Left, cells[0].Bounds.Right);
  EXPECT_EQ(cells[21].Bounds.Width(), ScaleDesignPixels(300) + checkRoom);
  EXPECT_GE(picker.ClientSize().Width, cells[21].Bounds.Right);
  // An empty palette drops nothing down: neither a picker nor the general menu.
  while (FormatPalette().Count() > 0) ASSERT_TRUE(FormatPalette().DeleteFormat(0));
  bool menuShown = false;
  platform::SetPopupMenuChooser([&](const std::vector<platform::TMenuItem>&) {
    menuShown = true;
    return 0;
  });
  OpenToolbarDropDown(702, {0, 0, 30, 24});
  platform::SetPopupMenuChooser({});
  EXPECT_EQ(OpenPickerWindow(), nullptr);
  EXPECT_FALSE(menuShown);
  FreePickers();
  FreeFormatPalette();
}

// A format chosen from the Format Brush's drop-down: with a selection and the brush off it
// formats the selection as one step; without a selection, or with the brush on, it goes
// into the brush (switched on when off) and the text stays as it was.
TEST_F(DropDownPickersTest, FormatBrushDropDownAppliesOrLoadsTheBrush) {
  FreeFormatPalette();
  GetOptionsHolder().Components.FormatPalette.clear();
  const int32_t boldItalic = 3;
  ASSERT_EQ(platform::Utf16ToUtf8(FormatPalette().ItemLabel(boldItalic, false)), "Bold Italic");
  const struct {
    const char* Name;
    bool Selected;
    bool BrushOn;
    bool Applied;
  } cases[] = {
      {"selection, brush off", true, false, true},
      {"no selection, brush off", false, false, false},
      {"selection, brush on", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Selected) SetSelection(*Doc, 0, 0, 0, 5, 0);  // "Plain"
    else SetSelection(*Doc, 0, 2, 0, 2, 0);
    if (c.BrushOn) {
      ASSERT_TRUE(ExecuteCommand(702));
    }
    ASSERT_EQ(MouseToolState().Tool == TMouseTool::FormatBrush, c.BrushOn);
    const int32_t before = Steps();
    Pick(702, boldItalic);
    EXPECT_EQ(Steps(), before + (c.Applied ? 1 : 0));
    EXPECT_EQ(CharProp(0, 2, TCharProp::Italic) == 1, c.Applied);
    EXPECT_EQ(MouseToolState().Tool == TMouseTool::FormatBrush, !c.Applied);
    if (!c.Applied) {
      EXPECT_EQ(MouseToolState().Brush[TCharProp::Bold], 1);
      EXPECT_EQ(MouseToolState().Brush[TCharProp::Italic], 1);
      EXPECT_TRUE(FormatPalette().MatchesFormatClipboards(boldItalic));
      ASSERT_TRUE(ExecuteCommand(700));
    } else {
      ASSERT_TRUE(ExecuteCommand(3840));  // Undo
    }
    EXPECT_NE(CharProp(0, 2, TCharProp::Italic), 1);
  }
  FreeFormatPalette();
}

// With the clipboard history on, the Paste button's menu lists the entries after its own items,
// newest first and safe as captions, then "Clear Clipboard History"; an entry pastes as one step,
// and clearing the history removes the entries with their files and their part of the menu.
TEST_F(DropDownPickersTest, PasteMenuListsTheClipboardHistoryAndClearsIt) {
  const uint32_t savedFlags = EditOptions().Flags;
  EditOptions().Flags |= kEditFlagsKeepClipboardHistory;
  test::TMemoryClipboard desktop;
  platform::SetClipboard(&desktop);
  TClipboardManager& clipboard = *GetClipboardManager();
  for (const char* text : {"one", "two\tthree & more"}) {
    desktop.Put({{"text/plain", text}});
    clipboard.CaptureHistoryItem();
  }
  ASSERT_EQ(clipboard.History().size(), 2u);
  const String olderFile = clipboard.History()[1]->TempFileName;
  const auto captions = [](const TMenuNode& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu.Items)
      if (item->Visible) out.push_back(item->Caption);
    return out;
  };
  TMenuNode menu;
  BuildDropDownMenu(menu, 3360);
  std::vector<std::string> shown = captions(menu);
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(shown.end() - 5, shown.end()),
            (std::vector<std::string>{"-", "\"two three && more\"", "\"one\"", "-", "Cl&ear Clipboard History"}));

  const std::string before = test::DumpModel(*Doc);
  SetSelection(*Doc, 0, 0, 0, 0, 0);
  const int32_t steps = Steps();
  TMenuNode& older = *menu.Items[menu.Items.size() - 3];
  older.OnClick(older);
  EXPECT_EQ(Steps(), steps + 1) << "one step for Undo";
  EXPECT_EQ(platform::Utf16ToUtf8(Doc->Paragraph(0).PlainText()).rfind("one", 0), 0u) << "the older entry";
  EXPECT_EQ(clipboard.History()[0]->TempFileName, olderFile) << "the pasted entry becomes the newest";
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(test::DumpModel(*Doc), before);

  ASSERT_TRUE(ExecuteCommand(355)) << GetCommandManager()->GetUnavailableReasonText();
  EXPECT_TRUE(clipboard.History().empty());
  EXPECT_FALSE(platform::FileExists(olderFile)) << "the entries' files go with them";
  TMenuNode after;
  BuildDropDownMenu(after, 3360);
  shown = captions(after);
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "Cl&ear Clipboard History"), shown.end());
  platform::SetClipboard(nullptr);
  EditOptions().Flags = savedFlags;
}

}  // namespace
}  // namespace qlx
