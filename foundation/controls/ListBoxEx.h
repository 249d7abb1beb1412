// An owner-drawn list box with the program's themed scroll bar in place of the desktop's: a
// list of items of one height, the current item, the top row, keyboard and mouse selection,
// wheel scrolling, and painting through the canvas. TListBoxEx is the base of the side-panel
// lists; TNonFlickListBox fills only the area below its items, so the items never flicker.
// The logic is toolkit-free; TListBoxControl (ListBoxControl.h) puts it on a form.
#pragma once

#include "foundation/colors/ControlTheme.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/Keys.h"

#include <functional>
#include <vector>

namespace qlx {

struct TListItem {
  String Text;
  int64_t Data = 0;  // the owner's value for the item (a colour, an id)
};

class TListBoxEx {
 public:
  TListBoxEx(int32_t itemHeight, int32_t scrollBarWidth);
  virtual ~TListBoxEx() = default;

  // The client area, with a one-pixel frame inside it.
  void SetSize(TSize size);
  TSize Size() const { return FSize; }
  int32_t ItemHeight() const { return FItemHeight; }
  // Rows that fit: the inner height div the item height.
  int32_t VisibleRows() const;
  // Several items side by side in each row (thumbnails), left to right and then down, in
  // columns of the given width; the rows scroll as one. One column (the default) spans the
  // whole width.
  void SetColumns(int32_t count, int32_t width);
  int32_t Columns() const { return FColumns; }

  const std::vector<TListItem>& Items() const { return FItems; }
  void SetItems(std::vector<TListItem> items);
  void AddItem(TListItem item);
  void DeleteItem(int32_t index);
  void SetItem(int32_t index, TListItem item);
  // A new text for an item: only its row is repainted (the owner measures any width change).
  void SetItemText(int32_t index, String text);
  int32_t Count() const { return int32_t(FItems.size()); }

  int32_t ItemIndex() const { return FItemIndex; }
  // Makes the item current (-1: none) and scrolls it into view; OnChange when it changed.
  void SetItemIndex(int32_t index);
  // The first item shown (the first of its row).
  int32_t TopIndex() const { return FTopIndex; }
  void SetTopIndex(int32_t index);

  // The item under a point of the client (-1: none) and an item's rectangle.
  int32_t ItemAtPoint(TPoint point) const;
  TRect ItemRect(int32_t index) const;
  // More rows of items than fit: the themed bar shows.
  bool Overflows() const { return RowCount() > VisibleRows(); }
  TScrollBarEx& ScrollBar() { return FBar; }
  bool ScrollBarShown() const { return FBarShown; }
  TRect ScrollBarRect() const;

  // Input in client coordinates. KeyDown returns whether the key was the list's.
  virtual bool KeyDown(platform::TVirtualKey key, platform::TShiftState shift);
  virtual void MouseDown(TPoint point, platform::TShiftState shift);
  void MouseMove(TPoint point);
  void MouseUp(TPoint point);
  void MouseLeave();
  // True when a double click landed on an item.
  bool DoubleClick(TPoint point);
  void Wheel(int32_t delta, int32_t linesPerNotch);
  void CancelMode() { FBar.CancelMode(); }
  void TimerTick() { FBar.TimerTick(); }

  // Paints the frame, the background, the visible items and the bar.
  void Paint(platform::TCanvas& canvas);

  // Draws one item; without it the item's text is drawn with the selection colours.
  std::function<void(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected)> OnDrawItem;
  std::function<void()> OnChange;       // the current item changed by the user or SetItemIndex
  std::function<void()> OnInvalidate;   // repaint the whole list
  std::function<void(const TRect&)> OnInvalidateRect;  // repaint a part (else the whole list)
  std::function<void(bool capture)> OnCapture;
  std::function<void(bool run)> OnRepeatTimer;

  // The default drawing of an item: its text after `indent` pixels, in the selection colours.
  void DrawItemText(platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected, int32_t indent);

  // 0x80000000 = the window colour; kAutoColor = the active palette's background.
  TColor BackgroundColor = 0x80000000;
  // Erase only the area that no item covers (the no-flicker list).
  bool EraseBelowItemsOnly = false;

 // The colour the items' area is filled with; owner-drawn rows fill theirs with it too.
  TColor Background() const;

 protected:
  void Invalidate() const;
  TRect Inner() const { return {1, 1, FSize.Width - 1, FSize.Height - 1}; }

 private:
  void UpdateScrollBar();
  // The rows the items fill, and the row of an item.
  int32_t RowCount() const { return (Count() + FColumns - 1) / FColumns; }
  int32_t RowOf(int32_t index) const { return index / FColumns; }

  int32_t FItemHeight;
  int32_t FColumns = 1;
  int32_t FColumnWidth = 0;
  TSize FSize;
  std::vector<TListItem> FItems;
  int32_t FItemIndex = -1;
  int32_t FTopIndex = 0;
  TScrollBarEx FBar;
  bool FBarShown = false;
  bool FBarHasMouse = false;
  TControlText FText;
};

// The list that never erases behind its items: only the area below them is filled, with
// BackgroundColor, so redrawn items never flicker.
class TNonFlickListBox : public TListBoxEx {
 public:
  TNonFlickListBox(int32_t itemHeight, int32_t scrollBarWidth) : TListBoxEx(itemHeight, scrollBarWidth) {
    EraseBelowItemsOnly = true;
  }
};

// Whether the items overflow the rows: height div item height is less than the count.
bool ListBoxItemsOverflow(int32_t height, int32_t itemHeight, int32_t count);

}  // namespace qlx
