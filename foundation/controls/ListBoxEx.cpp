/*
 * Keeps a scrolling list of one or more columns without a window: the items, the current one, the
 * first one shown and a scroll bar. Positions are held as item indexes, with the first shown item
 * kept at the start of a row, while the bar counts in rows. Mouse, key and wheel input ends in one
 * of two setters, for the current item and for the top item, which clamp, refresh the bar and ask
 * the owner to repaint through callbacks. Whoever changes the item count or the size also has to
 * refresh the bar, because hit testing and item rectangles depend on whether it shows.
 */
#include "foundation/controls/ListBoxEx.h"

#include "foundation/colors/ColorManager.h"

#include <algorithm>

namespace qlx {

using platform::TShiftState;
using platform::TVirtualKey;
namespace Vk = platform::Vk;

// Only full rows count: a height of 100 with rows of 18 holds 5, so 6 items overflow and 5 do not.
// A row height of zero or less reports no overflow instead of dividing by it.
bool ListBoxItemsOverflow(int32_t height, int32_t itemHeight, int32_t count) {
  return itemHeight > 0 && height / itemHeight < count;
}

// The row height is raised to at least 1 because it is used as a divisor throughout.
TListBoxEx::TListBoxEx(int32_t itemHeight, int32_t scrollBarWidth)
    : FItemHeight(std::max(itemHeight, 1)), FBar(true, scrollBarWidth) {
  FBar.OnScroll = [this] {
    // The bar moves the list: its position is the top row. Its range ends one position past
    // the last full page (the thumb measures the items), so the top row is clamped here.
    const int32_t row = std::clamp(FBar.Position(), 0, std::max(0, RowCount() - VisibleRows()));
    // With 20 rows and 6 visible the top row stops at 14. A bar position of 15 is clamped to that
    // and then written back to the bar, so thumb and rows agree.
    FTopIndex = row * FColumns;
    if (row != FBar.Position()) UpdateScrollBar();
    Invalidate();
  };
  FBar.OnInvalidate = [this] { Invalidate(); };
  FBar.OnCapture = [this](bool capture) {
    if (OnCapture) OnCapture(capture);
  };
  FBar.OnRepeatTimer = [this](bool run) {
    if (OnRepeatTimer) OnRepeatTimer(run);
  };
}

void TListBoxEx::Invalidate() const {
  if (OnInvalidate) OnInvalidate();
}

void TListBoxEx::SetSize(TSize size) {
  FSize = size;
  // A taller list may have to scroll back: 20 rows with 6 visible can start at row 14, but with 8
  // visible only at row 12. The bar is refreshed separately since SetTopIndex returns early when
  // the top stays put.
  SetTopIndex(FTopIndex);
  UpdateScrollBar();
  Invalidate();
}

// Counts full rows only; a row cut at the bottom edge is not included, though Paint draws it.
int32_t TListBoxEx::VisibleRows() const { return std::max(0, Inner().Height()) / FItemHeight; }

void TListBoxEx::SetColumns(int32_t count, int32_t width) {
  count = std::max(1, count);
  if (count == FColumns && width == FColumnWidth) return;
  FColumns = count;
  FColumnWidth = std::max(0, width);
  // The old top item may lie in mid-row under the new column count, so the top moves to the start
  // of its row: item 10 with 4 columns gives 8.
  FTopIndex = RowOf(FTopIndex) * FColumns;
  SetTopIndex(FTopIndex);
  UpdateScrollBar();
  Invalidate();
}

// Resets the selection and the scroll position but does not call OnChange; callers that care have
// to act themselves.
void TListBoxEx::SetItems(std::vector<TListItem> items) {
  FItems = std::move(items);
  FItemIndex = -1;
  FTopIndex = 0;
  UpdateScrollBar();
  Invalidate();
}

void TListBoxEx::AddItem(TListItem item) {
  FItems.push_back(std::move(item));
  UpdateScrollBar();
  Invalidate();
}

void TListBoxEx::DeleteItem(int32_t index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
  // The current index is pulled back only when it falls past the end: deleting the last of 5 items
  // while it is current gives 3, deleting the only item gives -1. OnChange is not called.
  if (FItemIndex >= Count()) FItemIndex = Count() - 1;
  SetTopIndex(FTopIndex);
  UpdateScrollBar();
  Invalidate();
}

void TListBoxEx::SetItem(int32_t index, TListItem item) {
  if (index < 0 || index >= Count()) return;
  FItems[size_t(index)] = std::move(item);
  Invalidate();
}

void TListBoxEx::SetItemText(int32_t index, String text) {
  if (index < 0 || index >= Count()) return;
  FItems[size_t(index)].Text = std::move(text);
  const int32_t row = RowOf(index) - RowOf(FTopIndex);
  // Items scrolled out of view need no repaint. A row equal to VisibleRows() passes, because it
  // may be the partly shown one at the bottom.
  if (row < 0 || row > VisibleRows()) return;
  if (OnInvalidateRect) OnInvalidateRect(ItemRect(index));
  else Invalidate();
}

// Accepts any index and snaps it to the start of its row, no further than the last full page. With
// 30 items in 3 columns and 4 visible rows the last top row is 6, so index 25 (row 8) gives a top
// item of 18.
void TListBoxEx::SetTopIndex(int32_t index) {
  const int32_t last = std::max(0, RowCount() - VisibleRows());
  index = std::clamp(index < 0 ? 0 : RowOf(index), 0, last) * FColumns;
  if (index == FTopIndex) return;
  FTopIndex = index;
  UpdateScrollBar();
  Invalidate();
}

void TListBoxEx::SetItemIndex(int32_t index) {
  if (index < -1 || index >= Count()) index = -1;
  // Scrolling comes before the test for an unchanged index, so choosing the current item again
  // still brings it into view. The list moves just far enough: with 5 rows shown from row 0, row 7
  // makes row 3 the top.
  if (index >= 0) {
    const int32_t rows = std::max(1, VisibleRows());
    const int32_t row = RowOf(index), top = RowOf(FTopIndex);
    if (row < top) SetTopIndex(row * FColumns);
    else if (row >= top + rows) SetTopIndex((row - rows + 1) * FColumns);
  }
  if (index == FItemIndex) return;
  FItemIndex = index;
  Invalidate();
  // Called last, so a handler already sees the new current item and scroll position.
  if (OnChange) OnChange();
}

// Yields a rectangle even while the bar is hidden, so callers test FBarShown first.
TRect TListBoxEx::ScrollBarRect() const {
  const TRect inner = Inner();
  return {inner.Right - FBar.ButtonSize(), inner.Top, inner.Right, inner.Bottom};
}

int32_t TListBoxEx::ItemAtPoint(TPoint point) const {
  const TRect inner = Inner();
  // The bar lies inside the inner area, so it is excluded explicitly, and only while it shows.
  if (!inner.Contains(point) || (FBarShown && ScrollBarRect().Contains(point))) return -1;
  const int32_t row = RowOf(FTopIndex) + (point.Y - inner.Top) / FItemHeight;
  int32_t column = 0;
  if (FColumns > 1) {
    column = FColumnWidth > 0 ? (point.X - inner.Left) / FColumnWidth : 0;
    // Space right of the last column belongs to no item: with 2 columns of 50 pixels, offset 120
    // gives column 2.
    if (column >= FColumns) return -1;
  }
  const int32_t index = row * FColumns + column;
  return index < Count() ? index : -1;
}

// Also works for items outside the view, whose rectangles then lie above or below the inner area.
// A single column reaches to the bar or the inner edge.
TRect TListBoxEx::ItemRect(int32_t index) const {
  const TRect inner = Inner();
  const int32_t top = inner.Top + (RowOf(index) - RowOf(FTopIndex)) * FItemHeight;
  if (FColumns > 1) {
    const int32_t left = inner.Left + (index % FColumns) * FColumnWidth;
    return {left, top, left + FColumnWidth, top + FItemHeight};
  }
  const int32_t right = FBarShown ? ScrollBarRect().Left : inner.Right;
  return {inner.Left, top, right, top + FItemHeight};
}

void TListBoxEx::UpdateScrollBar() {
  // With more items than rows the bar takes the range; otherwise it is hidden.
  const int32_t rows = VisibleRows();
  // A list too low for one full row gets no bar, however many items it has.
  FBarShown = RowCount() > rows && rows > 0;
  if (!FBarShown) return;
  FBar.SetRange(0, RowCount(), rows, RowOf(FTopIndex));
  // One row less than a page, so that a row of the old page stays in sight.
  FBar.LargeChange = std::max(1, rows - 1);
  const TRect r = ScrollBarRect();
  FBar.SetSize({r.Width(), r.Height()});
}

bool TListBoxEx::KeyDown(TVirtualKey key, TShiftState) {
  // Reports the key as unused, so the owner can offer it elsewhere.
  if (Count() == 0) return false;
  const int32_t rows = std::max(1, VisibleRows());
  const int32_t current = FItemIndex;
  // A page and a row in items.
  const int32_t step = FColumns, page = (rows - 1) * FColumns;
  int32_t target;
  // Targets may leave the list, as the clamp below brings them back: Up from item 2 in 3 columns
  // gives -1 and so item 0. Left and Right are refused in a single column, leaving them to the
  // owner.
  switch (key) {
    case Vk::Up: target = current < 0 ? 0 : current - step; break;
    case Vk::Down: target = current < 0 ? 0 : current + step; break;
    case Vk::Left:
      if (FColumns == 1) return false;
      target = current - 1;
      break;
    case Vk::Right:
      if (FColumns == 1) return false;
      target = current + 1;
      break;
    case Vk::Prior: target = current - page; break;
    case Vk::Next: target = current < 0 ? page : current + page; break;
    case Vk::Home: target = 0; break;
    case Vk::End: target = Count() - 1; break;
    default: return false;
  }
  SetItemIndex(std::clamp(target, 0, Count() - 1));
  // The key counts as used even when the current item was already at the end and nothing moved.
  return true;
}

void TListBoxEx::MouseDown(TPoint point, TShiftState) {
  if (FBarShown && ScrollBarRect().Contains(point)) {
    const TRect r = ScrollBarRect();
    // Remembers that the press began on the bar, so MouseMove and MouseUp keep going to it when
    // the pointer leaves it. The bar works in its own coordinates, hence the subtraction.
    FBarHasMouse = true;
    FBar.MouseDown({point.X - r.Left, point.Y - r.Top});
    return;
  }
  const int32_t index = ItemAtPoint(point);
  // A press on empty space keeps the current item.
  if (index >= 0) SetItemIndex(index);
}

void TListBoxEx::MouseMove(TPoint point) {
  const TRect r = ScrollBarRect();
  if (FBarShown && (FBarHasMouse || r.Contains(point))) FBar.MouseMove({point.X - r.Left, point.Y - r.Top});
  else if (FBarShown) FBar.MouseLeave();
}

void TListBoxEx::MouseUp(TPoint point) {
  if (!FBarHasMouse) return;
  FBarHasMouse = false;
  const TRect r = ScrollBarRect();
  FBar.MouseUp({point.X - r.Left, point.Y - r.Top});
}

void TListBoxEx::MouseLeave() { FBar.MouseLeave(); }

bool TListBoxEx::DoubleClick(TPoint point) {
  const int32_t index = ItemAtPoint(point);
  if (index < 0) return false;
  // If the first click already made this item current, nothing changes here and OnChange stays
  // silent.
  SetItemIndex(index);
  return true;
}

void TListBoxEx::Wheel(int32_t delta, int32_t linesPerNotch) {
  const int32_t notches = delta / 120;
  // A negative line count means a page less one row per notch. Otherwise a delta of -240 at 3
  // lines moves the top 6 rows down, within the limits SetTopIndex sets.
  const int32_t lines = linesPerNotch < 0 ? std::max(1, VisibleRows() - 1) : std::max(1, linesPerNotch);
  SetTopIndex(FTopIndex - notches * lines * FColumns);
}

// Two special values are resolved at each call: 0x80000000 gives the theme's window colour,
// kAutoColor the page background of the colour manager, or the window colour while there is no
// manager.
TColor TListBoxEx::Background() const {
  if (BackgroundColor == 0x80000000) return ControlTheme().Window;
  if (BackgroundColor == kAutoColor) {
    const TColorManager* colors = GetColorManager();
    return colors ? colors->Entry(TPaletteEntry::PageBackground) : ControlTheme().Window;
  }
  return BackgroundColor;
}

void TListBoxEx::DrawItemText(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected,
                              int32_t indent) {
  const TControlThemeColors& theme = ControlTheme();
  canvas.FillRect(rect, selected ? theme.Selection : Background());
  const int32_t y = rect.Top + (rect.Height() - FText.Height()) / 2;
  // Leaves 2 pixels free on either side: a rectangle 100 wide without indent gives text at 2 with
  // a width of 96.
  FText.Draw(canvas, rect.Left + indent + 2, y, FItems[size_t(index)].Text, selected ? theme.SelectionText : theme.Text,
             rect.Right - rect.Left - indent - 4);
}

void TListBoxEx::Paint(platform::TCanvas& canvas) {
  // Comes first because the right edge of the items depends on whether the bar shows.
  UpdateScrollBar();
  const TRect inner = Inner();
  canvas.FrameRect({0, 0, FSize.Width, FSize.Height}, ControlTheme().Frame);
  const int32_t rows = VisibleRows();
  // One row more than fits is drawn, to fill the strip at the bottom. The last row may be short:
  // 10 items in 3 columns make 4 rows but only 10 cells, hence the second limit.
  const int32_t shownRows = std::min(RowCount() - RowOf(FTopIndex), rows + 1);
  const int32_t shown = std::min(Count() - FTopIndex, shownRows * FColumns);
  // The no-flicker list leaves the items' area alone: the items paint every pixel of it.
  const int32_t itemsBottom = inner.Top + std::max(0, shownRows) * FItemHeight;
  const int32_t itemsRight = FBarShown ? ScrollBarRect().Left : inner.Right;
  // Several columns may leave gaps beside or after the items, so there the whole area is erased.
  if (EraseBelowItemsOnly && FColumns == 1) {
    canvas.FillRect({inner.Left, std::min(itemsBottom, inner.Bottom), itemsRight, inner.Bottom}, Background());
  } else {
    canvas.FillRect({inner.Left, inner.Top, itemsRight, inner.Bottom}, Background());
  }
  canvas.SaveClip();
  // Keeps the partly shown bottom row and an owner's drawing off the frame and the bar. The bar
  // itself lies outside this clip and is drawn after it is lifted.
  canvas.IntersectClipRect({inner.Left, inner.Top, itemsRight, inner.Bottom});
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t index = FTopIndex + i;
    const TRect rect = ItemRect(index);
    const bool selected = index == FItemIndex;
    if (OnDrawItem) OnDrawItem(canvas, index, rect, selected);
    else DrawItemText(canvas, index, rect, selected, 0);
  }
  canvas.RestoreClip();
  if (FBarShown) {
    const TRect r = ScrollBarRect();
    FBar.Draw(canvas, r.Left, r.Top);
  }
}

}  // namespace qlx
