/*
 * Keeps the highlight, scrolling and painting of a list whose rows a derived class supplies
 * through Count, ItemHeight and DrawItem. ShowWithBounds ties the list to one form and HideList
 * unties it; in between, HandleKey and the mouse handlers move Highlight_. Painting and hit
 * testing both count rows from TopRow_ and ListTop, so they must change together.
 */
#include "ui/document/popups/TypingListPopup.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Screens.h"

#include <algorithm>

namespace qlx {

namespace {
constexpr TColor kTypingListBack = 0xFFFFFF, kTypingListFrame = 0x808080;
}  // namespace

TRect TypingPopupWorkAreaAt(TPoint point) {
  const std::vector<platform::TMonitor> monitors = platform::Monitors();
  // Right and bottom edges are exclusive, so a point on the border between adjoining monitors
  // matches just one of them.
  for (const platform::TMonitor& m : monitors)
    if (point.X >= m.Bounds.Left && point.X < m.Bounds.Right && point.Y >= m.Bounds.Top && point.Y < m.Bounds.Bottom)
      return m.WorkArea;
  return monitors.empty() ? TRect{0, 0, 1920, 1080} : monitors.front().WorkArea;
}

TTypingListPopup::TTypingListPopup()
    : TWindow(nullptr, platform::TWindowKind::Popup), Text_(std::make_unique<TControlText>()) {}

TTypingListPopup::~TTypingListPopup() = default;

int32_t TTypingListPopup::ItemMargin() const { return ScaleDesignPixels(3); }

int32_t TTypingListPopup::ListTop() const { return ItemMargin(); }

TColor TTypingListPopup::BackColor() const { return kTypingListBack; }

int32_t TTypingListPopup::VisibleRows() const {
  const TRect work = TypingPopupWorkAreaAt({0, 0});
  // A work area 1040 high gives 416 pixels, or 20 rows of 20. The inner max prevents a division by
  // zero; the outer one grants at least one row on a very low screen.
  const int32_t fit = std::max(1, (work.Bottom - work.Top) * 2 / 5 / std::max(1, ItemHeight()));
  return std::min(fit, Count());
}

void TTypingListPopup::ScrollToHighlight() {
  const int32_t rows = std::max(1, VisibleRows());
  if (Highlight_ < TopRow_) TopRow_ = Highlight_;
  // With 8 rows and the highlight at 10, the top row becomes 3, which makes the highlight the last
  // row shown.
  if (Highlight_ >= TopRow_ + rows) TopRow_ = Highlight_ - rows + 1;
  TopRow_ = std::clamp(TopRow_, 0, std::max(0, Count() - rows));
}

void TTypingListPopup::ShowWithBounds(TDocForm& form, const TRect& bounds) {
  Form_ = &form;
  SetBounds(bounds);
  ScrollToHighlight();
  Shown_ = true;
  Show();
  Invalidate();
}

void TTypingListPopup::HideList() {
  if (!Shown_) return;
  Hide();
  Shown_ = false;
  Form_ = nullptr;
  // An override may drop the items here, so an Accept that needs the highlighted one must read it
  // before hiding.
  Forget();
}

bool TTypingListPopup::HandleKey(TDocForm& form, platform::TVirtualKey key) {
  if (!Shown_ || Form_ != &form) return false;
  int32_t next = Highlight_;
  switch (key) {
    case platform::Vk::Return: Accept(form); return true;
    case platform::Vk::Escape: Dismiss(form); return true;
    case platform::Vk::Up: next = Highlight_ - 1; break;
    case platform::Vk::Down: next = Highlight_ + 1; break;
    case platform::Vk::Prior: next = Highlight_ - VisibleRows(); break;
    case platform::Vk::Next: next = Highlight_ + VisibleRows(); break;
    default: return false;
  }
  Highlight_ = std::clamp(next, 0, std::max(0, Count() - 1));
  ScrollToHighlight();
  Invalidate();
  return true;
}

void TTypingListPopup::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, BackColor());
  DrawHeader(canvas);
  const int32_t rows = VisibleRows();
  for (int32_t r = 0; r < rows && TopRow_ + r < Count(); ++r) {
    const int32_t y = ListTop() + r * ItemHeight();
    DrawItem(canvas, TopRow_ + r, {1, y, size.Width - 1, y + ItemHeight()}, TopRow_ + r == Highlight_);
  }
  canvas.FrameRect({0, 0, size.Width, size.Height}, kTypingListFrame);
}

void TTypingListPopup::OnMouseDown(platform::TMouseButton, platform::TShiftState, TPoint at) {
  // Without this test a click just above the rows would select the top one, as integer division
  // truncates towards zero.
  if (at.Y < ListTop()) return;
  const int32_t row = (at.Y - ListTop()) / std::max(1, ItemHeight());
  if (TopRow_ + row >= Count()) return;
  Highlight_ = TopRow_ + row;
  Invalidate();
}

void TTypingListPopup::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint at) {
  OnMouseDown(button, shift, at);
  if (Form_) Accept(*Form_);
}

}  // namespace qlx
