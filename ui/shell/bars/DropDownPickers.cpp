/*
 * Builds, paints and runs the popup pickers that some toolbar buttons drop down: underlines,
 * colours, column layouts, tables and the format palette. OpenPicker makes a window for each
 * opening, and its constructor fills Cells_ with rectangles and values and settles Extent, the
 * size the window takes. Mouse and arrow keys move Hot, an index into Cells_ that is SIZE_MAX when
 * no cell is hot. Choose then hides the window, returns the keyboard and acts on the chosen cell's
 * Value, whose meaning depends on the kind of picker.
 */
#include "ui/shell/bars/DropDownPickers.h"

#include "engine/layout/painting/PageSample.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/pictures/DrawingPrimitives.h"
#include "foundation/units/Scaling.h"
#include "foundation/environment/ScreenUtilities.h"
#include "platform/Canvas.h"
#include "platform/Screens.h"
#include "platform/Unicode.h"
#include "ui/document/commands/DocCommandSupport.h"
#include "ui/document/commands/QuickTables.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/dialogs/format/FormatPalette.h"
#include "ui/shell/bars/PaletteDropDown.h"
#include "ui/shell/bars/ToolbarColors.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qlx {
namespace {

constexpr int32_t kUnderlineCommand = 12160, kUnderlineColourCommand = 12150, kColumnsCommand = 15600,
                  kTableCommand = 15900, kHighlightCommand = 704, kFontColourCommand = 705,
                  kCellShadingCommand = 16180, kFormatBrushCommand = 702, kEditQuickTablesCommand = 5260;
// Listed in the order shown, top to bottom. PaintCell writes 0 and 2 as words and draws a line
// sample for the rest.
constexpr int32_t kUnderlineKinds[] = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};
constexpr int kGridColumns = 10, kGridRows = 8;
constexpr TColor kPickerHot = 0xF7DFC8;    // light blue (stored as BGR)
constexpr TColor kPickerFrame = 0xFF9C3A;  // the highlight blue
constexpr TColor kPickerBorder = 0x808080;

// The palette's colours as the user reads them (RGB), eight to a row.
constexpr uint32_t kPaletteRgb[] = {
    0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333,
    0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080,
    0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x969696,
    0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0,
    0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF};

// Colours in documents and on the canvas keep blue in the high byte.
uint32_t RgbToStored(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

// The position in this list is the preset number that ColumnPreset takes and the cell's Value, so
// the two tables must keep the same order. It runs down the left column first, which makes the
// rows read 1 and 2, 3 and 4, 5 and 6, Left and Right.
const char* const kColumnCaptions[] = {"1 column", "3 columns", "5 columns", "Left",
                                       "2 columns", "4 columns", "6 columns", "Right"};

// Owns the one picker. A dismissed picker stays here, hidden, until the next one replaces it or
// FreePickers runs, because Dismiss is called from the window's own event handlers and they must
// not return into a destroyed object.
std::unique_ptr<TPickerWindow> gPicker;

bool BrushOn() { return MouseToolState().Tool == TMouseTool::FormatBrush; }

// With the format brush active, the format in question is the one the brush carries, not that of
// the selected text.
TCharFormat CurrentCharFormat(TDoc& doc) {
  return BrushOn() ? MouseToolState().Brush : SelectionCharFormat(doc);
}

int32_t TargetTextWidth(TDoc& doc) {
  // The caret's paragraph number is capped at the last main paragraph, so a caret beyond the main
  // text takes the section of that last paragraph.
  const TSection* section = doc.GetSectionOfParagraph(std::min(doc.Caret.Par, doc.MainParagraphCount() - 1));
  if (section && section->PageFormat.TextWidth > 0) return section->PageFormat.TextWidth;
  if (section) return std::max(1440, section->PageFormat.PageWidth - section->PageFormat.LeftMargin - section->PageFormat.RightMargin);
  // The same width as the page that the Columns cells fall back on when painting: 12240 less two
  // margins of 1440.
  return 9360;
}

void ApplyColumnPreset(int index) {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  const TSectColumns preset = ColumnPreset(index, TargetTextWidth(*doc));
  TFormatSectionsArgs args;
  // The request starts out as "keep everything", so the column settings filled in below are the
  // only ones that change.
  args.Request = KeepAllColumnsRequest();
  args.Request.ColumnCount = preset.ColumnCount;
  args.Request.EqualColumns = preset.EqualColumns == 1 ? kEvenOutColumns : 0;
  args.Request.ColumnSpacing = preset.ColumnSpacing;
  args.Request.Columns = preset.Columns;
  const TDocPos start = GetSelectionStartOrCaret(*doc);
  // Without a selection the range starts and ends at the caret, which still names the section to
  // change.
  TDocRange range{start, start};
  if (HasSelection(*doc)) doc->Selection().GetBoundingRange(range);
  args.Range = range;
  PerformOperation(*doc, OpCode::FormatSections, args);
  // The columns show at once, not at the next click into the text.
  RefreshFormAfterCommand(*doc);
}

void InsertGridTable(int32_t rows, int32_t columns) {
  TDoc* doc = GetCommandTargetDoc();
  if (!doc) return;
  // A table goes where there is none, as with Insert Table.
  if (IsTableParagraph(*doc, GetSelectionStartOrCaret(*doc).Par)) return;
  TInsertTableArgs args;
  args.Rows = rows;
  args.Columns = columns;
  PerformOperation(*doc, OpCode::InsertTable, args);
  RefreshFormAfterCommand(*doc);
}

}  // namespace

// Decides between picker and menu: for None, OpenPicker returns false and the button gets its
// ordinary menu. Four commands share the Colour kind, so the window also keeps the command to know
// what a colour is for.
TPickerKind PickerKindOf(int32_t command) {
  switch (command) {
    case kUnderlineCommand: return TPickerKind::Underline;
    case kColumnsCommand: return TPickerKind::Columns;
    case kTableCommand: return TPickerKind::Table;
    case kFormatBrushCommand: return TPickerKind::Palette;
    case kHighlightCommand:
    case kFontColourCommand:
    case kUnderlineColourCommand:
    case kCellShadingCommand: return TPickerKind::Colour;
    default: return TPickerKind::None;
  }
}

TSectColumns ColumnPreset(int index, int32_t textWidth) {
  TSectColumns columns = DefaultSectColumns();
  columns.ColumnSpacing = 720;
  if (index == 3 || index == 7) {
    // Two unequal columns: a third and two thirds of what the spacing leaves.
    const int32_t room = std::max(0, textWidth - 720);
    // The wide column takes the remainder rather than two thirds, so rounding loses nothing. For a
    // text width of 9360 the room is 8640, narrow 2880 and wide 5760; with "Left" the second
    // column starts at 3600 and ends exactly at 9360.
    const int32_t narrow = room / 3, wide = room - room / 3;
    columns.ColumnCount = 2;
    columns.EqualColumns = 0;
    columns.Columns[0].Width = index == 3 ? narrow : wide;
    columns.Columns[0].Gap = 720;
    columns.Columns[1].X = columns.Columns[0].Width + 720;
    columns.Columns[1].Width = index == 3 ? wide : narrow;
    return columns;
  }
  // The 0 only holds the place of preset 3, which has returned above, as has 7. The clamp sends a
  // negative index to one column and one above 7 to six columns.
  static constexpr int kCounts[] = {1, 3, 5, 0, 2, 4, 6};
  columns.ColumnCount = kCounts[std::clamp(index, 0, 6)];
  columns.EqualColumns = 1;
  FillEqualColumnWidths(columns, textWidth);
  return columns;
}

// A colour goes one of three ways: into the brush's format while the format brush is active, into
// the document through a command, or into the highlighter or font colour tool, which remembers it.
// Cell shading is the exception that pays no heed to the brush.
void ApplyPaletteColour(int32_t command, uint32_t colour) {
  TMouseToolState& tool = MouseToolState();
  TDoc* doc = GetCommandTargetDoc();
  TVarCommandParam param;
  param.Number = int32_t(colour);
  switch (command) {
    case kUnderlineColourCommand:
      if (BrushOn()) {
        tool.Brush[TCharProp::UnderlineColor] = int32_t(colour);
        const int32_t kind = tool.Brush[TCharProp::Underline];
        // A colour needs a line to show on, so a brush with no underline, or with none specified,
        // gets a single one. Choosing no colour leaves the underline kind alone.
        if (colour != kPaletteNoColour && (kind == kUndefined32 || kind == 0)) tool.Brush[TCharProp::Underline] = 1;
        RequestUIUpdate();
        return;
      }
      if (!doc) return;
      {
        // A colour for text without underline brings a single underline with it.
        const int32_t kind = CurrentCharFormat(*doc)[TCharProp::Underline];
        ExecuteCommandWithParam(212500, param);
        if (kind == 0) {
          TVarCommandParam single;
          single.Number = 1;
          ExecuteCommandWithParam(212400, single);
        }
      }
      break;
    case kCellShadingCommand: ExecuteCommandWithParam(215100, param); break;
    case kHighlightCommand:
    case kFontColourCommand: {
      const bool highlight = command == kHighlightCommand;
      if (BrushOn()) {
        // Returns before the tools' remembered colours are touched: a colour picked for the brush
        // does not become the highlighter's or the font colour tool's.
        tool.Brush[highlight ? TCharProp::Highlight : TCharProp::Color] = int32_t(colour);
        RequestUIUpdate();
        return;
      }
      (highlight ? tool.HighlightColor : tool.FontColor) = colour;
      const TMouseTool own = highlight ? TMouseTool::Highlighter : TMouseTool::FontColorBrush;
      // If the colour's own tool is not active, the button's command runs. If it already is,
      // running that command again is avoided and the new colour goes to the selection; with no
      // selection, it is just remembered.
      if (tool.Tool != own)
        ExecuteCommand(command);
      else if (doc && HasSelection(*doc))
        ExecuteCommand(highlight ? 12500 : 12520);
      break;
    }
    default: return;
  }
  RequestUIUpdate();
}

// Text is created in the initialiser list because the builders measure captions with it. The
// client size can only be set after the switch, since each builder works out Extent along with its
// cells.
TPickerWindow::TPickerWindow(int32_t command, const TRect& buttonScreen)
    : TWindow(nullptr, platform::TWindowKind::FocusPopup),
      Command_(command),
      Kind_(PickerKindOf(command)),
      Text(std::make_unique<TControlText>()) {
  switch (Kind_) {
    case TPickerKind::Underline: BuildUnderline(); break;
    case TPickerKind::Colour: BuildColour(); break;
    case TPickerKind::Columns: BuildColumns(); break;
    case TPickerKind::Table: BuildTable(buttonScreen); break;
    case TPickerKind::Palette: BuildPalette(buttonScreen); break;
    case TPickerKind::None: break;
  }
  SetClientSize(Extent);
}

TPickerWindow::~TPickerWindow() = default;

void TPickerWindow::BuildUnderline() {
  TDoc* doc = GetCommandTargetDoc();
  // With no target document the kind stays undefined, so no row is meant to be ticked.
  const int32_t current = doc ? CurrentCharFormat(*doc)[TCharProp::Underline] : kUndefined32;
  const int32_t width = ScaleDesignPixels(100) + 2 * ScaleDesignPixels(6);
  // Rows are as high as the taller of a text line and 12 design pixels, plus padding. At a text
  // height of 13 and no scaling that is 19, so the 18 kinds take 342 and the window, with 2 pixels
  // above and below, is 346 high.
  const int32_t height = std::max(Text->Height(), ScaleDesignPixels(12)) + ScaleDesignPixels(6);
  int32_t y = 2;
  for (int32_t kind : kUnderlineKinds) {
    TPickerCell cell;
    cell.Bounds = {2, y, 2 + width, y + height};
    cell.Value = kind;
    cell.Checked = kind == current;
    Cells_.push_back(cell);
    y += height;
  }
  Extent = {width + 4, y + 2};
}

void TPickerWindow::BuildColour() {
  const int32_t swatch = ScaleDesignPixels(18), gap = ScaleDesignPixels(2);
  const int32_t width = 8 * swatch + 7 * gap;
  int32_t y = gap + 2;
  TPickerCell none;
  // This is the only colour cell with a caption, and PaintCell tells it from the swatches by that.
  none.Caption = Command_ == kHighlightCommand || Command_ == kCellShadingCommand ? "(None)" : "Auto";
  none.Bounds = {gap + 2, y, gap + 2 + width, y + Text->Height() + 6};
  none.Value = int32_t(kPaletteNoColour);
  Cells_.push_back(none);
  y = none.Bounds.Bottom + gap;
  for (size_t i = 0; i < std::size(kPaletteRgb); ++i) {
    TPickerCell cell;
    // Swatches fill row by row, eight across. With swatches of 18 and a gap of 2, entry 10 falls
    // in column 2 of row 1, at x = 4 + 2 * 20 = 44.
    const int32_t column = int32_t(i % 8), row = int32_t(i / 8);
    const int32_t x = gap + 2 + column * (swatch + gap);
    cell.Bounds = {x, y + row * (swatch + gap), x + swatch, y + row * (swatch + gap) + swatch};
    // The value is kept in the documents' byte order, so it can be painted and applied without
    // another conversion: 0xFF6600 in the table becomes 0x0066FF here.
    cell.Value = int32_t(RgbToStored(kPaletteRgb[i]));
    Cells_.push_back(cell);
  }
  // The 5 is the number of swatch rows, 40 colours at eight to a row; a longer palette needs a
  // larger figure here or its last rows are cut off.
  Extent = {width + 2 * gap + 4, y + 5 * (swatch + gap) + 2};
}

void TPickerWindow::BuildColumns() {
  // Proportioned like a portrait page, 72 design pixels on the long side.
  const int32_t high = ScaleDesignPixels(72) + Text->Height();
  const int32_t wide = std::max(ScaleDesignPixels(56), Text->Width(u"6 columns") + ScaleDesignPixels(10));
  for (int index = 0; index < 8; ++index) {
    TPickerCell cell;
    // Cells run down before across: preset 5, "4 columns", stands in the second column, second
    // row.
    const int32_t column = index / 4, row = index % 4;
    cell.Bounds = {2 + column * wide, 2 + row * high, 2 + (column + 1) * wide, 2 + (row + 1) * high};
    cell.Caption = kColumnCaptions[index];
    cell.Value = index;
    Cells_.push_back(cell);
  }
  Extent = {2 * wide + 4, 4 * high + 4};
}

TRect ButtonWorkArea(const TRect& button);

// The order of the cells matters: first the 80 grid cells, then the files, then the command row.
// OnPaint finds the first file by counting past the grid.
void TPickerWindow::BuildTable(const TRect& buttonScreen) {
  const int32_t side = ScaleDesignPixels(18);
  const int32_t top = Text->Height() + 8;
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column < kGridColumns; ++column) {
      TPickerCell cell;
      const int32_t x = 4 + column * side, y = top + row * side;
      cell.Bounds = {x, y, x + side, y + side};
      // Rows and columns are packed into one number, rows times 100 plus columns, both counted
      // from 1. The cell in the third row and fourth column holds 304; the packing needs fewer
      // than 100 columns.
      cell.Value = (row + 1) * 100 + column + 1;
      Cells_.push_back(cell);
    }
  const int32_t filesTop = top + kGridRows * side + 6;
  int32_t width = kGridColumns * side, bottom = filesTop;
  TableFiles = QuickTableFiles();
  // With no quick table files the picker is the bare grid, without a command row either.
  if (TableFiles.empty()) {
    Extent = {width + 8, bottom + 4};
    return;
  }
  // Each file shows its preview with its name in bold below, in columns as long menus are;
  // the row of "Edit Quick Tables..." (or "More...") ends the picker.
  const TSize preview = QuickTablePreviewSize();
  const TSize item{preview.Width + 4, preview.Height + ScaleDesignPixels(30) + 4};
  const int32_t commandRow = Text->Height() + ScaleDesignPixels(8);
  const TRect workArea = ButtonWorkArea(buttonScreen);
  // What is left for the files once the grid above them and the command row below them have their
  // share of the drop-down's height.
  const int32_t room = DropDownRoom(buttonScreen, workArea) - filesTop - commandRow;
  const TQuickTablesShown shown = QuickTablesThatFit(TableFiles.size(), MenuRowsInRoom(room, item.Height), workArea.Width());
  // QuickTablesThatFit never returns more files than it was given, so this can only drop files
  // from the end. The list must match the cells, because a file cell's Value is an index into it.
  TableFiles.resize(shown.Files);
  const int32_t perColumn = MenuItemsPerColumn(int32_t(TableFiles.size()), room, item.Height);
  for (size_t i = 0; i < TableFiles.size(); ++i) {
    TPickerCell cell;
    cell.Caption = QuickTableName(TableFiles[i]);
    const int32_t column = int32_t(i) / std::max(1, perColumn), row = int32_t(i) % std::max(1, perColumn);
    const int32_t x = 4 + column * item.Width, y = filesTop + row * item.Height;
    cell.Bounds = {x, y, x + item.Width, y + item.Height};
    cell.Value = int32_t(i);
    cell.IsFile = true;
    // The last of a column has no line under it.
    cell.Checked = row + 1 == perColumn || i + 1 == TableFiles.size();
    Cells_.push_back(cell);
    // The cells start at x = 4, so their right edge less 4 is a width comparable with the grid's.
    width = std::max(width, cell.Bounds.Right - 4);
    bottom = std::max(bottom, cell.Bounds.Bottom);
  }
  TPickerCell edit;
  edit.Caption = shown.More ? "More..." : "Edit Quick Tables...";
  // A non-zero Command is what marks this cell as the command row, both when painting and when
  // choosing. The caption varies but the command is the same.
  edit.Command = kEditQuickTablesCommand;
  edit.Value = -1;
  edit.Bounds = {4, bottom + 2, 4 + width, bottom + 2 + commandRow};
  Cells_.push_back(edit);
  Extent = {width + 8, edit.Bounds.Bottom + 4};
}

TQuickTablesShown QuickTablesThatFit(size_t files, int32_t rows, int32_t screenWidth) {
  // Each column is reckoned at 250 design pixels. A width of zero or less, as from an empty work
  // area, means no limit on columns.
  const size_t columnsAtMost = screenWidth > 0 ? size_t(std::max(1, screenWidth / ScaleDesignPixels(250))) : SIZE_MAX;
  const size_t perColumn = size_t(std::max(1, rows));
  const size_t items = files + 1;  // the files and "Edit Quick Tables..."
  // Rounds up to whole columns. Unscaled, on a screen 1280 wide with 5 rows, 5 columns are
  // allowed: 24 files make 25 items and all fit, while 30 files make 31 items, needing 7 columns,
  // so 24 are shown and the last place goes to "More...".
  if (columnsAtMost == SIZE_MAX || (items + perColumn - 1) / perColumn <= columnsAtMost) return {files, false};
  return {columnsAtMost * perColumn - 1, true};
}

void TPickerWindow::BuildPalette(const TRect& buttonScreen) {
  // Has to exist before the first paint, since PaintCell uses it for palette cells without testing
  // it.
  PalettePictures = std::make_unique<TPaletteMenuPictures>();
  const int32_t perColumn = MenuItemsPerColumn(FormatPalette().Count(), DropDownRoom(buttonScreen, ButtonWorkArea(buttonScreen)),
                                               PaletteMenuItemHeight());
  // Extent is passed along with the column height: this picker computes no size of its own, unlike
  // the other builders.
  for (const TPaletteMenuCell& item : ArrangePaletteMenu(perColumn, Extent)) {
    TPickerCell cell;
    cell.Bounds = item.Bounds;
    cell.Value = item.Item;
    Cells_.push_back(cell);
  }
}

std::string TPickerWindow::GridCaption() const {
  if (Kind_ != TPickerKind::Table) return {};
  // Over a file, the command row or nothing at all there is no grid size to name, so the general
  // title shows. A hot cell of 304 gives "3 x 4 Table".
  if (Hot >= Cells_.size() || Cells_[Hot].IsFile || Cells_[Hot].Command != 0) return "Insert Table";
  char text[48];
  std::snprintf(text, sizeof text, "%d x %d Table", Cells_[Hot].Value / 100, Cells_[Hot].Value % 100);
  return text;
}

size_t TPickerWindow::CellAt(TPoint p) const {
  for (size_t i = 0; i < Cells_.size(); ++i) {
    const TRect& r = Cells_[i].Bounds;
    // Right and bottom edges are excluded, so a point on the border of two touching cells belongs
    // to just one. Points in the gaps between swatches hit nothing.
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return i;
  }
  return SIZE_MAX;
}

void TPickerWindow::PaintCell(platform::TCanvas& canvas, const TPickerCell& cell, bool hot) {
  const TRect& r = cell.Bounds;
  const TColor text = 0x000000;
  switch (Kind_) {
    case TPickerKind::Underline: {
      if (hot || cell.Checked) canvas.FillRect(r, kPickerHot);
      if (cell.Checked) canvas.FrameRect(r, kPickerFrame);
      const TRect sample{r.Left + ScaleDesignPixels(6), r.Top, r.Right - ScaleDesignPixels(6), r.Bottom};
      if (cell.Value == 0 || cell.Value == 2) {
        const String caption = cell.Value == 0 ? u"(None)" : u"Words only";
        Text->Draw(canvas, sample.Left, r.Top + (r.Bottom - r.Top - Text->Height()) / 2, caption, text);
        if (cell.Value == 2) {
          const int32_t y = r.Top + (r.Bottom - r.Top + Text->Height()) / 2;
          const int32_t mid = sample.Left + Text->Width(u"Words");
          // "Words only" is underlined by hand, one line under each word, with the blank between
          // them left bare. The second line starts a blank's width after the first ends and stops
          // at the caption's end.
          canvas.FillRect({sample.Left, y, mid, y + 1}, text);
          canvas.FillRect({mid + Text->Width(u" "), y, sample.Left + Text->Width(caption), y + 1}, text);
        }
      } else {
        DrawUnderlineSample(canvas, sample, cell.Value, true, text, nullptr);
      }
      break;
    }
    case TPickerKind::Colour: {
      if (!cell.Caption.empty()) {
        canvas.FillRect(r, hot ? kPickerHot : 0xFFFFFF);
        canvas.FrameRect(r, hot ? kPickerFrame : kPickerBorder);
        const String caption = platform::Utf8ToUtf16(cell.Caption);
        Text->Draw(canvas, r.Left + (r.Right - r.Left - Text->Width(caption)) / 2, r.Top + 3, caption, text);
        break;
      }
      canvas.FillRect(r, TColor(cell.Value));
      canvas.FrameRect(r, hot ? kPickerFrame : kPickerBorder);
      // The second frame lies one pixel outside the swatch, in the gap between swatches, so
      // neighbours painted later do not cover it.
      if (hot) canvas.FrameRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, kPickerFrame);
      break;
    }
    case TPickerKind::Columns: {
      canvas.FillRect(r, hot ? kPickerHot : 0xFFFFFF);
      if (hot) canvas.FrameRect(r, kPickerFrame);
      TDoc* doc = GetCommandTargetDoc();
      // A stand-by page with equal margins, used when there is no document or section; otherwise
      // the section's own page replaces it, so the samples have the proportions of the page being
      // changed.
      TPageFormat page;
      page.PageWidth = 12240;
      page.PageHeight = 15840;
      page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 1440;
      if (doc)
        if (const TSection* s = doc->GetSectionOfParagraph(std::min(doc->Caret.Par, doc->MainParagraphCount() - 1)))
          page = s->PageFormat;
      page.TextWidth = std::max(1, page.PageWidth - page.LeftMargin - page.RightMargin);
      const TSectColumns preset = ColumnPreset(cell.Value, page.TextWidth);
      const TRect sampleRect{r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - Text->Height() - 2};
      TPageSampleStyle style;
      style.Background = hot ? kPickerHot : 0xFFFFFF;
      // The clip keeps the sample's drawing off the caption and the neighbouring cells; it must be
      // restored before the caption, which lies outside it, is drawn.
      canvas.SaveClip();
      canvas.IntersectClipRect(sampleRect);
      DrawPageSample(canvas, sampleRect, page, PageSampleKind::Frame, 0, nullptr, &preset, style);
      canvas.RestoreClip();
      const String caption = platform::Utf8ToUtf16(cell.Caption);
      Text->Draw(canvas, r.Left + (r.Right - r.Left - Text->Width(caption)) / 2, r.Bottom - Text->Height() - 1,
                 caption, text, 0, true);
      break;
    }
    case TPickerKind::Table: {
      if (cell.IsFile) {
        PaintQuickTableCell(canvas, cell, hot);
        break;
      }
      if (cell.Command != 0) {
        PaintCommandCell(canvas, cell, hot);
        break;
      }
      // Every cell up to the hot one's row and column is marked: the table that would come.
      bool marked = false;
      // Rows and columns are compared separately, because the packed numbers do not compare as
      // areas. With 304 hot, 203 is marked, but 205 is not, although it is the smaller number: its
      // column 5 lies beyond 4.
      if (Hot < Cells_.size() && !Cells_[Hot].IsFile && Cells_[Hot].Command == 0)
        marked = cell.Value / 100 <= Cells_[Hot].Value / 100 && cell.Value % 100 <= Cells_[Hot].Value % 100;
      const TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      canvas.FillRect(inner, marked ? kPickerHot : 0xFFFFFF);
      canvas.FrameRect(inner, marked ? kPickerFrame : kPickerBorder);
      break;
    }
    case TPickerKind::Palette: PalettePictures->Paint(canvas, {cell.Bounds, cell.Value}, hot); break;
    case TPickerKind::None: break;
  }
}

void TPickerWindow::PaintQuickTableCell(platform::TCanvas& canvas, const TPickerCell& cell, bool hot) {
  const TRect& r = cell.Bounds;
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect(r, theme.Window);
  if (size_t(cell.Value) < TableFiles.size()) {
    const platform::TSurface& preview = QuickTablePreview(TableFiles[size_t(cell.Value)]);
    // A preview without a surface is skipped, and the cell then shows its name alone.
    if (preview.IsAllocated())
      canvas.CopyFrom({r.Left + 2, r.Top + 2, r.Left + 2 + preview.Width(), r.Top + 2 + preview.Height()}, preview, {0, 0});
  }
  const String caption = platform::Utf8ToUtf16(cell.Caption);
  // Centres the name in the 30 design pixels that BuildTable added below the preview; the two
  // figures must change together.
  const int32_t captionTop = r.Top + 2 + QuickTablePreviewSize().Height + (ScaleDesignPixels(30) - Text->Height()) / 2;
  Text->Draw(canvas, r.Left + 4, captionTop, caption, theme.Text, r.Width() - 8, true);
  // A two-pixel frame in the highlight colour on the chosen one; a line under the others
  // that do not end their column.
  const TRect outer = r, inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  canvas.FrameRect(outer, hot ? theme.Selection : theme.Window);
  canvas.FrameRect(inner, hot ? theme.Selection : theme.Window);
  // Drawn after the frames, as the outer frame covers the same bottom row of pixels and would wipe
  // the line out.
  if (!hot && !cell.Checked) canvas.FillRect({r.Left + 2, r.Bottom - 1, r.Right - 2, r.Bottom}, kPickerBorder);
}

// The picker's text item, bold as a menu's default item, highlighted while hot.
void TPickerWindow::PaintCommandCell(platform::TCanvas& canvas, const TPickerCell& cell, bool hot) {
  const TRect& r = cell.Bounds;
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect(r, hot ? theme.Selection : theme.Window);
  const String caption = platform::Utf8ToUtf16(cell.Caption);
  Text->Draw(canvas, r.Left + ScaleDesignPixels(6), r.Top + (r.Height() - Text->Height()) / 2, caption,
             hot ? theme.SelectionText : theme.Text, 0, true);
}

void TPickerWindow::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, 0xFFFFFF);
  canvas.FrameRect({0, 0, size.Width, size.Height}, kPickerBorder);
  if (Kind_ == TPickerKind::Table) {
    const String caption = platform::Utf8ToUtf16(GridCaption());
    Text->Draw(canvas, 4, 4, caption, 0x000000, 0, true);
    if (!TableFiles.empty()) {
      // The first cell after the grid. It exists whenever TableFiles is not empty, since
      // BuildTable adds one cell for each file it keeps. The line sits in the middle of the 6
      // pixels left between grid and files.
      const int32_t y = Cells_[kGridRows * kGridColumns].Bounds.Top - 3;
      canvas.FillRect({4, y, size.Width - 4, y + 1}, kPickerBorder);
    }
  }
  for (size_t i = 0; i < Cells_.size(); ++i) PaintCell(canvas, Cells_[i], i == Hot);
}

void TPickerWindow::OnMouseMove(platform::TShiftState, TPoint point) {
  const size_t cell = CellAt(point);
  // Movement inside one cell causes no repaint. A change repaints the whole window, which the
  // table grid needs because a new hot cell alters the marking of many others.
  if (cell == Hot) return;
  Hot = cell;
  Invalidate();
}

void TPickerWindow::OnMouseLeave() {
  // The grid keeps its size while the mouse goes over the edge to the caption.
  if (Kind_ == TPickerKind::Table) return;
  Hot = SIZE_MAX;
  Invalidate();
}

void TPickerWindow::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left) return;
  // The cell under the pointer at release is the one chosen, whatever Hot says; a release outside
  // the cells leaves the picker open.
  const size_t cell = CellAt(point);
  if (cell != SIZE_MAX) Choose(cell);
}

size_t TPickerWindow::CellToward(size_t from, int dx, int dy) const {
  if (Cells_.empty()) return SIZE_MAX;
  // With no cell hot yet, Right and Down begin at the first cell, Left and Up at the last.
  if (from >= Cells_.size()) return dx < 0 || dy < 0 ? Cells_.size() - 1 : 0;
  const auto centre = [](const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };
  const TPoint here = centre(Cells_[from].Bounds);
  size_t best = SIZE_MAX;
  int64_t bestCost = INT64_MAX;
  for (size_t i = 0; i < Cells_.size(); ++i) {
    const TPoint there = centre(Cells_[i].Bounds);
    // Along the key's direction the cell must lie ahead; across it, nearer counts more.
    const int32_t ahead = dx != 0 ? (there.X - here.X) * dx : (there.Y - here.Y) * dy;
    const int32_t aside = dx != 0 ? std::abs(there.Y - here.Y) : std::abs(there.X - here.X);
    // Cells that overlap the current one across the direction (a row, a column) come first.
    const TRect& a = Cells_[from].Bounds;
    const TRect& b = Cells_[i].Bounds;
    const bool inLine = dx != 0 ? (b.Top < a.Bottom && a.Top < b.Bottom) : (b.Left < a.Right && a.Left < b.Right);
    // Also rules out the starting cell, which is 0 ahead of itself.
    if (ahead <= 0) continue;
    // The 2^40 surcharge outweighs any distance on screen, so a cell in line beats every cell out
    // of line. In a grid of 18-pixel cells, Right costs 18 for the next cell, 36 for the one
    // after, and 2^40 + 18 + 4 * 18 for the diagonal one. On equal cost the lower index stays.
    const int64_t cost = (inLine ? 0 : int64_t(1) << 40) + int64_t(ahead) + 4 * int64_t(aside);
    if (cost < bestCost) {
      bestCost = cost;
      best = i;
    }
  }
  // Up and Down go round as a menu's do; Left and Right stop at the edge.
  if (best == SIZE_MAX && dy != 0) return dy > 0 ? 0 : Cells_.size() - 1;
  return best == SIZE_MAX ? from : best;
}

bool TPickerWindow::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState, bool) {
  namespace Vk = platform::Vk;
  switch (key.Key) {
    case Vk::Escape:
      // Hidden first, so that the deactivation caused by giving the keyboard back finds no visible
      // picker to dismiss again.
      Dismiss();
      GiveKeyboardBack();
      return true;
    case Vk::Return:
    case Vk::Space:
      // With nothing hot, Enter and Space are swallowed and the picker stays open.
      if (Hot < Cells_.size()) Choose(Hot);
      return true;
    case Vk::Left: MakeHot(CellToward(Hot, -1, 0)); return true;
    case Vk::Right: MakeHot(CellToward(Hot, 1, 0)); return true;
    case Vk::Up: MakeHot(CellToward(Hot, 0, -1)); return true;
    case Vk::Down: MakeHot(CellToward(Hot, 0, 1)); return true;
    case Vk::Home: MakeHot(Cells_.empty() ? SIZE_MAX : 0); return true;
    case Vk::End: MakeHot(Cells_.empty() ? SIZE_MAX : Cells_.size() - 1); return true;
    default:
      // A popup takes every key while it shows; none reaches the document.
      return true;
  }
}

void TPickerWindow::MakeHot(size_t cell) {
  if (cell == Hot) return;
  Hot = cell;
  Invalidate();
}

// Another window taken by the user keeps the keyboard: the picker only goes.
void TPickerWindow::OnActivate(bool active) {
  if (!active && IsVisible()) Dismiss();
}

// The picker had the keyboard from the document: a choice or Esc hands it back, so typing
// goes on where it was.
void TPickerWindow::GiveKeyboardBack() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  TDoc* doc = GetCommandTargetDoc();
  TDocForm* form = dispatcher && doc ? dispatcher->FormOf(*doc) : nullptr;
  // The main window is activated before the document's form takes the focus, so the focus lands
  // inside the active window. Without a document form only the activation happens.
  if (TMainForm* main = GetMainForm()) main->Activate();
  if (form) form->SetFocus();
}

void TPickerWindow::Dismiss() {
  // Hides and nothing more: the cells and file list stay in place until the window is replaced or
  // freed.
  Hide();
  Hot = SIZE_MAX;
}

void TPickerWindow::Choose(size_t index) {
  if (index >= Cells_.size()) return;
  // The cell, file list and command are copied before the window is hidden and focus moves, so the
  // actions below do not depend on the window's own lists. The index is passed by value for a like
  // reason: Dismiss resets Hot, which the keyboard passes in.
  const TPickerCell cell = Cells_[index];
  const std::vector<String> files = TableFiles;
  const int32_t command = Command_;
  Dismiss();
  // Back to the document before the choice runs: a choice that opens a dialog takes the
  // keyboard from there, and gives it back to the document when it closes.
  GiveKeyboardBack();
  switch (Kind_) {
    case TPickerKind::Underline: {
      TVarCommandParam param;
      param.Number = cell.Value;
      ExecuteCommandWithParam(212400, param);
      RequestUIUpdate();
      break;
    }
    // The cast brings back the unsigned colour that the cell stored as a signed number, including
    // the value for no colour.
    case TPickerKind::Colour: ApplyPaletteColour(command, uint32_t(cell.Value)); break;
    case TPickerKind::Columns: ApplyColumnPreset(cell.Value); break;
    case TPickerKind::Table:
      if (cell.Command != 0) {
        ExecuteCommand(cell.Command);
      } else if (cell.IsFile) {
        // An index outside the copied list inserts nothing.
        if (size_t(cell.Value) < files.size()) InsertQuickTable(files[size_t(cell.Value)]);
      } else {
        InsertGridTable(cell.Value / 100, cell.Value % 100);
      }
      break;
    case TPickerKind::Palette: UsePaletteItem(GetCommandTargetDoc(), cell.Value); break;
    case TPickerKind::None: break;
  }
}

// The work area of the monitor that shows the button; empty without a desktop.
TRect ButtonWorkArea(const TRect& button) {
  const std::vector<platform::TMonitor> monitors = platform::Monitors();
  const int32_t index = MonitorIndexFromRect(monitors, button);
  // An empty rectangle stands for "no limits known"; PlaceDropDown then leaves the picker directly
  // below the button.
  return index < 0 ? TRect{} : monitors[size_t(index)].WorkArea;
}

TPoint PlaceDropDown(const TRect& button, TSize size, const TRect& workArea) {
  TPoint at{button.Left, button.Bottom};
  if (workArea.Right <= workArea.Left || workArea.Bottom <= workArea.Top) return at;
  // Moves the picker left until it ends at the work area's edge: with the button at 1200, a width
  // of 166 and an edge at 1280, it goes to 1114. A picker wider than the area starts at the area's
  // left edge.
  if (at.X + size.Width > workArea.Right) at.X = std::max(workArea.Left, workArea.Right - size.Width);
  // If it would run past the bottom, it opens upwards instead, its lower edge on the button's top:
  // for a button from 676 to 700, a height of 140 and a bottom at 800, it starts at 536.
  if (at.Y + size.Height > workArea.Bottom) at.Y = button.Top - size.Height;
  return at;
}

// The result says whether the click is dealt with, not whether a window opened: an empty palette
// returns true, which also keeps the caller from showing a menu.
bool OpenPicker(int32_t command, const TRect& buttonScreen) {
  if (PickerKindOf(command) == TPickerKind::None) return false;
  // The previous picker goes before anything else is decided, so it does not linger when an empty
  // palette opens nothing.
  if (gPicker) gPicker->Dismiss();
  // An empty palette has nothing to drop down.
  if (PickerKindOf(command) == TPickerKind::Palette && FormatPalette().Count() == 0) return true;
  gPicker = std::make_unique<TPickerWindow>(command, buttonScreen);
  // The size is known only now, after the constructor has built the cells, so the window is placed
  // before it is first shown.
  const TSize size = gPicker->ClientSize();
  const TPoint screenPoint = PlaceDropDown(buttonScreen, size, ButtonWorkArea(buttonScreen));
  gPicker->SetBounds({screenPoint.X, screenPoint.Y, screenPoint.X + size.Width, screenPoint.Y + size.Height});
  gPicker->Show();
  // The arrows, Enter and Esc are the picker's while it shows: it takes the keyboard as a
  // window the user clicked on does, or the keys would go on to the document.
  gPicker->Activate();
  gPicker->SetFocus();
  return true;
}

// A dismissed picker still exists in gPicker, so visibility, not existence, decides whether one
// counts as open.
TPickerWindow* OpenPickerWindow() { return gPicker && gPicker->IsVisible() ? gPicker.get() : nullptr; }

void FreePickers() { gPicker.reset(); }

}  // namespace qlx
