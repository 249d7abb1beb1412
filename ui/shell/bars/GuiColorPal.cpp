/*
 * Lets the user pick the base colour of the interface from fourteen swatches, a light/dark choice
 * and three channel sliders, shown in a pop-up that a combo-like box drops down. Mouse and key
 * input ends in the panel's Change, which writes the colour through WriteBase, refills the
 * controls from ReadBase and marks the change as pending. The pop-up's timer drives Tick, which
 * applies a click at the next beat and a slider move once the slider has rested; ApplyPending then
 * updates the interface and reports to the box and its form. Fill has to run first, because Change
 * ignores input until then.
 */
#include "ui/shell/bars/GuiColorPal.h"

#include "foundation/colors/ColorModes.h"
#include "foundation/colors/ColorComboFace.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Process.h"
#include "platform/Screens.h"
#include "ui/shell/bars/ToolbarColors.h"

#include <algorithm>

namespace qlx {
namespace {

// Red sits in the lowest byte, so channel 0, 1 and 2 are red, green and blue for the helpers
// below: (208, 208, 255) becomes 0xFFD0D0.
constexpr TColor GuiPalRgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }
uint32_t GuiPalChannel(TColor c, int channel) { return (c >> (8 * channel)) & 0xFF; }
// Clears one byte, drops anything above 24 bits and puts in the value, capped at 255. Setting
// channel 1 of 0xFFFFFF to 160 gives 0xFFA0FF.
TColor GuiPalWithChannel(TColor c, int channel, uint32_t value) {
  const uint32_t shift = 8 * uint32_t(channel);
  return (c & ~(0xFFu << shift) & 0xFFFFFF) | (std::min(value, 255u) << shift);
}

// The order is part of the layout: Arrange puts the first seven in the row under "Light" and the
// last seven in the row above "Dark", and MoveHighlight derives row and column from the index.
constexpr std::array<TColor, kGuiSwatchCount> kGuiSwatchColours = {
    GuiPalRgb(255, 255, 255), GuiPalRgb(208, 208, 255), GuiPalRgb(208, 255, 208), GuiPalRgb(255, 255, 160),
    GuiPalRgb(255, 208, 208), GuiPalRgb(176, 255, 255), GuiPalRgb(192, 192, 192),
    GuiPalRgb(80, 80, 80),    GuiPalRgb(72, 48, 72),    GuiPalRgb(48, 72, 48),    GuiPalRgb(64, 32, 32),
    GuiPalRgb(32, 64, 32),    GuiPalRgb(32, 32, 64),    GuiPalRgb(32, 32, 32)};

constexpr TColor kGuiPalRed = GuiPalRgb(255, 0, 0);
constexpr TColor kGuiPalBackground = GuiPalRgb(250, 250, 250);
constexpr TColor kGuiPalText = GuiPalRgb(0, 0, 0);
constexpr TColor kGuiPalBoxFrame = GuiPalRgb(160, 160, 160);
constexpr uint32_t kGuiPalTimer = 1;
constexpr uint32_t kGuiPalTimerMs = 10;
constexpr uint32_t kGuiPalCheckFocusMessage = platform::kFirstPrivateMessage + 1;
constexpr const char16_t* kGuiChannelNames[3] = {u"R", u"G", u"B"};

// Bold text runs wider than the plain text the control text measures: room for it.
int32_t GuiPalBoldWidth(TControlText& text, StringView caption) { return text.Width(caption) * 11 / 10 + 2; }

// A frame around the rectangle `inset` pixels inside it.
void FrameGuiPalRect(platform::TCanvas& canvas, const TRect& rect, int32_t inset, TColor colour) {
  canvas.FrameRect({rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset}, colour);
}

}  // namespace

// The mask keeps the three colour bytes, so the result can be compared directly with the swatch
// colours.
TColor GuiBaseColour() { return LiveColorMode(SelectedColorMode()).UiColor & 0xFFFFFF; }

// Stores the colour in the options under the selected colour mode. Bringing it to the screen is a
// separate step, left to ApplyToInterface.
void WriteGuiBaseColour(TColor colour) {
  GetOptionsHolder().ColorScheme.ModeUI[size_t(SelectedColorMode())] = static_cast<int32_t>(colour & 0xFFFFFF);
}

// ---- the panel ----

TGuiColorPal::TGuiColorPal() {
  // The default way to apply a change; ApplyPending also copes with an empty function here.
  ApplyToInterface = [] { ApplyColorModeToUI(); };
  // The layout has to exist once construction ends, because the pop-up takes its client size from
  // the panel in its own constructor.
  Arrange();
}

// An index out of range gives 0, which equals none of the swatch colours.
TColor TGuiColorPal::SwatchColour(int index) {
  return index >= 0 && index < kGuiSwatchCount ? kGuiSwatchColours[size_t(index)] : 0;
}

void TGuiColorPal::Arrange() {
  const auto s = [](int32_t n) { return ScaleDesignPixels(n); };
  const int32_t side = s(232), margin = s(12), swatch = s(24), sliderWidth = s(35);
  FSize = {side, side};
  const int32_t textHeight = FText.Height();
  // At least 16 design pixels, so that the 12-pixel round mark fits even beside a small font.
  const int32_t choiceHeight = std::max(textHeight, s(16));
  const int32_t choiceWidth = s(20) + std::max(GuiPalBoldWidth(FText, u"Light"), GuiPalBoldWidth(FText, u"Dark"));
  FLightButton = {margin, margin, margin + choiceWidth, margin + choiceHeight};
  FDarkButton = {margin, side - margin - choiceHeight, margin + choiceWidth, side - margin};
  // The swatch rows below "Light" and above "Dark", from margin to margin with equal gaps.
  const int32_t lightTop = FLightButton.Bottom + s(4);
  const int32_t darkTop = FDarkButton.Top - s(4) - swatch;
  // The width left over for the six gaps between seven swatches. Unscaled: 232 - 24 - 168 = 40.
  const int32_t free = side - 2 * margin - 7 * swatch;
  for (int i = 0; i < 7; ++i) {
    // Multiplying before dividing spreads the rounding over the gaps, so the last swatch ends
    // exactly at the margin. Unscaled, the offsets run 0, 6, 13, 20, 26, 33, 40, and the seventh
    // swatch spans 196 to 220, which is 232 - 12.
    const int32_t left = margin + i * swatch + free * i / 6;
    FSwatches[size_t(i)] = {left, lightTop, left + swatch, lightTop + swatch};
    FSwatches[size_t(i + 7)] = {left, darkTop, left + swatch, darkTop + swatch};
  }
  // Between the rows: the preview at the left, centred, and the box of sliders at the right.
  const int32_t middleTop = lightTop + swatch + s(8), middleBottom = darkTop - s(8);
  const int32_t box = 3 * sliderWidth + 2 * s(8);
  FSliderBox = {side - margin - box, middleTop, side - margin, middleBottom};
  // The preview is a square, limited by the narrower of the free width and height. Unscaled, the
  // slider box starts at 99, which leaves 99 - 12 - 12 = 75 pixels of width.
  const int32_t preview = std::min(FSliderBox.Left - margin - s(12), middleBottom - middleTop);
  const int32_t previewTop = (middleTop + middleBottom - preview) / 2;
  FPreview = {margin, previewTop, margin + preview, previewTop + preview};
  const int32_t labelTop = FSliderBox.Top + s(4);
  for (int c = 0; c < 3; ++c) {
    const int32_t left = FSliderBox.Left + s(8) + c * sliderWidth;
    FChannelLabels[size_t(c)] = {left, labelTop, left + sliderWidth, labelTop + textHeight};
    FSliders[size_t(c)].Track = {left, labelTop + textHeight + s(2), left + sliderWidth, FSliderBox.Bottom - s(4)};
  }
}

// Brings the controls in line with the current base colour; without a ReadBase it assumes white.
// It also remembers the colour as the last light or last dark one, which is what ChooseLight and
// ChooseDark return to.
void TGuiColorPal::Fill() {
  const TColor base = ReadBase ? ReadBase() & 0xFFFFFF : 0xFFFFFF;
  FDark = IsDarkColour(base);
  if (FDark) FLastDark = base;
  else FLastLight = base;
  for (int c = 0; c < 3; ++c) {
    TGuiColorSlider& slider = FSliders[size_t(c)];
    // Positions are negated channel values, so the top of a track is the brightest end. A dark
    // base can move between 80 and 32 per channel, a light one between 255 and 160.
    slider.Min = FDark ? -80 : -255;
    slider.Max = FDark ? -32 : -160;
    slider.TickStep = FDark ? 3 : 6;
    // A channel outside the range is clamped for display without touching the colour itself. The
    // light base (208, 208, 255) gives positions -208, -208 and -255.
    slider.Position = std::clamp(-int32_t(GuiPalChannel(base, c)), slider.Min, slider.Max);
  }
  FFilled = true;
  Invalidate();
}

// The one route by which the panel writes a colour. A tick of 0 asks for applying at the next
// Tick; any other value is the time of a slider move, from which the rest period counts.
void TGuiColorPal::Change(TColor base, uint32_t tick) {
  if (!FFilled) return;
  // Set before the comparison below, so a held slider that reports the same colour still restarts
  // its rest period, and choosing the current swatch makes a waiting slider change due at once.
  FMoveTick = tick;
  const TColor now = ReadBase ? ReadBase() & 0xFFFFFF : 0;
  if (base == now) return;
  if (WriteBase) WriteBase(base);
  // Refilling after the write switches the light/dark state and the slider ranges to suit the new
  // colour.
  Fill();
  FPending = true;
}

void TGuiColorPal::ChooseLight() { Change(FLastLight, 0); }
void TGuiColorPal::ChooseDark() { Change(FLastDark, 0); }

void TGuiColorPal::ChooseSwatch(int index) {
  if (index >= 0 && index < kGuiSwatchCount) Change(kGuiSwatchColours[size_t(index)], 0);
}

// Replaces one channel of the base and keeps the other two as ReadBase gives them, not as the
// sliders show them, since those may be clamped.
void TGuiColorPal::MoveSlider(int channel, int32_t position, uint32_t tick) {
  if (channel < 0 || channel > 2 || !FFilled) return;
  const TGuiColorSlider& slider = FSliders[size_t(channel)];
  position = std::clamp(position, slider.Min, slider.Max);
  const TColor base = ReadBase ? ReadBase() & 0xFFFFFF : 0;
  // A tick of 0 would read as "apply at once".
  Change(GuiPalWithChannel(base, channel, uint32_t(-position)), tick == 0 ? 1 : tick);
}

void TGuiColorPal::Tick(uint32_t now) {
  if (!FPending) return;
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFB to 5 is 10
  // milliseconds. Waiting for the slider to rest spares the interface an update at each step of a
  // drag.
  if (FMoveTick != 0 && now - FMoveTick <= kGuiSliderRestMs) return;
  ApplyPending();
}

void TGuiColorPal::ApplyPending() {
  if (!FPending) return;
  // Cleared before the callbacks run, so a nested call does nothing and a change made inside a
  // callback stays pending instead of being lost.
  FPending = false;
  if (ApplyToInterface) ApplyToInterface();
  if (OnChange) OnChange();
  Invalidate();
}

void TGuiColorPal::Invalidate() {
  if (OnInvalidate) OnInvalidate();
}

// Maps Min to the top of the track and Max to the lowest place where the thumb still fits. With a
// track of 105 pixels and a thumb of 10, travel is 95; a light slider at -208 then sits 47 pixels
// down, as (-208 + 255) * 95 / 95 = 47.
TRect TGuiColorPal::ThumbRect(int channel) const {
  const TGuiColorSlider& slider = FSliders[size_t(channel)];
  const int32_t thumb = ScaleDesignPixels(10);
  const int32_t travel = std::max(1, slider.Track.Height() - thumb);
  const int32_t range = std::max(1, slider.Max - slider.Min);
  const int32_t top = slider.Track.Top + (slider.Position - slider.Min) * travel / range;
  const int32_t inset = ScaleDesignPixels(8);
  return {slider.Track.Left + inset, top, slider.Track.Right - inset, top + thumb};
}

// The inverse of ThumbRect, taking the pointer as the middle of the thumb. On that same track a
// pointer 52 pixels down has offset 47 and gives -208. Points beyond the track are clamped, which
// a drag relies on.
int32_t TGuiColorPal::PositionAt(int channel, int32_t y) const {
  const TGuiColorSlider& slider = FSliders[size_t(channel)];
  const int32_t thumb = ScaleDesignPixels(10);
  const int32_t travel = std::max(1, slider.Track.Height() - thumb);
  const int32_t range = slider.Max - slider.Min;
  const int32_t offset = y - slider.Track.Top - thumb / 2;
  // Half the travel is added with the sign of the offset because integer division truncates
  // towards zero; this rounds to the nearest position on both sides.
  const int32_t position = slider.Min + (offset * range + (offset >= 0 ? travel / 2 : -travel / 2)) / travel;
  return std::clamp(position, slider.Min, slider.Max);
}

void TGuiColorPal::MouseDown(TPoint point, uint32_t now) {
  if (FLightButton.Contains(point)) return ChooseLight();
  if (FDarkButton.Contains(point)) return ChooseDark();
  for (int i = 0; i < kGuiSwatchCount; ++i)
    if (FSwatches[size_t(i)].Contains(point)) return ChooseSwatch(i);
  for (int c = 0; c < 3; ++c)
    if (FSliders[size_t(c)].Track.Contains(point)) {
      // From here MouseMove follows this slider until MouseUp, even when the pointer leaves the
      // track.
      FDragged = c;
      MoveSlider(c, PositionAt(c, point.Y), now);
      return;
    }
}

// During a drag the pointer moves the slider and swatches do not light up. Otherwise it sets the
// same highlight that the arrow keys use, so moving off the swatches clears a highlight set by
// keyboard; the window passes (-1, -1) to do just that.
void TGuiColorPal::MouseMove(TPoint point, uint32_t now) {
  if (FDragged >= 0) {
    MoveSlider(FDragged, PositionAt(FDragged, point.Y), now);
    return;
  }
  int32_t hot = -1;
  for (int i = 0; i < kGuiSwatchCount; ++i)
    if (FSwatches[size_t(i)].Contains(point)) hot = i;
  if (hot == FHot) return;
  FHot = hot;
  Invalidate();
}

void TGuiColorPal::BeginChoosing() {
  // Kept for RestoreOpeningColour, because changes take effect while the panel is still open.
  FOpenedWith = ReadBase ? ReadBase() & 0xFFFFFF : 0xFFFFFF;
  FHot = -1;
}

// Moves within two rows of seven and stops at the edges instead of wrapping. From swatch 2, Down
// leads to 1 * 7 + 2 = 9; from swatch 6, Right stays at 6. With no highlight yet, it starts at the
// swatch equal to the base, or at the first if none matches.
void TGuiColorPal::MoveHighlight(int columns, int rows) {
  constexpr int kPerRow = kGuiSwatchCount / 2;
  int from = FHot;
  if (from < 0) {
    const TColor base = ReadBase ? ReadBase() & 0xFFFFFF : 0xFFFFFF;
    const auto at = std::find(kGuiSwatchColours.begin(), kGuiSwatchColours.end(), base);
    from = at == kGuiSwatchColours.end() ? 0 : int(at - kGuiSwatchColours.begin());
    // The first arrow only shows where the highlight starts.
    columns = rows = 0;
  }
  const int column = std::clamp(from % kPerRow + columns, 0, kPerRow - 1);
  const int row = std::clamp(from / kPerRow + rows, 0, 1);
  FHot = row * kPerRow + column;
  Invalidate();
}

// Without a highlight the colour stays as it is. Otherwise the choice is applied here rather than
// at the next Tick.
void TGuiColorPal::ChooseHighlighted() {
  if (FHot < 0) return;
  ChooseSwatch(FHot);
  ApplyPending();
}

// The opening colour must be written and applied again, since earlier choices may already have
// reached the interface. If nothing was changed, both calls do nothing.
void TGuiColorPal::RestoreOpeningColour() {
  Change(FOpenedWith, 0);
  ApplyPending();
}

void TGuiColorPal::MouseUp(TPoint point, uint32_t now) {
  if (FDragged < 0) return;
  MoveSlider(FDragged, PositionAt(FDragged, point.Y), now);
  FDragged = -1;
}

// ---- painting ----

void TGuiColorPal::PaintSwatch(platform::TCanvas& canvas, const TRect& rect, TColor colour, bool current, bool hot) {
  canvas.FillRect(rect, FaceColourFor(colour));
  if (current) {
    // Four nested one-pixel frames make a border four pixels thick. The current colour takes
    // precedence over the highlight.
    for (int32_t inset = 0; inset < 4; ++inset) FrameGuiPalRect(canvas, rect, inset, kGuiPalRed);
  } else if (hot) {
    canvas.FrameRect(rect, kGuiPalRed);
  } else {
    canvas.FrameRect(rect, IsDarkColour(colour) ? GuiPalRgb(240, 240, 240) : GuiPalRgb(160, 160, 160));
  }
}

void TGuiColorPal::PaintChoice(platform::TCanvas& canvas, const TRect& rect, StringView caption, bool checked) {
  // A round mark as a radio button has it, then the caption in bold.
  const int32_t d = ScaleDesignPixels(12);
  const int32_t top = rect.Top + (rect.Height() - d) / 2;
  const TRect mark{rect.Left, top, rect.Left + d, top + d};
  for (int32_t y = 0; y < d; ++y)
    for (int32_t x = 0; x < d; ++x) {
      // Distances are doubled to measure from pixel centres without fractions, which keeps the
      // circle symmetrical for an even diameter. With d = 12, dx and dy are odd numbers from -11
      // to 11.
      const int32_t dx = 2 * x + 1 - d, dy = 2 * y + 1 - d, r2 = dx * dx + dy * dy;
      // For d = 12 the disc covers r2 up to 144 and its dark ring starts above 81; the dot below
      // covers r2 up to 36, half the diameter.
      if (r2 <= d * d) canvas.SetPixel({mark.Left + x, mark.Top + y}, r2 > (d - 3) * (d - 3) ? kGuiPalText : 0xFFFFFF);
      if (checked && r2 * 4 <= d * d) canvas.SetPixel({mark.Left + x, mark.Top + y}, kGuiPalText);
    }
  FText.Draw(canvas, mark.Right + ScaleDesignPixels(6), rect.Top + (rect.Height() - FText.Height()) / 2, caption,
             kGuiPalText, 0, true);
}

void TGuiColorPal::PaintSlider(platform::TCanvas& canvas, int channel) {
  const TGuiColorSlider& slider = FSliders[size_t(channel)];
  const TRect& track = slider.Track;
  const int32_t thumb = ScaleDesignPixels(10);
  const int32_t cx = (track.Left + track.Right) / 2;
  // The groove, and a tick mark on each side at every step of the slider's scale.
  const TRect groove{cx - 2, track.Top + thumb / 2, cx + 2, track.Bottom - thumb / 2};
  canvas.FillRect(groove, 0xFFFFFF);
  canvas.FrameRect(groove, ControlTheme().ButtonShadow);
  const int32_t travel = std::max(1, track.Height() - thumb);
  const int32_t range = std::max(1, slider.Max - slider.Min);
  const int32_t tickLength = ScaleDesignPixels(4);
  const int32_t thumbInset = ScaleDesignPixels(8);
  // Marks are offset by half a thumb so that they line up with the thumb's middle. A light slider
  // gets 16 marks, the last at -165; a dark one gets 17, ending exactly at -32. TickStep must be
  // above zero for the loop to end.
  for (int32_t v = slider.Min; v <= slider.Max; v += slider.TickStep) {
    const int32_t y = track.Top + thumb / 2 + (v - slider.Min) * travel / range;
    canvas.FillRect({track.Left + thumbInset - tickLength - 2, y, track.Left + thumbInset - 2, y + 1}, kGuiPalText);
    canvas.FillRect({track.Right - thumbInset + 2, y, track.Right - thumbInset + 2 + tickLength, y + 1}, kGuiPalText);
  }
  const TRect knob = ThumbRect(channel);
  canvas.FillRect(knob, FDragged == channel ? ControlTheme().Secondary : ControlTheme().ButtonFace);
  canvas.FrameRect(knob, ControlTheme().DarkShadow);
}

void TGuiColorPal::Paint(platform::TCanvas& canvas) {
  // Read afresh, so the preview and the marked swatch show a written colour even while it waits to
  // be applied.
  const TColor base = ReadBase ? ReadBase() & 0xFFFFFF : 0xFFFFFF;
  canvas.FillRect({0, 0, FSize.Width, FSize.Height}, kGuiPalBackground);
  canvas.FrameRect({0, 0, FSize.Width, FSize.Height}, ControlTheme().Frame);
  PaintChoice(canvas, FLightButton, u"Light", FFilled && !FDark);
  PaintChoice(canvas, FDarkButton, u"Dark", FFilled && FDark);
  canvas.FrameRect(FSliderBox, kGuiPalBoxFrame);
  for (int c = 0; c < 3; ++c) {
    const TRect& label = FChannelLabels[size_t(c)];
    const int32_t width = GuiPalBoldWidth(FText, kGuiChannelNames[c]);
    FText.Draw(canvas, label.Left + (label.Width() - width) / 2, label.Top, kGuiChannelNames[c], kGuiPalText, 0, true);
    PaintSlider(canvas, c);
  }
  for (int i = 0; i < kGuiSwatchCount; ++i) {
    const TColor colour = kGuiSwatchColours[size_t(i)];
    PaintSwatch(canvas, FSwatches[size_t(i)], colour, colour == base, i == FHot);
  }
  PaintSwatch(canvas, FPreview, base, false, false);
}

// ---- the drop-down ----

TGuiColorPalForm::TGuiColorPalForm(platform::TWindow* owner) : TWindow(owner, platform::TWindowKind::Popup) {
  // The panel has no window of its own; this hook turns its repaint requests into the pop-up's.
  FPalette.OnInvalidate = [this] { Invalidate(); };
  SetClientSize(FPalette.Size());
}

// A change still waiting out its rest period is applied rather than dropped.
TGuiColorPalForm::~TGuiColorPalForm() { FPalette.ApplyPending(); }

// Fill comes first so that the controls accept input and show the current colour; BeginChoosing
// then records what Esc returns to. The timer started last is what makes Tick run.
void TGuiColorPalForm::Open(const TRect& screenBounds) {
  FPalette.Fill();
  FPalette.BeginChoosing();
  SetBounds(screenBounds);
  Show();
  SetTimer(kGuiPalTimer, kGuiPalTimerMs);
}

void TGuiColorPalForm::Close() {
  if (HasCapture()) ReleaseCapture();
  // With the timer stopped no further Tick comes, so a waiting change has to be applied explicitly
  // below.
  KillTimer(kGuiPalTimer);
  Hide();
  FPalette.MouseUp({-1, -1}, platform::TickCount());
  FPalette.ApplyPending();
}

void TGuiColorPalForm::OnPaint(platform::TCanvas& canvas, const TRect&) { FPalette.Paint(canvas); }

void TGuiColorPalForm::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left) return;
  FPalette.MouseDown(point, platform::TickCount());
  // Capture is taken for slider drags alone, so that moves and the release still arrive outside
  // the window. Swatches and choices act on the press and need none.
  if (FPalette.Dragging()) SetCapture();
}

void TGuiColorPalForm::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left || !FPalette.Dragging()) return;
  FPalette.MouseUp(point, platform::TickCount());
  if (HasCapture()) ReleaseCapture();
}

void TGuiColorPalForm::OnMouseMove(platform::TShiftState, TPoint point) { FPalette.MouseMove(point, platform::TickCount()); }

void TGuiColorPalForm::OnMouseLeave() {
  // While dragging, MouseMove would read this point as a slider position, so the highlight is
  // cleared only when no drag is on.
  if (!FPalette.Dragging()) FPalette.MouseMove({-1, -1}, platform::TickCount());
}

void TGuiColorPalForm::OnCancelMode() {
  if (FPalette.Dragging()) FPalette.MouseUp({-1, -1}, platform::TickCount());
}

void TGuiColorPalForm::OnTimer(uint32_t id) {
  if (id == kGuiPalTimer) FPalette.Tick(platform::TickCount());
}

void TGuiColorPalForm::OnActivate(bool active) {
  if (!active && OnDeactivated) OnDeactivated();
}

bool TGuiColorPalForm::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) {
  return OnKey && OnKey(key, shift);
}

// ---- the box ----

TGuiColorPalComboBox::TGuiColorPalComboBox()
    : TWindow(nullptr, platform::TWindowKind::Child), FForm(std::make_unique<TGuiColorPalForm>(this)) {
  SetWantTabs(false);
  // Losing activation here and losing focus in the box post the same message, so both end in
  // CloseUnlessFocusedHere.
  FForm->OnDeactivated = [this] { PostMessage(kGuiPalCheckFocusMessage, 0, 0); };
  // The pop-up may hold the keyboard itself; its keys are handed to the box, so they work the same
  // wherever the focus is.
  FForm->OnKey = [this](const platform::TMappedKey& key, platform::TShiftState shift) { return PanelKey(key, shift); };
  // Runs after a colour has been applied. The form is told by the control's name, and only once
  // Attach has set it.
  FForm->Palette().OnChange = [this] {
    Invalidate();
    if (OnChange) OnChange();
    if (Form) Form->NotifyChange(Name);
  };
}

TGuiColorPalComboBox::~TGuiColorPalComboBox() = default;

void TGuiColorPalComboBox::Attach(platform::TForm& form, const std::string& name) {
  // The form is kept by address, so it has to outlive its use here.
  Form = &form;
  Name = name;
  form.AttachWindow(name, *this, this);
}

void TGuiColorPalComboBox::Refresh() {
  // An open panel needs refilling when the colour changed elsewhere; a closed one is refilled by
  // Open.
  if (DroppedDown()) FForm->Palette().Fill();
  Invalidate();
}

int32_t TGuiColorPalComboBox::ControlValue() const {
  const TGuiColorPal& pal = FForm->Palette();
  return static_cast<int32_t>(pal.ReadBase ? pal.ReadBase() & 0xFFFFFF : 0);
}

// Setting the value by name is a choice as the user's: written, applied, reported.
void TGuiColorPalComboBox::SetControlValue(int32_t value) {
  TGuiColorPal& pal = FForm->Palette();
  // The panel may not have been opened yet, and Change ignores choices before the first Fill.
  if (!pal.Filled()) pal.Fill();
  // The value takes effect when its low 24 bits equal a swatch: 0xFFFFFF chooses the first one.
  // Any other value leaves the base colour as it is.
  for (int i = 0; i < kGuiSwatchCount; ++i)
    if (TGuiColorPal::SwatchColour(i) == TColor(value & 0xFFFFFF)) pal.ChooseSwatch(i);
  // Applied directly, because the timer runs only while the pop-up is open.
  pal.ApplyPending();
  Invalidate();
}

// Opens the panel with its left edge at the box's left and its top at the box's bottom. If the box
// spans 876 to 900 and the panel is 232 high, a work area ending at 1040 is too short for 1132, so
// the panel goes to 876 - 232 = 644. An empty work area leaves it below.
void TGuiColorPalComboBox::DropDown() {
  const TSize size = FForm->Palette().Size();
  TPoint corner = ClientToScreen({0, ClientSize().Height});
  const TRect work = platform::WorkAreaOf(*this);
  // Above the box where the work area ends below it.
  if (work.Height() > 0 && corner.Y + size.Height > work.Bottom) corner.Y = ClientToScreen({0, 0}).Y - size.Height;
  FForm->Open({corner.X, corner.Y, corner.X + size.Width, corner.Y + size.Height});
  Invalidate();
}

bool TGuiColorPalComboBox::DroppedDown() const { return FForm->IsVisible(); }

void TGuiColorPalComboBox::CloseUp() {
  // Being harmless when already closed lets both the keys and the focus check call this freely.
  if (!DroppedDown()) return;
  FForm->Close();
  Invalidate();
}

void TGuiColorPalComboBox::PaintBox(platform::TCanvas& canvas, TSize size, bool focused) {
  const TRect edit = PaintColorComboFrame(canvas, size);
  const TRect swatch{edit.Left + 2, edit.Top + 2, edit.Right - 2, edit.Bottom - 2};
  canvas.FillRect(swatch, FaceColourFor(static_cast<TColor>(ControlValue())));
  canvas.FrameRect(swatch, ControlTheme().ButtonShadow);
  // The focus mark stays while the panel is open, since the keyboard may then be in the pop-up
  // rather than in the box.
  if (focused || DroppedDown()) PaintColorComboFocus(canvas, edit);
}

void TGuiColorPalComboBox::OnPaint(platform::TCanvas& canvas, const TRect&) { PaintBox(canvas, ClientSize(), HasFocus()); }

void TGuiColorPalComboBox::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint) {
  ToggleColorComboOnClick(*this, button);
}

bool TGuiColorPalComboBox::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool) {
  // The open panel gets the key first; what it declines, including any key with Alt, goes on to
  // the general combo handling.
  return PanelKey(key, shift) || ColorComboKey(*this, key, shift);
}

// Arrows move the highlight and leave the panel open. Enter and Esc settle the colour first, then
// close the panel and bring the keyboard back to the box.
bool TGuiColorPalComboBox::PanelKey(const platform::TMappedKey& key, platform::TShiftState shift) {
  if (!DroppedDown() || (shift & platform::ShiftState::Alt)) return false;
  TGuiColorPal& palette = FForm->Palette();
  switch (key.Key) {
    case platform::Vk::Left: palette.MoveHighlight(-1, 0); return true;
    case platform::Vk::Right: palette.MoveHighlight(1, 0); return true;
    case platform::Vk::Up: palette.MoveHighlight(0, -1); return true;
    case platform::Vk::Down: palette.MoveHighlight(0, 1); return true;
    case platform::Vk::Return: palette.ChooseHighlighted(); break;
    case platform::Vk::Escape: palette.RestoreOpeningColour(); break;
    default: return false;
  }
  CloseUp();
  SetFocus();
  return true;
}

void TGuiColorPalComboBox::OnFocus(bool focused) {
  // A click in the panel may take the activation from the dialog: where the focus went is
  // known once it has landed.
  if (!focused) PostMessage(kGuiPalCheckFocusMessage, 0, 0);
  Invalidate();
}

void TGuiColorPalComboBox::OnMessage(uint32_t message, int64_t, int64_t) {
  if (message == kGuiPalCheckFocusMessage) CloseUnlessFocusedHere();
}

void TGuiColorPalComboBox::CloseUnlessFocusedHere() {
  // Stays open while either the box has the focus or the pop-up is active, so moving between the
  // two does not close it.
  if (!HasFocus() && !FForm->IsActive()) CloseUp();
}

}  // namespace qlx
