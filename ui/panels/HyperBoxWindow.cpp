/*
 * Hosts a rich label in a window: mouse, wheel and scroll bar events go to the box, and the window
 * repaints from the box's state. The box's top line is the one scroll position, and the bar is set
 * from it. New text and new sizes both pass through Relayout, which lays out the lines before the
 * bar is placed, since the bar's range comes from the line count.
 */
#include "ui/panels/HyperBoxWindow.h"

#include "foundation/controls/ScrollBarEx.h"
#include "foundation/interface/MenuResources.h"
#include "platform/Canvas.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

THyperBoxWindow::THyperBoxWindow(platform::TWindow* parent)
    : platform::TWindow(parent, parent ? platform::TWindowKind::Child : platform::TWindowKind::TopLevel) {
  Box_.OnHotLinkChange = [this] { Invalidate(); };
  Box_.ScrollBarWidth = platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth);
  ScrollBar_ = std::make_unique<TScrollBarExControl>(this, true);
  ScrollBar_->Hide();
  ScrollBar_->Bar().OnScroll = [this] {
    const int32_t before = Box_.TopLine;
    Box_.ScrollBarChanged(ScrollBar_->Bar().Position());
    if (Box_.TopLine != before) Invalidate();
  };
  // Thumb tracking gets a copy of the handler, so OnScroll has to be assigned first.
  ScrollBar_->Bar().OnThumbTrack = ScrollBar_->Bar().OnScroll;
}

THyperBoxWindow::~THyperBoxWindow() = default;

// The box decides between one layout and the narrower one beside the bar from how many lines
// show, so the count of visible lines is set before the text is laid out.
void THyperBoxWindow::Relayout() {
  const TSize size = ClientSize();
  const int32_t lineHeight = std::max(1, Box_.GetLineHeight());
  // A height of 200 with a top margin of 4 and lines of 16 gives 196 / 16 = 12 whole lines. The
  // lower limits of 1 keep the division valid and the count positive in a tiny window.
  Box_.VisibleLines = std::max(1, (size.Height - Box_.TopMargin) / lineHeight);
  Box_.LayoutText(std::max(1, size.Width));
  // The new layout may have fewer lines, so the old top line is passed through the box again and
  // the line it returns is kept.
  Box_.TopLine = Box_.ScrollBarChanged(Box_.TopLine);
  PlaceScrollBar();
  Invalidate();
}

// Shows the bar at the right edge over the full height, or hides it when the box needs none. It
// relies on a finished layout for the line count.
void THyperBoxWindow::PlaceScrollBar() {
  if (!Box_.ScrollBarVisible()) {
    if (ScrollBar_->IsVisible()) ScrollBar_->Hide();
    return;
  }
  const TSize size = ClientSize();
  const TRect place{std::max(0, size.Width - Box_.ScrollBarWidth), 0, size.Width, size.Height};
  if (ScrollBar_->Bounds().Left != place.Left || ScrollBar_->Bounds().Width() != place.Width() ||
      ScrollBar_->Bounds().Height() != place.Height())
    ScrollBar_->SetBounds(place);
  TScrollBarEx& bar = ScrollBar_->Bar();
  const int32_t lines = static_cast<int32_t>(Box_.Lines().size());
  bar.SmallChange = 1;
  bar.LargeChange = std::max(1, Box_.VisibleLines - 1);
  bar.SaveRange();
  // With 30 lines, 12 of them visible, the range is 0 to 29 with a page of 12, and a page step
  // moves 11 lines so that one line stays in sight.
  bar.SetRange(0, std::max(0, lines - 1), Box_.VisibleLines, Box_.TopLine);
  // When ApplyRange returns false, the bar's layout and repaint are done here instead.
  if (!bar.ApplyRange()) {
    bar.CalcLayout();
    ScrollBar_->Invalidate();
  }
  if (!ScrollBar_->IsVisible()) ScrollBar_->Show();
}

const TScrollBarExControl* THyperBoxWindow::VisibleScrollBar() const {
  return ScrollBar_->IsVisible() ? ScrollBar_.get() : nullptr;
}

void THyperBoxWindow::SetText(const String& text, int32_t topLine) {
  // Both must match: the same text with another top line is laid out again and scrolled there.
  if (text == Box_.Text && topLine == Box_.TopLine) return;
  Box_.Text = text;
  Box_.TopLine = topLine;
  Relayout();
}

void THyperBoxWindow::ScrollLines(int32_t lines) {
  const int32_t before = Box_.TopLine;
  // The box's answer is taken as the new top line, and if it equals the old one nothing is
  // repainted.
  Box_.TopLine = Box_.ScrollBarChanged(Box_.TopLine + lines);
  if (Box_.TopLine == before) return;
  PlaceScrollBar();
  Invalidate();
}

void THyperBoxWindow::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  canvas.FillRect({0, 0, size.Width, size.Height}, Box_.BackColor);
  Box_.Paint(canvas, {0, 0}, size.Height);
}

void THyperBoxWindow::OnResize(TSize) { Relayout(); }

void THyperBoxWindow::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) Box_.MouseDown(point);
  Invalidate();
  // The menu callback comes last, after the box has handled the press and the repaint is asked
  // for, and gets the point in screen coordinates.
  if (button == platform::TMouseButton::Right && OnContextMenu) OnContextMenu(ClientToScreen(point));
}

void THyperBoxWindow::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) Box_.MouseUp(point);
  Invalidate();
}

// A second press of another button soon after the first is a press all the same: a quick
// second right click opens the menu again.
void THyperBoxWindow::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) {
  if (button == platform::TMouseButton::Left) Box_.DoubleClick(point);
  else OnMouseDown(button, shift, point);
}

void THyperBoxWindow::OnMouseMove(platform::TShiftState, TPoint point) {
  // The box has to see the move first, because the hot link read next decides both the cursor and
  // the hint width. Without a hot link or a width callback the width passed on is 0.
  Box_.MouseMove(point);
  const THyperBoxHLink* hot = Box_.HotLink();
  const bool hand = hot && (!LinkShowsHand || LinkShowsHand(*hot));
  SetCursor(hand ? platform::TCursorShape::Hand : platform::TCursorShape::Arrow);
  const std::string hint = Box_.HintAt(point);
  const int32_t hintWidth = hot && Box_.OnLinkHintWidth ? Box_.OnLinkHintWidth(*hot) : 0;
  SetHint(platform::Utf8ToUtf16(hint), hintWidth);
}

void THyperBoxWindow::OnMouseLeave() {
  Box_.MouseLeave();
  Invalidate();
}

void THyperBoxWindow::OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState, TPoint) {
  // A delta of 120 at 3 lines a notch gives -3, which scrolls up; -240 gives 6 lines down. A
  // setting below one line counts as one.
  ScrollLines(-delta / 120 * std::max(1, linesPerNotch));
}

std::vector<platform::TMenuItem> HyperBoxMenuItems() {
  TMenuNode menu;
  menu.IsPopupRoot = true;
  LoadMenuResourceInto(menu, "HYPERBOX");
  std::vector<platform::TMenuItem> items;
  for (const auto& node : menu.Items) items.push_back({node->Command, node->Caption});
  return items;
}

}  // namespace qlx
