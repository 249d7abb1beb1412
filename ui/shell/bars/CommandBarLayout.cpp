/*
 * Turns a toolbar's command list into positioned items, row by row, and works out which edges of a
 * bar carry a border line. LayoutCommandBar walks the list once from a start index, keeping a pen
 * position and a row number, and stops at the first item that has no place left. The index it
 * stops on is handed back, so another call can lay out the remainder from there. Nothing is kept
 * between calls.
 */
#include "ui/shell/bars/CommandBarLayout.h"

#include "ui/shell/bars/ToolbarManager.h"

#include <algorithm>

namespace qlx {

uint8_t ToolbarBorderSides(int toolbar, int bandPosition, bool autoHide, uint32_t shownToolbars) {
  using namespace BarBorder;
  if (bandPosition == 0) return Left | Right | (autoHide ? Bottom : 0);
  // At a side the outer edge is the window's: the line is on the inner one.
  uint8_t sides = Top | Bottom | (bandPosition == 1 ? Right : Left);
  // The Help toolbar ends the column unless the document-bar toolbar shows below it.
  if (toolbar == kHelpToolbar && !(shownToolbars & (1u << kDocumentBarToolbar))) sides &= uint8_t(~Bottom);
  return sides;
}

TBarLayout LayoutCommandBar(const std::vector<int32_t>& list, size_t start, const TBarLayoutParams& p,
                            const TCommandBarMetrics& m) {
  TBarLayout layout;
  const bool palette = p.Flags & BarBuildFlag::Palette;
  const int32_t margin = (p.Flags & BarBuildFlag::NoTopMargin) ? 0 : m.LinePixels;
  const int32_t rowTop = (p.Flags & BarBuildFlag::NoTopMargin)
                             ? m.GapPixels
                             : (p.AtSide ? m.LinePixels : 0) + (p.IsExtension && !p.AtSide ? 0 : m.GapPixels);
  // A bar with one row and no overflow has nowhere else to put an item, so its items run on past
  // the width instead of being left out.
  const bool oneRowFixed = !p.CanOverflow && !p.IsExtension && p.RowLimit == 1;
  int32_t x = margin;
  int row = 0;
  bool breakPending = false;
  size_t i = start;
  for (; i < list.size(); ++i) {
    const int32_t id = list[i];
    if (id == 0) break;
    // -2 starts a new row without producing an item of its own.
    if (id == -2) {
      ++row;
      x = margin;
      continue;
    }
    const bool split = !palette && IsSplitButton(id);
    const bool combo = IsToolbarCombo(id);
    const bool button = !combo && id != kToolbarSeparator && id != kToolbarRowBreak;
    int32_t face = m.ButtonPixels;
    if (button && p.CaptionWidth) {
      face = std::max(face, p.CaptionWidth(id));
      // Four captions share a row, so that a bar of captions stays a row or two high; the
      // hint shows the whole name.
      const int32_t room = (p.Width - 2 * margin) / 4 - 2 * m.GapPixels - (split ? m.NarrowPixels : 0);
      if (p.Width > 0) face = std::max(m.ButtonPixels, std::min(face, room));
    }
    int32_t w = id == kToolbarSeparator ? m.NarrowPixels
                : combo                 ? (p.ComboWidth ? p.ComboWidth(id) : DefaultComboWidth(id, 1, true))
                                        : face + (split ? m.NarrowPixels : 0);
    w += 2 * m.GapPixels;
    // The first item of a row is accepted even when it is wider than the bar; otherwise no row
    // could ever take it.
    bool fits = !breakPending && (x == margin || x + w <= p.Width - margin || oneRowFixed ||
                                  (p.InBand && id == kToolbarRowBreak));
    if (!fits) {
      if (row < p.RowLimit - 1) {
        ++row;
        x = margin;
        breakPending = false;
        fits = true;
      } else {
        break;
      }
    }
    TBarItem item;
    item.Command = id;
    item.ListIndex = i;
    item.Combo = combo;
    const int32_t top = (m.ButtonPixels + m.GapPixels) * row + rowTop;
    const int32_t left = x + m.GapPixels;
    const int32_t width = w - 2 * m.GapPixels;
    if (split) {
      item.Bounds = {left, top, left + face, top + m.ButtonPixels};
      item.Arrow = {left + face, top, left + face + m.NarrowPixels, top + m.ButtonPixels};
    } else {
      item.Bounds = {left, top, left + width, top + m.ButtonPixels};
    }
    layout.Items.push_back(item);
    // Each width counts a gap on both sides but the pen moves on by one gap less, so neighbours
    // share it: with 22-pixel buttons and a gap of 2, w is 26 and the left edges stand 24 apart.
    x += w - m.GapPixels;
    // A row break ends its row: what follows starts the next row, or overflows from the last.
    if (id == kToolbarRowBreak) breakPending = true;
  }
  layout.Next = i;
  layout.RowsUsed = row + (i > start ? 1 : 0);
  if (!(p.Flags & BarBuildFlag::NoResize)) {
    // Extensions and bars without a row limit are as high as the rows they use; the others keep
    // the height of RowLimit rows even when fewer are filled. With buttons of 22 and a gap of 2,
    // two rows of a plain bar at the top take 48, plus 2 for the closing gap.
    const int rows = p.IsExtension || p.RowLimit == kUnlimitedRows ? layout.RowsUsed : p.RowLimit;
    int32_t height = rows * (m.ButtonPixels + m.GapPixels);
    if (p.Flags & BarBuildFlag::NoTopMargin) {
      height += m.GapPixels;
    } else if (rows > 0) {
      if (p.AtSide) {
        height += 2 * m.LinePixels + m.GapPixels;
      } else {
        if (!p.IsExtension) height += m.GapPixels;
        if (p.IsExtension || p.AutoHideBand) height += m.LinePixels;
      }
    }
    layout.Height = height;
  }
  return layout;
}

}  // namespace qlx
