/*
 * Draws and runs a scroll bar of its own as a child window. Max, Page and Pos hold its state, and
 * ThumbRect turns them into pixels for painting, hit testing and dragging alike, so the three
 * agree. A left press stores the part hit in Pressed, which decides whether later moves drag the
 * thumb or timer ticks repeat a step, until release or cancel mode clears it. SetRange and
 * SetPosition change the state silently; user actions also call Changed.
 */
#include "ui/document/DocScrollBar.h"

#include "platform/Canvas.h"
#include "platform/Region.h"
#include "platform/SystemColors.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr uint32_t kRepeatTimer = 1;
constexpr uint32_t kFirstRepeatDelay = 400;
constexpr uint32_t kRepeatInterval = 50;
constexpr int32_t kMinThumb = 8;
constexpr TColor kScrollFaceColour = 0xF0F0F0;
constexpr TColor kScrollTrackColour = 0xE0E0E0;

}  // namespace

TDocScrollBar::TDocScrollBar(platform::TWindow& parent, bool vertical)
    : TWindow(&parent, platform::TWindowKind::Child), Vertical(vertical) {
  SetCursor(platform::TCursorShape::Arrow);
}

void TDocScrollBar::SetRange(int32_t maximum, int32_t page) {
  maximum = std::max(0, maximum);
  page = std::max(0, page);
  if (maximum == Max && page == Page) return;
  Max = maximum;
  Page = page;
  // The last position is Max - Page, so that the final page fills the view. If the range shrinks
  // from 1000 to 500 with a page of 200, a Pos of 800 becomes 300, and Changed is not called for
  // it.
  Pos = std::clamp(Pos, 0, std::max(0, Max - Page));
  Invalidate();
}

// Stays silent so that an owner can set the position without getting its own callback back.
void TDocScrollBar::SetPosition(int32_t position) {
  position = std::clamp(position, 0, std::max(0, Max - Page));
  if (position == Pos) return;
  Pos = position;
  Invalidate();
}

int32_t TDocScrollBar::Length() const {
  const TSize size = ClientSize();
  return Vertical ? size.Height : size.Width;
}

int32_t TDocScrollBar::Thickness() const {
  const TSize size = ClientSize();
  return Vertical ? size.Width : size.Height;
}

// With arrows of 20 and a length of 240 the track is 200. Max 1000, Page 200 and Pos 400 then give
// a thumb of 40 starting at 20 + 160 * 400 / 800 = 100.
TRect TDocScrollBar::ThumbRect() const {
  const int32_t arrow = Thickness();
  const int32_t track = Length() - 2 * arrow;
  // An empty rectangle means no thumb: all fits, or the track is too short. The test also keeps
  // the division by Max and the limits of the clamp below valid.
  if (track <= kMinThumb || Max <= Page || Max <= 0) return {};
  const int32_t thumb = std::clamp(static_cast<int32_t>(int64_t(track) * Page / Max), kMinThumb, track);
  const int32_t range = Max - Page;
  const int32_t start = arrow + static_cast<int32_t>(int64_t(track - thumb) * Pos / std::max(1, range));
  return Vertical ? TRect{0, start, Thickness(), start + thumb} : TRect{start, 0, start + thumb, Thickness()};
}

// The arrows are tested first, so they work even without a thumb. A thumb from 100 to 140 owns 100
// to 139; 140 already pages on.
TDocScrollBar::TPart TDocScrollBar::PartAt(TPoint at) const {
  const int32_t arrow = Thickness();
  const int32_t along = Along(at);
  if (along < arrow) return TPart::LineBack;
  if (along >= Length() - arrow) return TPart::LineOn;
  const TRect thumb = ThumbRect();
  if (thumb.IsEmpty()) return TPart::None;
  const int32_t thumbStart = Vertical ? thumb.Top : thumb.Left;
  const int32_t thumbEnd = Vertical ? thumb.Bottom : thumb.Right;
  if (along < thumbStart) return TPart::PageBack;
  if (along >= thumbEnd) return TPart::PageOn;
  return TPart::Thumb;
}

void TDocScrollBar::MoveBy(int32_t delta) {
  const int32_t before = Pos;
  SetPosition(Pos + delta);
  // At either end SetPosition clamps the move away, and no callback is made.
  if (Pos != before && Changed) Changed(Pos);
}

void TDocScrollBar::Step(TPart part) {
  switch (part) {
    case TPart::LineBack: MoveBy(-LineStep); break;
    case TPart::LineOn: MoveBy(LineStep); break;
    // A page of 0 still moves by one, so a click on the track is never without a step.
    case TPart::PageBack: MoveBy(-std::max(1, Page)); break;
    case TPart::PageOn: MoveBy(std::max(1, Page)); break;
    default: break;
  }
}

void TDocScrollBar::OnPaint(platform::TCanvas& canvas, const TRect&) {
  const TSize size = ClientSize();
  const TColor face = kScrollFaceColour;
  const TColor shadow = platform::SystemColor(platform::TSystemColor::ButtonShadow);
  const TColor text = platform::SystemColor(platform::TSystemColor::WindowText);
  canvas.FillRect({0, 0, size.Width, size.Height}, kScrollTrackColour);
  const int32_t arrow = Thickness();
  const TRect back = Vertical ? TRect{0, 0, arrow, arrow} : TRect{0, 0, arrow, arrow};
  const TRect on = Vertical ? TRect{0, size.Height - arrow, arrow, size.Height}
                            : TRect{size.Width - arrow, 0, size.Width, arrow};
  for (const TRect& r : {back, on}) {
    canvas.FillRect(r, face);
    canvas.FrameRect(r, shadow);
  }
  // Small triangles point the way each arrow scrolls.
  const int32_t c = arrow / 2, h = std::max(2, arrow / 4);
  // An arrow box of 16 gives c = 8 and h = 4, so the upward triangle has its tip at (8, 6) and its
  // base from (4, 10) to (12, 10).
  if (Vertical) {
    const TPoint up[] = {{c, back.Top + c - h / 2}, {c - h, back.Top + c + h / 2}, {c + h, back.Top + c + h / 2}};
    const TPoint down[] = {{c, on.Top + c + h / 2}, {c - h, on.Top + c - h / 2}, {c + h, on.Top + c - h / 2}};
    canvas.FillPolygon(up, text, platform::TFillMode::Alternate);
    canvas.FillPolygon(down, text, platform::TFillMode::Alternate);
  } else {
    const TPoint left[] = {{back.Left + c - h / 2, c}, {back.Left + c + h / 2, c - h}, {back.Left + c + h / 2, c + h}};
    const TPoint right[] = {{on.Left + c + h / 2, c}, {on.Left + c - h / 2, c - h}, {on.Left + c - h / 2, c + h}};
    canvas.FillPolygon(left, text, platform::TFillMode::Alternate);
    canvas.FillPolygon(right, text, platform::TFillMode::Alternate);
  }
  const TRect thumb = ThumbRect();
  if (!thumb.IsEmpty()) {
    canvas.FillRect(thumb, face);
    canvas.FrameRect(thumb, shadow);
  }
}

void TDocScrollBar::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint at) {
  if (button != platform::TMouseButton::Left) return;
  Pressed = PartAt(at);
  if (Pressed == TPart::None) return;
  // Capture brings in the moves and the release even when the pointer leaves the bar.
  SetCapture();
  if (Pressed == TPart::Thumb) {
    const TRect thumb = ThumbRect();
    // Remembers where in the thumb it was gripped, so that it doesn't jump to the pointer on the
    // first move.
    DragOffset = Along(at) - (Vertical ? thumb.Top : thumb.Left);
    return;
  }
  Step(Pressed);
  SetTimer(kRepeatTimer, kFirstRepeatDelay);
}

// Reverses the sum in ThumbRect. In its example the thumb can travel 160; gripped 10 in and
// dragged to 150, it starts 150 - 10 - 20 = 120 along, which gives position 120 * 800 / 160 = 600.
void TDocScrollBar::OnMouseMove(platform::TShiftState, TPoint at) {
  if (Pressed != TPart::Thumb) return;
  const TRect thumb = ThumbRect();
  const int32_t thumbLength = Vertical ? thumb.Height() : thumb.Width();
  const int32_t arrow = Thickness();
  const int32_t track = Length() - 2 * arrow - thumbLength;
  if (track <= 0) return;
  const int32_t start = std::clamp(Along(at) - DragOffset - arrow, 0, track);
  const int32_t wanted = static_cast<int32_t>(int64_t(start) * (Max - Page) / track);
  const int32_t before = Pos;
  SetPosition(wanted);
  if (Pos != before) {
    if (Changed) Changed(Pos);
    if (ThumbTracked) ThumbTracked(Pos);
  }
}

void TDocScrollBar::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint) {
  if (button != platform::TMouseButton::Left) return;
  // Noted before Pressed is cleared. Clearing comes before the capture is let go, so a cancel mode
  // arriving from that would not report the release twice.
  const bool thumb = Pressed == TPart::Thumb;
  Pressed = TPart::None;
  KillTimer(kRepeatTimer);
  if (HasCapture()) ReleaseCapture();
  if (thumb && ThumbReleased) ThumbReleased();
}

void TDocScrollBar::OnTimer(uint32_t id) {
  if (id != kRepeatTimer || Pressed == TPart::None || Pressed == TPart::Thumb) return;
  // Sets the same timer again with the short interval, so only the first repeat has the long
  // delay.
  SetTimer(kRepeatTimer, kRepeatInterval);
  Step(Pressed);
}

// Ends a press that gets no normal release. ThumbReleased is still called, so an owner that began
// something during the drag can finish it.
void TDocScrollBar::OnCancelMode() {
  const bool thumb = Pressed == TPart::Thumb;
  Pressed = TPart::None;
  KillTimer(kRepeatTimer);
  if (thumb && ThumbReleased) ThumbReleased();
}

}  // namespace qlx
