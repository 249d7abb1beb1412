// Where the items of a toolbar stand: buttons, split buttons with their arrow parts,
// separators, row breaks and combo boxes laid out in rows for a width and a row limit, and
// where the items that do not fit begin (they go to the overflow window).
#pragma once

#include "platform/Types.h"
#include "ui/shell/ToolbarSettings.h"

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
