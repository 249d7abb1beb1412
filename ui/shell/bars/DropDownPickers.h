// The drop-downs of toolbar buttons that show pictures rather than captions: the underline
// kinds with their sample lines, the colour palette of the colour buttons, the column
// presets on miniature pages, the table grid that picks rows by columns above the quick
// tables, and the Format Palette's formats drawn as samples. Each is a small pop-up window
// that closes when a cell is chosen, Esc is pressed or the focus leaves it; while it has the
// keyboard the arrows move among its cells as in a popup menu and Enter or Space chooses.
#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TControlText;
class TPaletteMenuPictures;

enum class TPickerKind : uint8_t { None, Underline, Colour, Columns, Table, Palette };
TPickerKind PickerKindOf(int32_t command);

// The colour value that means "no colour" (highlight, shading) or "automatic" (text).
inline constexpr uint32_t kPaletteNoColour = 0xFF000000u;

// One choice of a picker: where it sits, what it says and the value it applies.
struct TPickerCell {
  TRect Bounds;
  std::string Caption;
  int32_t Value = 0;  // for a Format Palette format: its item
  bool Checked = false;
  bool IsFile = false;  // a quick-table file: Value indexes the file list; Checked: it ends its column
  int32_t Command = 0;  // a text item that runs this command ("Edit Quick Tables...", "More...")
};

// How many of the quick tables the table picker shows, and whether "More..." ends them
// rather than "Edit Quick Tables...": the files and that item go in columns of `rows`, at
// most as many columns as the screen width holds previews (250 design pixels each); when
// they need more, the trailing files make way until they and "More..." fill those columns.
// A screen width of 0 (no desktop) sets no limit.
struct TQuickTablesShown {
  size_t Files = 0;
  bool More = false;
};
TQuickTablesShown QuickTablesThatFit(size_t files, int32_t rows, int32_t screenWidth);

class TPickerWindow final : public platform::TWindow {
 public:
  // The button (screen rectangle) bounds the rows of pickers that arrange theirs in columns.
  explicit TPickerWindow(int32_t command, const TRect& buttonScreen = {});
  ~TPickerWindow() override;

  int32_t Command() const { return Command_; }
  TPickerKind Kind() const { return Kind_; }
  const std::vector<TPickerCell>& Cells() const { return Cells_; }
  size_t HotCell() const { return Hot; }
  // The table grid's caption for the hot cell ("3 x 4 Table"); empty elsewhere.
  std::string GridCaption() const;
  // Closes the picker and applies the cell's value.
  void Choose(size_t cell);
  void Dismiss();

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
  void OnActivate(bool active) override;

 private:
  int32_t Command_;
  TPickerKind Kind_;
  std::vector<TPickerCell> Cells_;
  std::vector<String> TableFiles;
  size_t Hot = SIZE_MAX;
  TSize Extent{};
  std::unique_ptr<TControlText> Text;
  std::unique_ptr<TPaletteMenuPictures> PalettePictures;
  void BuildUnderline();
  void BuildColour();
  void BuildColumns();
  void BuildTable(const TRect& buttonScreen);
  void BuildPalette(const TRect& buttonScreen);
  void PaintCell(platform::TCanvas& canvas, const TPickerCell& cell, bool hot);
  void PaintQuickTableCell(platform::TCanvas& canvas, const TPickerCell& cell, bool hot);
  void PaintCommandCell(platform::TCanvas& canvas, const TPickerCell& cell, bool hot);
  size_t CellAt(TPoint point) const;
  // The cell an arrow key leads to from `from` (dx, dy one of -1, 0, 1): the nearest one
  // ahead, preferring those in the same row or column; from no cell, the first (Down,
  // Right) or the last (Up, Left).
  size_t CellToward(size_t from, int dx, int dy) const;
  void MakeHot(size_t cell);
  void GiveKeyboardBack();
};

// Opens the picker of the command under the button (screen rectangle), placed by
// PlaceDropDown; false when the command has none (or nothing to show: an empty Format
// Palette). An open picker of another command closes
// first.
bool OpenPicker(int32_t command, const TRect& buttonScreen);
// Where a drop-down window of the size goes for a button: its left at the button's left and
// its top at the button's bottom; moved left where it would pass the work area's right edge,
// and above the button where it would pass the work area's bottom. An empty work area (no
// desktop) leaves it under the button.
TPoint PlaceDropDown(const TRect& button, TSize size, const TRect& workArea);
// The picker that shows now; null when none does.
TPickerWindow* OpenPickerWindow();
void FreePickers();

// The preset column layouts of the columns picker (index 0-7: 1, 3, 5 columns, Left, 2, 4,
// 6 columns, Right) for a text width in twips.
struct TSectColumns;
TSectColumns ColumnPreset(int index, int32_t textWidth);
// What a colour picked for the command does (highlight, font colour, underline colour or
// cell shading), in Format Brush mode to the brush.
void ApplyPaletteColour(int32_t command, uint32_t colour);

}  // namespace qlx
