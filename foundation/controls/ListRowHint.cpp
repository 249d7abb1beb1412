#include "foundation/controls/ListRowHint.h"

#include "platform/Canvas.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr TColor kRowHintBack = 0xE1FFFF;  // the tooltip yellow
constexpr TColor kRowHintText = 0x000000;
constexpr int32_t kRowHintMargin = 6;
// What a hint window adds to its text's width for its borders and margins.
constexpr int32_t kRowHintBorderAllowance = 6;

// Shifted left by as much as its right edge stands beyond the screen's.
void KeepRowHintOnScreen(TRect& bounds, const TRect& screen) {
  if (bounds.Right <= screen.Right) return;
  const int32_t shift = bounds.Right - screen.Right;
  bounds.Left -= shift;
  bounds.Right -= shift;
}

}  // namespace

bool ListRowNeedsHint(int32_t textWidth, int32_t listWidth, int32_t scrollBarWidth) {
  return textWidth + kRowHintMargin >= listWidth - scrollBarWidth;
}

TRect ListRowHintBounds(int32_t listLeftOnScreen, const TRect& rowOnScreen, int32_t textWidth, const TRect* screen) {
  TRect bounds{listLeftOnScreen - 2, rowOnScreen.Top - 1, 0, 0};
  bounds.Right = bounds.Left + textWidth + kRowHintBorderAllowance + 2;
  bounds.Bottom = rowOnScreen.Bottom + 1;
  if (screen) KeepRowHintOnScreen(bounds, *screen);
  return bounds;
}

TRect RowHintBoundsOverText(TPoint textBoxOnScreen, int32_t textWidth, int32_t rowHeight, const TRect& screen) {
  TRect bounds{textBoxOnScreen.X - 1, textBoxOnScreen.Y - 1, 0, 0};
  bounds.Right = bounds.Left + textWidth + kRowHintBorderAllowance;
  bounds.Bottom = bounds.Top + rowHeight + 2;
  KeepRowHintOnScreen(bounds, screen);
  return bounds;
}

TListRowHint::TListRowHint(bool bold) : platform::TWindow(nullptr, platform::TWindowKind::Popup), Bold(bold) {
  // Laid over the row under the pointer, the hint must leave the pointer to the list: the
  // list would otherwise hear that the pointer left it and take the hint away at once.
  SetPointerPassesThrough(true);
}

void TListRowHint::ShowOver(const TRect& bounds, int32_t textLeft, StringView text) {
  Shown = String(text);
  TextLeft = textLeft;
  SetBounds(bounds);
  Show();
  // Moved to another row at the same width, the window would keep the old row's picture.
  Invalidate();
}

void TListRowHint::HideHint() {
  if (IsVisible()) Hide();
  Shown.clear();
}

void TListRowHint::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TRect area{0, 0, size.Width, size.Height};
  canvas.FillRect(area, kRowHintBack);
  canvas.FrameRect(area, kRowHintText);
  if (PaintLine) {
    PaintLine(canvas, {1, 1, size.Width - 1, size.Height - 1});
    return;
  }
  Font.Draw(canvas, TextLeft, (size.Height - Font.Height()) / 2, Shown, kRowHintText, 0, Bold);
}

}  // namespace qlx
