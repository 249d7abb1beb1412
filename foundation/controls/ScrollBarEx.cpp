/*
 * Lays out, draws and operates a themed scroll bar, and wraps it in a window control. CalcLayout
 * turns the range, page size, position and bar size into part rectangles, which hit testing,
 * dragging and drawing all read. Mouse and timer input change the position through SetPosition,
 * which lays out again, asks for a repaint and reports the scroll. Mouse capture, the repeat timer
 * and repainting are requested through callbacks, which TScrollBarExControl connects to its
 * window.
 */
#include "foundation/controls/ScrollBarEx.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/units/IntMath.h"
#include "platform/SystemMetrics.h"

#include <algorithm>

namespace qlx {

namespace {

// Tests one part's bit in a part set: bit n stands for part n.
bool Has(uint8_t set, uint8_t part) { return (set >> part) & 1; }

}  // namespace

TScrollBarEx::TScrollBarEx(bool vertical, int32_t buttonSize) : FVertical(vertical), FButton(std::max(buttonSize, 1)) {}

void TScrollBarEx::SetSize(TSize size) {
  FSize = size;
  CalcLayout();
}

void TScrollBarEx::SetRequestedParts(uint8_t parts) {
  // The arrows, the track and the thumb come as a group, so asking for one of them brings all
  // four.
  if (parts & 0x0F) parts |= 0x0F;
  FRequested = parts;
  CalcLayout();
}

void TScrollBarEx::SetPosition(int32_t position) {
  // With Min 0, Max 100 and a page of 10 the last position is 91. When the page is larger than the
  // range the outer max wins and the position is Min.
  position = std::max(Min, std::min(position, Max - PageSize + 1));
  if (position == FPosition) return;
  FPosition = position;
  CalcLayout();
  Invalidate();
  if (OnScroll) OnScroll();
}

// Only stores the values, with no clamping, layout or callback. The rectangles stay as they were
// until the next layout, for instance through ApplyRange.
void TScrollBarEx::SetRange(int32_t min, int32_t max, int32_t pageSize, int32_t position) {
  Min = min;
  Max = max;
  PageSize = pageSize;
  FPosition = position;
}

void TScrollBarEx::SaveRange() {
  FSavedMin = Min;
  FSavedMax = Max;
  FSavedPage = PageSize;
}

// Compares with what SaveRange kept, so SaveRange must run before the range is changed. The
// position is not compared: a new position alone returns false and lays nothing out.
bool TScrollBarEx::ApplyRange() {
  if (Min == FSavedMin && Max == FSavedMax && PageSize == FSavedPage) return false;
  RelayOut();
  return true;
}

// A long document grows its range page by page while the thumb moves by a pixel now and
// then: the bar is drawn again only when one of its parts moved.
void TScrollBarEx::RelayOut() {
  const std::array<TRect, ScrollPart::Count> before = FRects;
  const uint8_t visibleBefore = FVisible;
  CalcLayout();
  if (FRects != before || FVisible != visibleBefore) Invalidate();
}

void TScrollBarEx::CalcLayout(int32_t length) {
  const int32_t b = FButton;
  // A length of zero or less stands for the bar's own size along its axis.
  if (length <= 0) length = FVertical ? FSize.Height : FSize.Width;
  // Max is settled first, because the limits of the page size and the position are taken from it.
  Max = std::max(Max, Min);
  PageSize = std::min(PageSize, Max - Min);
  FPosition = std::max(Min, std::min(FPosition, Max));

  FVisible = 0;
  int32_t s = length;
  const bool arrows = (FRequested & 0x0F) != 0;
  if (arrows) {
    FVisible |= (1 << ScrollPart::FirstArrow) | (1 << ScrollPart::SecondArrow);
    s -= 2 * b;
  }
  const uint8_t extras3 = (1 << 4) | (1 << 5) | (1 << 6);
  // When parts 4 to 6 are all requested they show together, or as the outer two, 4 and 6, or not
  // at all. With 17-pixel buttons and a length of 100 the arrows leave 66, the three take 51, and
  // the remaining 15 are too few for part 7.
  if ((FRequested & extras3) == extras3) {
    if (s >= 3 * b) {
      FVisible |= extras3;
      s -= 3 * b;
    } else if (s >= 2 * b) {
      FVisible |= (1 << 4) | (1 << 6);
      s -= 2 * b;
    }
    if (Has(FRequested, 7) && s - b >= 0) FVisible |= 1 << 7;
  } else {
    // Otherwise the parts are placed one by one from 7 down to 4, so the lower numbers are dropped
    // first when room runs out.
    for (int part = 7; part >= 4; --part) {
      if (!Has(FRequested, uint8_t(part))) continue;
      if (s - b < 0) break;
      FVisible |= uint8_t(1 << part);
      s -= b;
    }
  }

  // Spans along the axis: the extras and the second arrow from the far end backwards.
  std::array<int32_t, ScrollPart::Count> start{}, end{};
  int32_t at = length;
  for (int part = 7; part >= 3; --part) {
    if (!Has(FVisible, uint8_t(part))) continue;
    end[size_t(part)] = at;
    at -= b;
    start[size_t(part)] = at;
  }
  start[0] = 0;
  end[0] = b;
  FTrackStart = FTrackEnd = FThumbStart = FThumbEnd = FTravel = 0;
  if (arrows) {
    const int32_t e = start[ScrollPart::SecondArrow];
    // Track and thumb exist only when something is left between the arrows; otherwise their spans
    // and the travel stay 0.
    if (e > b) {
      FVisible |= (1 << ScrollPart::Track) | (1 << ScrollPart::Thumb);
      const int32_t range = Max - Min;
      // With 17-pixel buttons and the second arrow at 217 the track has 200 pixels. A page of 25
      // in a range of 100 gives a thumb of 50 and a travel of 150. Position 30 of 75 then gives an
      // offset of 60, so the thumb spans 77 to 127. A thumb is at least a button long unless the
      // track itself is shorter.
      const int32_t proportional = range > 0 ? MulDiv(e - b, PageSize, range) : e - b;
      const int32_t thumb = std::min(e - b, std::max(b, proportional));
      FTravel = e - b - thumb;
      // With the whole range in view there is nowhere to travel: the thumb stays at the start
      // instead of taking the failed division's -1.
      const int32_t scrollable = range - PageSize;
      const int32_t offset = scrollable > 0 ? MulDiv(FTravel, FPosition - Min, scrollable) : 0;
      // SetPosition allows one position more than the range less the page, so the offset can
      // exceed the travel; the min holds the thumb inside the track.
      FThumbEnd = std::min(e, offset + b + thumb);
      FThumbStart = std::max(b, FThumbEnd - thumb);
      FTrackStart = b;
      FTrackEnd = e;
      start[ScrollPart::Track] = b;
      end[ScrollPart::Track] = e;
      start[ScrollPart::Thumb] = FThumbStart;
      end[ScrollPart::Thumb] = FThumbEnd;
    }
  }
  for (uint8_t part = 0; part < ScrollPart::Count; ++part) {
    if (!Has(FVisible, part)) {
      FRects[part] = {};
      continue;
    }
    FRects[part] = FVertical ? TRect{0, start[part], b, end[part]} : TRect{start[part], 0, end[part], b};
  }
}

uint8_t TScrollBarEx::PartAt(TPoint point) const {
  // The thumb lies over the track, so it is asked first.
  if (PartVisible(ScrollPart::Thumb) && FRects[ScrollPart::Thumb].Contains(point)) return ScrollPart::Thumb;
  for (uint8_t part = 0; part < ScrollPart::Count; ++part)
    if (part != ScrollPart::Thumb && PartVisible(part) && FRects[part].Contains(point)) return part;
  return ScrollPart::None;
}

void TScrollBarEx::Invalidate() const {
  if (OnInvalidate) OnInvalidate();
}

void TScrollBarEx::SetHot(uint8_t part) {
  if (part == FHot) return;
  FHot = part;
  Invalidate();
}

void TScrollBarEx::MouseDown(TPoint point) {
  const uint8_t part = PartAt(point);
  if (part == ScrollPart::None || part == ScrollPart::Extra4) return;
  FHot = ScrollPart::None;
  FPressed = part;
  FPressCoord = Axis(point);
  FPointerCoord = FPressCoord;
  // How far into the part the pointer was pressed; a drag subtracts it, so the thumb does not jump
  // to the pointer.
  FGrabOffset = FPressCoord - (FVertical ? FRects[part].Top : FRects[part].Left);
  if (OnCapture) OnCapture(true);
  Invalidate();
  if (part == ScrollPart::Thumb) {
    if (OnThumbTrack) OnThumbTrack();
  } else if (part == ScrollPart::FirstArrow || part == ScrollPart::Track || part == ScrollPart::SecondArrow) {
    // The first step comes at once. The tick count then starts at 1, since a count other than 0
    // tells Release and TimerTick that the repeat is running.
    Step();
    FRepeatTicks = 1;
    if (OnRepeatTimer) OnRepeatTimer(true);
  }
}

void TScrollBarEx::MouseMove(TPoint point) {
  // Kept up to date even without a thumb drag, because Step compares it with the thumb while the
  // track is held down.
  FPointerCoord = Axis(point);
  const uint8_t under = PartAt(point);
  // While a part is pressed only that part can light up.
  SetHot(FPressed == ScrollPart::None || under == FPressed ? under : ScrollPart::None);
  if (FPressed != ScrollPart::Thumb || Axis(point) == FPressCoord) return;
  // A thumb that fills its track cannot move, and the travel is the divisor below.
  if (FTravel <= 0) return;
  // The reverse of the thumb placement in CalcLayout. With the track at 17, a travel of 150, 75
  // positions and a grab offset of 10, a pointer at 117 gives 90 * 75 / 150 = 45. A pointer beyond
  // the track gives a value outside the range, which SetPosition clamps.
  const int32_t position = Min + MulDiv(Axis(point) - FTrackStart - FGrabOffset, Max - Min - PageSize, FTravel);
  if (position != FPosition) {
    SetPosition(position);
    if (OnThumbTrack) OnThumbTrack();
  }
}

// Leaves FPressed alone; MouseUp and CancelMode clear it themselves afterwards.
void TScrollBarEx::Release() {
  if (OnCapture) OnCapture(false);
  if (FRepeatTicks != 0 && OnRepeatTimer) OnRepeatTimer(false);
  FRepeatTicks = 0;
}

void TScrollBarEx::MouseUp(TPoint point) {
  if (FPressed == ScrollPart::None) return;
  Release();
  const uint8_t pressed = FPressed;
  FPressed = ScrollPart::None;
  // An extra button counts as clicked only when the pointer is released over the same button.
  // FPressed is already cleared, so the handler finds the bar at rest.
  if (PartAt(point) == pressed && pressed >= ScrollPart::Extra1 && pressed <= ScrollPart::Extra3 && OnButtonClick)
    OnButtonClick(pressed);
  Invalidate();
  if (OnScrollEnd) OnScrollEnd();
}

void TScrollBarEx::MouseLeave() { SetHot(ScrollPart::None); }

void TScrollBarEx::CancelMode() {
  if (FPressed != ScrollPart::None) {
    Release();
    FPressed = ScrollPart::None;
    Invalidate();
  }
  if (OnScrollEnd) OnScrollEnd();
}

void TScrollBarEx::TimerTick() {
  if (FRepeatTicks == 0 || FPressed == ScrollPart::None) return;
  // The count is 1 after the press, so with a delay of n ticks the first n - 1 pass silently and
  // the nth steps, as does each one after it.
  ++FRepeatTicks;
  if (FRepeatTicks > kRepeatDelayTicks) Step();
}

// Moves go through SetPosition, which clamps at the ends and lays the thumb out again, so the next
// tick compares the pointer with the thumb's new place.
void TScrollBarEx::Step() {
  switch (FPressed) {
    case ScrollPart::FirstArrow: SetPosition(FPosition - SmallChange); break;
    case ScrollPart::SecondArrow: SetPosition(FPosition + SmallChange); break;
    case ScrollPart::Track:
      // The track pages toward the pointer and stops once the thumb has reached it.
      if (FPointerCoord < FThumbStart) SetPosition(FPosition - LargeChange);
      else if (FPointerCoord >= FThumbEnd) SetPosition(FPosition + LargeChange);
      break;
    default: break;
  }
}

void TScrollBarEx::DrawGlyph(platform::TCanvas& canvas, uint8_t part, const TRect& r, TColor color) const {
  const int32_t cx = (r.Left + r.Right) / 2;
  const int32_t cy = (r.Top + r.Bottom) / 2;
  // A 17-pixel button gives (17 + 2) / 4 = 4 rows, which are 1, 3, 5 and 7 pixels long.
  const int32_t h = std::max(3, (FButton + 2) / 4);  // rows of the triangle
  // A triangle drawn row by row, pointing toward the start (up/left) or the end of the axis:
  // the tip is one pixel, each row two wider, so the glyph stays symmetric at any size.
  auto arrow = [&](int32_t x, int32_t y, bool towardStart) {
    for (int32_t i = 0; i < h; ++i) {
      const int32_t along = towardStart ? -h / 2 + i : h / 2 - i;
      if (FVertical) canvas.FillRect({x - i, y + along, x + i + 1, y + along + 1}, color);
      else canvas.FillRect({x + along, y - i, x + along + 1, y + i + 1}, color);
    }
  };
  const int32_t shift = r.Height() / 6;
  switch (part) {
    case ScrollPart::FirstArrow: arrow(cx, cy, true); break;
    case ScrollPart::SecondArrow: arrow(cx, cy, false); break;
    case ScrollPart::Extra1:
      arrow(cx, cy - shift, true);
      arrow(cx, cy + shift, true);
      break;
    case ScrollPart::Extra3:
      arrow(cx, cy - shift, false);
      arrow(cx, cy + shift, false);
      break;
    case ScrollPart::Extra2: canvas.FillRect({cx - 1, cy - 1, cx + 2, cy + 2}, color); break;
    default: break;
  }
}

// The offset moves the whole bar, so an owner without a window for it can paint it at any place.
// Only the parts are painted; gaps between them are left to the caller.
void TScrollBarEx::Draw(platform::TCanvas& canvas, int32_t dx, int32_t dy) const {
  const TControlThemeColors& theme = ControlTheme();
  auto shifted = [&](TRect r) { return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; };
  for (uint8_t part = 0; part < ScrollPart::Count; ++part) {
    if (!PartVisible(part)) continue;
    const TRect r = shifted(FRects[part]);
    const bool pressed = part == FPressed;
    // The track and Extra4 keep the track colour, while the other parts change colour when
    // pressed.
    const TColor back = part == ScrollPart::Track || part == ScrollPart::Extra4 ? theme.Track
                        : pressed                                           ? theme.Secondary
                                                                             : theme.Window;
    if (part == ScrollPart::Track) {
      // Both sides of the thumb; the thumb paints itself.
      const TRect thumb = shifted(FRects[ScrollPart::Thumb]);
      if (FVertical) {
        canvas.FillRect({r.Left, r.Top, r.Right, thumb.Top}, back);
        canvas.FillRect({r.Left, thumb.Bottom, r.Right, r.Bottom}, back);
      } else {
        canvas.FillRect({r.Left, r.Top, thumb.Left, r.Bottom}, back);
        canvas.FillRect({thumb.Right, r.Top, r.Right, r.Bottom}, back);
      }
      continue;
    }
    const TColor frame = pressed || part == FHot ? theme.Selection : BlendColor(theme.Secondary, 0xFFFFFF, 50);
    canvas.FrameRect(r, frame);
    canvas.FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, back);
    DrawGlyph(canvas, part, r, pressed ? theme.SelectionText : theme.Text);
  }
}

// ---- the control ----

namespace {
constexpr uint32_t kRepeatTimer = 1;
}  // namespace

// The bar is a member, so the callbacks that capture this live no longer than the window. The
// button size comes from the system's scroll bar width or height, which also fixes the thickness
// of the parts.
TScrollBarExControl::TScrollBarExControl(platform::TWindow* parent, bool vertical)
    : TWindow(parent, platform::TWindowKind::Child),
      FBar(vertical, platform::GetSystemMetric(vertical ? platform::TSystemMetric::VScrollWidth
                                                        : platform::TSystemMetric::HScrollHeight)) {
  SetTakesFocus(false);
  FBar.OnInvalidate = [this] { Invalidate(); };
  FBar.OnCapture = [this](bool capture) {
    if (capture) SetCapture();
    else ReleaseCapture();
  };
  FBar.OnRepeatTimer = [this](bool run) {
    if (run) SetTimer(kRepeatTimer, TScrollBarEx::kRepeatInterval);
    else KillTimer(kRepeatTimer);
  };
}

void TScrollBarExControl::OnPaint(platform::TCanvas& canvas, const TRect&) {
  // Covers what no part fills, such as room left over when an extra button did not fit.
  canvas.FillRect({0, 0, ClientSize().Width, ClientSize().Height}, ControlTheme().Track);
  FBar.Draw(canvas, 0, 0);
}

void TScrollBarExControl::OnResize(TSize clientSize) { FBar.SetSize(clientSize); }

void TScrollBarExControl::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FBar.MouseDown(point);
}

void TScrollBarExControl::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button == platform::TMouseButton::Left) FBar.MouseUp(point);
}

void TScrollBarExControl::OnMouseMove(platform::TShiftState, TPoint point) { FBar.MouseMove(point); }
void TScrollBarExControl::OnMouseLeave() { FBar.MouseLeave(); }
// Losing the mouse in the middle of a press must stop the repeat and clear the pressed part, as no
// release may follow.
void TScrollBarExControl::OnCancelMode() { FBar.CancelMode(); }

void TScrollBarExControl::OnTimer(uint32_t id) {
  if (id == kRepeatTimer) FBar.TimerTick();
}

}  // namespace qlx
