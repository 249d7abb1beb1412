/*
 * Shows a list of strings in a pop-up and reports the one the user picks. TBrowseStrList is the
 * model: it computes the layout once in its constructor, then keeps the scroll position, the
 * current row, the pressed part and the type-ahead prefix, and reaches its window through
 * callbacks alone. TBrowseStrListForm feeds it mouse, key and timer events and closes when MouseUp
 * or KeyDown returns true. A close runs through Release, which stores the position in the memory
 * shared by later pop-ups; a pick is reported to the caller after that.
 */
#include "foundation/controls/BrowseStrList.h"

#include "foundation/units/Scaling.h"
#include "foundation/environment/ScreenUtilities.h"
#include "platform/Locale.h"
#include "platform/Screens.h"

#include <algorithm>

namespace qlx {

namespace Vk = platform::Vk;

namespace {

constexpr uint32_t kRepeatTimer = 1;
constexpr uint32_t kRepeatInterval = 100;  // stands for the main window's timer tick
// Set by the pop-up's constructor and cleared by Release, so it turns false when the pop-up
// closes, even if its owner still holds the object.
bool gBrowserOpen = false;

// An empty prefix matches every string, which is why a cleared type-ahead prefix agrees with
// whatever row is current.
bool StartsWithIgnoringCase(StringView text, StringView prefix) {
  if (prefix.size() > text.size()) return false;
  return platform::ToLower(text.substr(0, prefix.size())) == platform::ToLower(prefix);
}

}  // namespace

// One record for the whole program, living until it ends: the constructor of TBrowseStrList reads
// it and Remember writes it.
TBrowseMemory& LastStringListBrowse() {
  static TBrowseMemory memory;
  return memory;
}

bool StringListBrowserOpen() { return gBrowserOpen; }

TBrowseStrList::TBrowseStrList(std::vector<String> strings, TPoint at, const TRect& monitor, const TRect& mainWindow)
    : FStrings(std::move(strings)) {
  const int32_t count = Count();
  FRowHeight = FText.Height() + 6;
  int32_t widest = 0;
  for (const String& s : FStrings) widest = std::max(widest, FText.Width(s));
  // The text width is capped at two thirds of the monitor. Text gets a margin of 17 on both sides
  // (w + 34) and the frame takes 3 more on both sides, which gives the full width w + 40 below.
  const int32_t w = std::min(2 * monitor.Width() / 3, widest);
  const int32_t limit = 3 * monitor.Height() / 4;
  const int32_t rh = FRowHeight;
  int32_t height;
  // With rows 19 high on a monitor 768 high the limit is 576: 30 strings need 30 * 19 + 6 = 576
  // and fit, while 31 need 595 and turn scrolling on.
  FScrolling = count * rh + 6 > limit;
  if (FScrolling) {
    // Two of these rows hold the navigation strips above and below the text, so the minimum of 3
    // keeps at least one row of text. In the example above, (576 - 6) / 19 = 30 rows leave 28
    // visible.
    const int32_t rows = std::max(3, (limit - 6) / rh);
    FVisibleRows = rows - 2;
    height = rows * rh + 6;
    FParts[BrowsePart::Top] = {3, 3, 3 + rh, 3 + rh};
    FParts[BrowsePart::PageUp] = {3 + rh, 3, 3 + 2 * rh, 3 + rh};
    FParts[BrowsePart::LineUp] = {3 + 2 * rh, 3, w + 37, 3 + rh};
    const int32_t bottomTop = height - rh - 3;
    // LineDown takes what two square parts leave over: with w = 200 and rh = 19 it ends at 199,
    // PageDown runs to 218 and Bottom to 237, which is w + 37, the right edge of the text area.
    const int32_t lineDownRight = 3 + w - 2 * rh + 34;
    FParts[BrowsePart::LineDown] = {3, bottomTop, lineDownRight, bottomTop + rh};
    FParts[BrowsePart::PageDown] = {lineDownRight, bottomTop, lineDownRight + rh, bottomTop + rh};
    FParts[BrowsePart::Bottom] = {lineDownRight + rh, bottomTop, w + 37, bottomTop + rh};
    FTextArea = {3, rh + 3, 3 + w + 34, rh + 3 + FVisibleRows * rh};
  } else {
    FVisibleRows = count;
    height = count * rh + 6;
    FTextArea = {3, 3, 3 + w + 34, 3 + count * rh};
  }

  // The same list at the same places opens where the last pop-up was left.
  const TBrowseMemory& memory = LastStringListBrowse();
  // The remembered index counts only if the same text still stands there; otherwise a different
  // list would open at an unrelated row.
  auto holds = [&](int32_t index, const String& text) {
    return index >= 0 && index < count && FStrings[size_t(index)] == text;
  };
  if (holds(memory.TopIndex, memory.TopText)) FTopIndex = std::min(memory.TopIndex, std::max(0, count - FVisibleRows));
  FCurrentIndex = holds(memory.CurrentIndex, memory.CurrentText) ? memory.CurrentIndex : FTopIndex;
  // Brings the current row into view without scrolling past the end: with 40 strings, 28 visible
  // and current row 35, the top becomes min(35, 12) = 12.
  if (FCurrentIndex < FTopIndex || FCurrentIndex >= FTopIndex + FVisibleRows) FTopIndex = std::min(FCurrentIndex, std::max(0, count - FVisibleRows));

  const int32_t width = w + 40;
  TPoint p = at;
  // This value of X is a marker, not a coordinate, so at.Y is ignored along with it.
  if (at.X == kCentreOnMainWindow) {
    p = {mainWindow.Left + (mainWindow.Width() - width) / 2, mainWindow.Top + (mainWindow.Height() - height) / 2};
  } else {
    if (p.X + width > monitor.Right) p.X = monitor.Right - width;
    else if (p.X < 0) p.X = 0;
    // A pop-up that passes the bottom flips above the point if it fits there, else it rests on the
    // monitor's bottom edge. With a height of 576 and a bottom of 768, at.Y = 700 gives 124 and
    // at.Y = 400 gives 192.
    if (p.Y + height > monitor.Bottom) p.Y = height < at.Y ? at.Y - height : monitor.Bottom - height;
    else if (p.Y < 0) p.Y = 0;
  }
  FBounds = {p.X, p.Y, p.X + width, p.Y + height};
}

void TBrowseStrList::Invalidate() const {
  if (OnInvalidate) OnInvalidate();
}

// Depends on the numeric order of the parts: the upward ones run up to LineUp, the downward ones
// up to Bottom, and None must lie beyond them. DrawGlyph relies on the same order for its
// direction.
bool TBrowseStrList::CanStep(uint8_t part) const {
  if (part <= BrowsePart::LineUp) return FTopIndex > 0;
  if (part <= BrowsePart::Bottom) return FTopIndex + FVisibleRows < Count();
  return false;
}

// Scrolls the view and leaves the current row alone. A page moves one row less than is visible, so
// one row carries over: with 100 strings, 28 visible and top 0, PageDown gives 27, and the last
// row shown becomes the first.
void TBrowseStrList::Step(uint8_t part) {
  const int32_t last = std::max(0, Count() - FVisibleRows);
  int32_t top = FTopIndex;
  switch (part) {
    case BrowsePart::Top: top = 0; break;
    case BrowsePart::PageUp: top = std::max(0, FTopIndex - FVisibleRows + 1); break;
    case BrowsePart::LineUp: top = std::max(0, FTopIndex - 1); break;
    case BrowsePart::LineDown: top = std::min(last, FTopIndex + 1); break;
    case BrowsePart::PageDown: top = std::min(last, FTopIndex + FVisibleRows - 1); break;
    case BrowsePart::Bottom: top = last; break;
    default: return;
  }
  if (top == FTopIndex) return;
  FTopIndex = top;
  Invalidate();
}

void TBrowseStrList::SelectItem(int32_t index) {
  if (index < 0 || index >= Count() || index == FCurrentIndex) return;
  // Scrolls just far enough to show the row: with top 0 and 28 visible, index 30 gives a top of 3
  // and lands on the last visible row.
  if (index < FTopIndex) FTopIndex = index;
  else if (index >= FTopIndex + FVisibleRows) FTopIndex = index - FVisibleRows + 1;
  FCurrentIndex = index;
  Invalidate();
}

// Besides measuring, this drops a prefix that the current row no longer starts with, which is how
// type-ahead restarts after the mouse or an arrow key has moved the selection.
TRect TBrowseStrList::CaretRect() {
  if (Count() == 0) return {};
  const String& current = FStrings[size_t(FCurrentIndex)];
  if (!StartsWithIgnoringCase(current, FPrefix)) FPrefix.clear();
  // Measures the row's own characters, not the typed ones, because the match ignores case and the
  // widths can differ. The 17 and the 3 below must agree with the text offsets in Paint.
  const int32_t x = FTextArea.Left + 17 + FText.Width(StringView(current).substr(0, FPrefix.size()));
  const int32_t y = FTextArea.Top + (FCurrentIndex - FTopIndex) * FRowHeight + 3;
  return {x, y, x + 1, y + FRowHeight - 6};
}

int32_t TBrowseStrList::RowAt(TPoint point) const {
  if (!FTextArea.Contains(point)) return -1;
  // With rows 19 high, a text area starting at 22 and top 5, a point at Y = 60 gives 5 + 38 / 19 =
  // 7.
  const int32_t index = FTopIndex + (point.Y - FTextArea.Top) / FRowHeight;
  return index < Count() ? index : -1;
}

uint8_t TBrowseStrList::PartAt(TPoint point) const {
  // The constructor fills in FParts for a scrolling list alone, so without scrolling there is
  // nothing to hit.
  if (!FScrolling) return BrowsePart::None;
  for (uint8_t part = 0; part < 6; ++part)
    if (FParts[part].Contains(point)) return part;
  return BrowsePart::None;
}

// A press on a row selects it at once but picks nothing until MouseUp. FPressed with FPressedPart
// still None marks that case; a press on a navigation part records the part and starts the capture
// and the repeat count.
void TBrowseStrList::MouseDown(TPoint point) {
  const int32_t row = RowAt(point);
  if (row >= 0) {
    SelectItem(row);
    FPressed = true;
    return;
  }
  const uint8_t part = PartAt(point);
  if (part == BrowsePart::None) return;
  FPressed = true;
  FPressedPart = part;
  FRepeatCount = 0;
  if (OnCapture) OnCapture(true);
  Invalidate();
}

void TBrowseStrList::MouseMove(TPoint point) {
  // While a navigation part is held, passing over the rows must not change the selection.
  if (FPressedPart != BrowsePart::None) return;
  const int32_t row = RowAt(point);
  if (row >= 0) SelectItem(row);
}

// Returns true when the pop-up should close. A release without a press seen here is ignored, and
// one outside the text area after a press on a row picks nothing and leaves the list open.
bool TBrowseStrList::MouseUp(TPoint point) {
  if (!FPressed) return false;
  FPressed = false;
  if (FPressedPart == BrowsePart::None) {
    if (!FTextArea.Contains(point) || Count() == 0) return false;
    if (OnPick) OnPick(FCurrentIndex);
    return true;
  }
  const uint8_t part = FPressedPart;
  // Sliding off a part before letting go cancels its step.
  if (PartAt(point) == part) {
    // The line parts have already moved while held; a quick click still moves one line.
    const bool linePart = part == BrowsePart::LineUp || part == BrowsePart::LineDown;
    if (!linePart || FRepeatCount < 2) Step(part);
  }
  if (OnCapture) OnCapture(false);
  FPressedPart = BrowsePart::None;
  FRepeatCount = 0;
  Invalidate();
  return false;
}

void TBrowseStrList::RepeatTick(TPoint pointer) {
  // Moving off the held part pauses the repeat but keeps the count, so coming back resumes without
  // a new delay.
  if (FPressedPart == BrowsePart::None || PartAt(pointer) != FPressedPart) return;
  ++FRepeatCount;
  // The first tick is skipped as a delay: at 100 ms a tick, the first step comes on the second
  // tick, about 200 ms after the press.
  if (FRepeatCount >= 2) Step(FPressedPart);
}

void TBrowseStrList::Wheel(int32_t delta, int32_t linesPerNotch, bool modifierHeld) {
  const bool down = delta < 0;
  // A delta of -240 is two notches down, which at 3 lines per notch makes six LineDown steps. A
  // negative linesPerNotch asks for pages, and 0 still moves one line.
  for (int32_t notch = std::abs(delta) / 120; notch > 0; --notch) {
    if (modifierHeld || linesPerNotch < 0) {
      Step(down ? BrowsePart::PageDown : BrowsePart::PageUp);
    } else {
      for (int32_t i = 0; i < std::max(1, linesPerNotch); ++i) Step(down ? BrowsePart::LineDown : BrowsePart::LineUp);
    }
  }
}

// True means that the pop-up should close, not that the key was used. Return calls OnPick first;
// Escape closes without it.
bool TBrowseStrList::KeyDown(platform::TVirtualKey key) {
  // An empty list (the pop-up never opens on one) has nothing to pick: any key dismisses.
  if (Count() == 0) return true;
  const int32_t last = Count() - 1;
  int32_t target;
  switch (key) {
    case Vk::Return:
      if (OnPick) OnPick(FCurrentIndex);
      return true;
    case Vk::Escape: return true;
    case Vk::Prior: target = std::max(0, FCurrentIndex - FVisibleRows + 1); break;
    case Vk::Next: target = std::min(last, FCurrentIndex + FVisibleRows - 1); break;
    case Vk::Home: target = 0; break;
    case Vk::End: target = last; break;
    case Vk::Up: target = std::max(0, FCurrentIndex - 1); break;
    case Vk::Down: target = std::min(last, FCurrentIndex + 1); break;
    default: return false;
  }
  SelectItem(target);
  return false;
}

// Each character extends the prefix and the search runs from the top, but a current row that still
// matches is kept. With Arial (current), Book and Bold, typing b goes to Book, o stays there and l
// moves to Bold; a further x matches nothing, so the prefix is cleared.
void TBrowseStrList::Char(char16_t unit) {
  if (unit < 32 || Count() == 0) return;
  FPrefix += unit;
  const auto found = std::find_if(FStrings.begin(), FStrings.end(),
                                  [&](const String& s) { return StartsWithIgnoringCase(s, FPrefix); });
  if (found == FStrings.end()) {
    FPrefix.clear();
    if (ControlServices().Beep) ControlServices().Beep();
    Invalidate();
    return;
  }
  if (!StartsWithIgnoringCase(FStrings[size_t(FCurrentIndex)], FPrefix)) SelectItem(int32_t(found - FStrings.begin()));
  Invalidate();
}

void TBrowseStrList::Remember() const {
  if (Count() == 0) return;
  TBrowseMemory& memory = LastStringListBrowse();
  memory.TopIndex = FTopIndex;
  // The texts are stored with the indexes so that the next constructor can tell whether it has
  // been given the same list.
  memory.TopText = FStrings[size_t(FTopIndex)];
  memory.CurrentIndex = FCurrentIndex;
  memory.CurrentText = FStrings[size_t(FCurrentIndex)];
}

void TBrowseStrList::DrawGlyph(platform::TCanvas& canvas, uint8_t part, TColor color) const {
  // The navigation glyphs: triangles (doubled for a page) and a bar for the ends, 9 design
  // pixels wide at 96 pixels per inch.
  const TRect& r = FParts[part];
  // Whole-number scaling: 96 and 144 pixels per inch both give 1, and 192 gives 2.
  const int32_t scale = std::max(1, ScreenPixelsPerInch() / 96);
  const int32_t cx = (r.Left + r.Right) / 2;
  const int32_t cy = (r.Top + r.Bottom) / 2;
  const bool up = part <= BrowsePart::LineUp;
  // Stacks one-pixel strips from the tip to the base: at scale 1 they are 1, 3, 5 and 7 wide. The
  // widest lies on baseY, with the tip above it for an upward part and below it for a downward
  // one.
  auto triangle = [&](int32_t baseY) {
    for (int32_t i = 0; i < 4 * scale; ++i) {
      const int32_t y = up ? baseY - 4 * scale + 1 + i : baseY + 4 * scale - 1 - i;
      canvas.FillRect({cx - i, y, cx + i + 1, y + 1}, color);
    }
  };
  switch (part) {
    case BrowsePart::Top:
    case BrowsePart::Bottom: {
      const int32_t barY = up ? cy - 3 * scale : cy + 2 * scale;
      canvas.FillRect({cx - 4 * scale, barY, cx + 4 * scale + 1, barY + scale}, color);
      triangle(up ? cy + 2 * scale : cy - 2 * scale);
      break;
    }
    case BrowsePart::PageUp:
    case BrowsePart::PageDown:
      triangle(up ? cy : cy - 2 * scale);
      triangle(up ? cy + 3 * scale : cy + scale);
      break;
    default: triangle(up ? cy + scale : cy - scale); break;
  }
}

void TBrowseStrList::Paint(platform::TCanvas& canvas) {
  const TControlThemeColors& theme = ControlTheme();
  const int32_t w = FBounds.Width();
  const int32_t h = FBounds.Height();
  // A raised frame: light outer top-left, highlight inside, shadow inner and dark outer
  // bottom-right.
  canvas.FillRect({0, 0, w, h}, theme.Track);
  canvas.FillRect({0, 0, w, 1}, theme.ButtonFace);
  canvas.FillRect({0, 0, 1, h}, theme.ButtonFace);
  canvas.FillRect({1, 1, w - 1, 2}, theme.Window);
  canvas.FillRect({1, 1, 2, h - 1}, theme.Window);
  canvas.FillRect({1, h - 2, w - 1, h - 1}, theme.ButtonShadow);
  canvas.FillRect({w - 2, 1, w - 1, h - 1}, theme.ButtonShadow);
  canvas.FillRect({0, h - 1, w, h}, theme.DarkShadow);
  canvas.FillRect({w - 1, 0, w, h}, theme.DarkShadow);
  if (FScrolling) {
    for (uint8_t part = 0; part < 6; ++part) {
      canvas.FillRect(FParts[part], part == FPressedPart ? theme.Secondary : theme.Track);
      DrawGlyph(canvas, part, CanStep(part) ? theme.TrackText : theme.Disabled);
    }
  }
  for (int32_t i = 0; i < FVisibleRows && FTopIndex + i < Count(); ++i) {
    const int32_t index = FTopIndex + i;
    const TRect row{FTextArea.Left, FTextArea.Top + i * FRowHeight, FTextArea.Right,
                    FTextArea.Top + (i + 1) * FRowHeight};
    const bool current = index == FCurrentIndex;
    canvas.FillRect(row, current ? theme.Selection : theme.Track);
    FText.Draw(canvas, row.Left + 17, row.Top + 3, FStrings[size_t(index)], current ? theme.SelectionText : theme.TrackText,
               row.Width() - 34);
  }
}

// ---- the pop-up window ----

TBrowseStrListForm::TBrowseStrListForm(std::vector<String> strings, TPoint at, const TRect& monitor,
                                       const TRect& mainWindow, std::function<void(int32_t index)> onPick)
    : TWindow(nullptr, platform::TWindowKind::FocusPopup), FBrowser(std::move(strings), at, monitor, mainWindow) {
  // The pick is only noted here: the caller hears of it once the pop-up has closed.
  FOnPick = std::move(onPick);
  FBrowser.OnPick = [this](int32_t index) { FPicked = index; };
  FBrowser.OnInvalidate = [this] { Invalidate(); };
  // The capture keeps mouse events coming when the pointer leaves the window, so the release is
  // seen, and the timer drives RepeatTick while a part is held.
  FBrowser.OnCapture = [this](bool capture) {
    if (capture) {
      SetCapture();
      SetTimer(kRepeatTimer, kRepeatInterval);
    } else {
      ReleaseCapture();
      KillTimer(kRepeatTimer);
    }
  };
  SetBounds(FBrowser.Bounds());
  gBrowserOpen = true;
}

TBrowseStrListForm::~TBrowseStrListForm() {
  // A pop-up that has already closed must not release again, since that would clear gBrowserOpen
  // and overwrite the memory of one opened since.
  if (!FDone) Release();
}

void TBrowseStrListForm::Release() {
  // Set before Hide, because losing activation while hiding could otherwise bring OnActivate back
  // into Release.
  FDone = true;
  FBrowser.Remember();
  gBrowserOpen = false;
  KillTimer(kRepeatTimer);
  ReleaseCapture();
  Hide();
}

void TBrowseStrListForm::ReleaseAndReportPick() {
  // The caller's handler may free this pop-up, so it runs last and nothing here follows it.
  const int32_t picked = FPicked;
  // Copied to a local so that the function being called does not belong to an object its own code
  // may destroy.
  const std::function<void(int32_t)> onPick = FOnPick;
  Release();
  if (picked >= 0 && onPick) onPick(picked);
}

// A timer event carries no position, so the last one noted by the mouse handlers is used.
void TBrowseStrListForm::RepeatTick() { FBrowser.RepeatTick(FPointer); }

void TBrowseStrListForm::OnPaint(platform::TCanvas& canvas, const TRect&) {
  FBrowser.Paint(canvas);
  if (HasFocus()) {
    // The type-ahead caret: where the typed prefix ends in the current row.
    canvas.FillRect(FBrowser.CaretRect(), ControlTheme().SelectionText);
  }
}

void TBrowseStrListForm::OnMouseDown(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  FPointer = point;
  if (button == platform::TMouseButton::Left) FBrowser.MouseDown(point);
}

// The second press of a quick pair arrives here; treating it as a normal press lets fast clicks on
// an arrow all count.
void TBrowseStrListForm::OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) {
  OnMouseDown(button, shift, point);
}

void TBrowseStrListForm::OnMouseMove(platform::TShiftState, TPoint point) {
  FPointer = point;
  FBrowser.MouseMove(point);
}

void TBrowseStrListForm::OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint point) {
  if (button != platform::TMouseButton::Left || FDone) return;
  if (FBrowser.MouseUp(point)) ReleaseAndReportPick();
}

void TBrowseStrListForm::OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint) {
  const bool modifier = (shift & (platform::ShiftState::Shift | platform::ShiftState::Ctrl)) != 0;
  FBrowser.Wheel(delta, linesPerNotch, modifier);
}

bool TBrowseStrListForm::OnKeyDown(const platform::TMappedKey& key, platform::TShiftState, bool) {
  if (FDone) return true;
  // Worked out before the call below, after which this object may be gone. Printable keys give
  // false, leaving them to come back through OnChar for type-ahead.
  const bool handled = key.Key != 0 && (key.Key < Vk::Space || (key.Key >= Vk::Prior && key.Key <= Vk::Down));
  if (FBrowser.KeyDown(key.Key)) ReleaseAndReportPick();
  return handled;
}

void TBrowseStrListForm::OnChar(char16_t unit) {
  if (!FDone) FBrowser.Char(unit);
}

void TBrowseStrListForm::OnActivate(bool active) {
  // A stay-on-top pop-up closes when the user turns to another window.
  if (!active && IsVisible() && !FDone) Release();
}

void TBrowseStrListForm::OnFocus(bool) {
  // The caret shows only while the pop-up has the focus.
  Invalidate();
}

void TBrowseStrListForm::OnTimer(uint32_t id) {
  if (id == kRepeatTimer) RepeatTick();
}

// The caller owns the returned pop-up and must keep it while it is open, as destroying it closes
// it. An empty list gives null. The monitor is chosen by the main window, not by the point given.
std::unique_ptr<TBrowseStrListForm> ShowStringListBrowser(const std::vector<String>& strings, TPoint at,
                                                          std::function<void(int32_t index)> onPick) {
  if (strings.empty()) return nullptr;
  TRect mainWindow{0, 0, 1024, 768};
  if (const platform::TWindow* main = MainWindow()) mainWindow = platform::WindowScreenBounds(*main);
  TRect monitor = mainWindow;
  const std::vector<platform::TMonitor> monitors = platform::Monitors();
  if (!monitors.empty()) {
    const int32_t index = MonitorIndexFromRect(monitors, mainWindow);
    monitor = monitors[size_t(std::max(0, index))].Bounds;
  }
  auto form = std::make_unique<TBrowseStrListForm>(strings, at, monitor, mainWindow, std::move(onPick));
  form->Show();
  form->Activate();
  // Keys and the type-ahead caret need the focus, so it is taken once the window is shown and
  // active.
  form->SetFocus();
  return form;
}

}  // namespace qlx
