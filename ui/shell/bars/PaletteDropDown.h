// The drop-down of the Format Brush button: one item per Format Palette format, in palette
// order, each measured and drawn by the palette (hot key shown, red frames on the format the
// Format Brush carries), arranged in columns as long menus are. Choosing an item formats the
// selection as one step, or, in Format Brush mode or without a selection, loads the brush.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx::platform {
class TCanvas;
class TSurface;
}  // namespace qlx::platform

namespace qlx {

// How many items each column of a long drop-down holds: as many rows as fit in the room
// beside the opening button (less 6 design pixels), at most 12 and at least 1; the columns
// that takes share the items evenly, the last one taking what is left.
int32_t MenuItemsPerColumn(int32_t count, int32_t room, int32_t itemHeight);
// The rows a column of a long drop-down may have in that room: at most 12, at least 1.
int32_t MenuRowsInRoom(int32_t room, int32_t itemHeight);

// The room a drop-down has for its rows: the larger of the space from the button's bottom
// to the work area's bottom and from the work area's top to the button's top. An empty work
// area (no desktop) leaves the room unbounded.
int32_t DropDownRoom(const TRect& buttonScreen, const TRect& workArea);

// The height of one palette item in the drop-down: the palette panel's row height, so a
// sample shows as the panel shows it.
int32_t PaletteMenuItemHeight();

struct TPaletteMenuCell {
  TRect Bounds;
  int32_t Item = 0;  // the palette item
};

// The cells of the palette's items, in columns of `perColumn` rows from (2, 2): a column as
// wide as the widest measure of its items (each clamped to 50-300 design pixels) plus the
// room menus leave for a check mark. `extent` gets the size the cells need, a 2-pixel border
// included.
std::vector<TPaletteMenuCell> ArrangePaletteMenu(int32_t perColumn, TSize& extent);

// The pictures of the drop-down's items, drawn by the palette and kept until the brush's
// format or the hovered item changes what one shows.
class TPaletteMenuPictures {
 public:
  TPaletteMenuPictures();
  ~TPaletteMenuPictures();
  void Paint(platform::TCanvas& canvas, const TPaletteMenuCell& cell, bool hot);

 private:
  struct TPicture;
  std::vector<std::unique_ptr<TPicture>> Pictures;
};

}  // namespace qlx
