/*
 * Works out the column layout of the Format Palette drop-down and paints its items from cached
 * pictures. DropDownRoom yields the height that MenuItemsPerColumn turns into rows per column;
 * ArrangePaletteMenu makes the cells from that number, and TPaletteMenuPictures paints one cell at
 * a time. Measures and drawing come from the shared FormatPalette().
 */
#include "ui/shell/bars/PaletteDropDown.h"

#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/SystemMetrics.h"
#include "ui/dialogs/format/FormatPalette.h"

#include <algorithm>
#include <climits>

namespace qlx {
namespace {

constexpr int32_t kMenuRowsAtMost = 12;
constexpr int32_t kPaletteMenuNarrowest = 50, kPaletteMenuWidest = 300;  // design pixels
constexpr int32_t kPaletteMenuBorder = 2;

bool PaletteMenuBrushOn() { return MouseToolState().Tool == TMouseTool::FormatBrush; }

}  // namespace

int32_t MenuRowsInRoom(int32_t room, int32_t itemHeight) {
  // With unscaled pixels, a room of 200 and items 25 high give 194 / 25 = 7 rows. The inner max
  // guards against division by zero, the outer one gives a row even where none fits.
  return std::max(1, std::min(kMenuRowsAtMost, (room - ScaleDesignPixels(6)) / std::max(1, itemHeight)));
}

int32_t MenuItemsPerColumn(int32_t count, int32_t room, int32_t itemHeight) {
  if (count <= 0) return 1;
  const int32_t rows = MenuRowsInRoom(room, itemHeight);
  // Both divisions round up. With 25 items and 12 rows allowed this makes 3 columns of at most 9,
  // filled 9, 9 and 7 rather than 12, 12 and 1.
  const int32_t columns = (count + rows - 1) / rows;
  return (count + columns - 1) / columns;
}

int32_t DropDownRoom(const TRect& buttonScreen, const TRect& workArea) {
  // Half of the maximum leaves headroom for callers that add to the result.
  if (workArea.Right <= workArea.Left || workArea.Bottom <= workArea.Top) return INT32_MAX / 2;
  return std::max(workArea.Bottom - buttonScreen.Bottom, buttonScreen.Top - workArea.Top);
}

int32_t PaletteMenuItemHeight() { return ScaleDesignPixels(kPaletteItemDesignHeight); }

std::vector<TPaletteMenuCell> ArrangePaletteMenu(int32_t perColumn, TSize& extent) {
  TFormatPalette& palette = FormatPalette();
  const int32_t count = palette.Count();
  const int32_t height = PaletteMenuItemHeight();
  // A step of zero or less would keep the loop below from advancing.
  perColumn = std::max(1, perColumn);
  std::vector<TPaletteMenuCell> cells;
  int32_t left = kPaletteMenuBorder, bottom = kPaletteMenuBorder;
  for (int32_t first = 0; first < count; first += perColumn) {
    const int32_t last = std::min(count, first + perColumn);
    int32_t width = 0;
    for (int32_t k = first; k < last; ++k)
      width = std::max(width, std::clamp(palette.MeasureItem(k, true), ScaleDesignPixels(kPaletteMenuNarrowest),
                                         ScaleDesignPixels(kPaletteMenuWidest)));
    // Menus give an item the room of a check mark beyond its measure; here it keeps the
    // sample's end clear of the clip 3 pixels inside the item.
    width += platform::GetSystemMetric(platform::TSystemMetric::MenuCheckSize);
    for (int32_t k = first; k < last; ++k) {
      const int32_t top = kPaletteMenuBorder + (k - first) * height;
      cells.push_back({{left, top, left + width, top + height}, k});
      // Columns before the last are full, so the first one sets the height. An empty palette
      // leaves an extent of 4 by 4, the borders alone.
      bottom = std::max(bottom, top + height);
    }
    left += width;
  }
  extent = {left + kPaletteMenuBorder, bottom + kPaletteMenuBorder};
  return cells;
}

// One item's finished picture with the look it was drawn in, which Paint compares to decide on a
// redraw.
struct TPaletteMenuPictures::TPicture {
  platform::TSurface Surface;
  TPaletteItemLook Look;
};

TPaletteMenuPictures::TPaletteMenuPictures() = default;
TPaletteMenuPictures::~TPaletteMenuPictures() = default;

void TPaletteMenuPictures::Paint(platform::TCanvas& canvas, const TPaletteMenuCell& cell, bool hot) {
  TFormatPalette& palette = FormatPalette();
  if (!palette.Item(cell.Item)) return;
  TPaletteItemLook look;
  look.Inset = 1;
  look.ShowHotKey = true;
  // Matching formats are framed only while the Format Brush is the active tool.
  look.RedFrames = PaletteMenuBrushOn() && palette.MatchesFormatClipboards(cell.Item);
  look.BlueFrame = hot;
  while (Pictures.size() <= size_t(cell.Item)) Pictures.push_back(std::make_unique<TPicture>());
  TPicture& picture = *Pictures[size_t(cell.Item)];
  const TRect& r = cell.Bounds;
  // Only the size and the two frames are compared, as the inset and hot key setting are constant
  // here. The palette's formats must therefore stay unchanged while an instance is in use.
  if (!picture.Surface.IsAllocated() || picture.Surface.Width() != r.Width() || picture.Surface.Height() != r.Height() ||
      picture.Look.RedFrames != look.RedFrames || picture.Look.BlueFrame != look.BlueFrame) {
    // If allocation fails the item is left unpainted, and a later Paint tries again.
    if (!picture.Surface.Allocate(r.Width(), r.Height())) return;
    palette.DrawItem(picture.Surface, cell.Item, look);
    picture.Look = look;
  }
  canvas.CopyFrom(r, picture.Surface, {0, 0});
}

}  // namespace qlx
