// Where the items of a toolbar stand: buttons, split buttons with their arrow parts,
// separators, row breaks and combo boxes laid out in rows for a width and a row limit, and
// where the items that do not fit begin (they go to the overflow window).
#pragma once

#include "platform/Types.h"
#include "ui/shell/bars/ToolbarSettings.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

namespace BarBuildFlag {
inline constexpr uint32_t NoResize = 1;
inline constexpr uint32_t Palette = 2;
inline constexpr uint32_t NoTopMargin = 4;
}  // namespace BarBuildFlag
inline constexpr int kUnlimitedRows = 0x7FFFFFFF;

// The edges of a toolbar that carry a border line. The band gives each bar the lines of its
// place: side by side at the top the bars share their left and right lines; one below
// another at a side they share their top and bottom lines; a band floating in auto-hide mode
// closes with a line below.
namespace BarBorder {
inline constexpr uint8_t Left = 1, Right = 2, Top = 4, Bottom = 8;
}
// Where the band stands: as GetToolbarPosition counts (0 top, 1 left, 2 right).
uint8_t ToolbarBorderSides(int toolbar, int bandPosition, bool autoHide, uint32_t shownToolbars);
// The left, right and top lines move the items; a bar whose change leaves them alone keeps
// its items and is only placed and painted again.
inline bool BorderChangeMovesItems(uint8_t before, uint8_t after) {
  constexpr uint8_t kItemLines = BarBorder::Left | BarBorder::Right | BarBorder::Top;
  return ((before ^ after) & kItemLines) != 0;
}

struct TBarItem {
  int32_t Command = 0;
  size_t ListIndex = 0;
  TRect Bounds;        // the button (main part), separator, row break or combo box
  TRect Arrow;         // the drop-down part of a split button; empty otherwise
  bool Combo = false;
};

struct TBarLayoutParams {
  int RowLimit = 1;
  int32_t Width = 0;
  uint32_t Flags = 0;
  bool CanOverflow = true;
  bool IsExtension = false;
  bool InBand = true;
  bool AtSide = false;
  bool AutoHideBand = false;
  std::function<int32_t(int32_t comboId)> ComboWidth;
  // The width a button needs for its caption when it has no picture to show; 0 (or no
  // function) for a square button with its picture. Such a button takes at most a quarter of
  // the bar's width: a longer caption is cut to fit.
  std::function<int32_t(int32_t command)> CaptionWidth;
};

struct TBarLayout {
  std::vector<TBarItem> Items;
  size_t Next = 0;     // the list index from which items did not fit (the list's size: all did)
  int RowsUsed = 0;
  int32_t Height = 0;  // the bar's height for the rows (unchanged with NoResize: 0)
};

TBarLayout LayoutCommandBar(const std::vector<int32_t>& list, size_t start, const TBarLayoutParams& params,
                            const TCommandBarMetrics& metrics);

}  // namespace qlx
