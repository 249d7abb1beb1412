#include "ui/shell/window/FullListPreview.h"

#include "foundation/units/Scaling.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Keys.h"
#include "platform/Pointer.h"
#include "platform/Screens.h"
#include "platform/SystemColors.h"
#include "platform/Unicode.h"
#include "platform/Window.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/bars/ToolbarColors.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace qlx {
namespace {

constexpr int32_t kPreviewButtonDesignSize = 26;
constexpr int32_t kPreviewImageCommand = 1000000024;
constexpr const char16_t* kPreviewButtonHint = u"Full preview";
// The desktop's window-frame colour; the toolkit names no such colour, the frame is dark.
constexpr TColor kPreviewFrameColor = 0x000000;

std::vector<TFullListPreviewProvider> gProviders;

bool PointInRect(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// Without the strip's image: a line of text running out of a box, in the text colour.
void DrawWholeLineGlyph(platform::TCanvas& canvas, const TRect& cell) {
  const int32_t unit = std::max(1, cell.Height() / 8);
  const TColor ink = platform::SystemColor(platform::TSystemColor::WindowText);
  canvas.FrameRect({cell.Left, cell.Top + 2 * unit, cell.Left + cell.Width() * 5 / 8, cell.Bottom - 2 * unit}, ink);
  const int32_t middle = (cell.Top + cell.Bottom) / 2;
  canvas.FillRect({cell.Left + unit * 2, middle - unit / 2, cell.Right, middle - unit / 2 + unit}, ink);
  for (int32_t i = 0; i < 3; ++i)
    canvas.FillRect({cell.Right - unit * (2 * i + 1), middle - unit * (i + 1), cell.Right - unit * (2 * i), middle + unit * (i + 1)}, ink);
}

// The button beside a cut-off item; it never takes the focus, so the list keeps it. It belongs
// to the window of the list it serves: a modal dialog holding the list would otherwise keep
// the button's clicks from it.
class TFullListPreviewButtonForm final : public platform::TWindow {
 public:
  explicit TFullListPreviewButtonForm(platform::TWindow* owner) : TWindow(owner, platform::TWindowKind::Popup), Owner(owner) {
    const int32_t side = ScaleDesignPixels(kPreviewButtonDesignSize);
    SetClientSize({side, side});
    SetHint(kPreviewButtonHint);
  }
  platform::TWindow* Owner;
  TFullListPreviewProvider Provider;
  TFullListPreviewHit Hit;

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, ToolbarColors().Face);
    const int32_t cell = std::min({IconStripCellSize(), size.Width - 4, size.Height - 4});
    const int32_t left = (size.Width - cell) / 2, top = (size.Height - cell) / 2;
    const int32_t image = GetCommandImageIndex(kPreviewImageCommand);
    if (image >= 0) DrawCommandImage(canvas, {left, top, left + cell, top + cell}, image);
    else DrawWholeLineGlyph(canvas, {left, top, left + cell, top + cell});
    canvas.FrameRect({0, 0, size.Width, size.Height}, kPreviewFrameColor);
  }
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState, TPoint) override {
    if (button == platform::TMouseButton::Left) ShowFullListPreview();
  }
};

// The whole item over the list; it goes as soon as the user turns elsewhere.
class TFullListPreviewForm final : public platform::TWindow {
 public:
  // Owned by the provider's control, so that a modal dialog holding the control does not
  // shut the window out of the keyboard and the mouse.
  TFullListPreviewForm(TFullListPreviewProvider provider, TFullListPreviewItem item)
      : TWindow(provider.Control, platform::TWindowKind::FocusPopup), Provider(std::move(provider)), Item(item) {}

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, platform::SystemColor(platform::TSystemColor::Window));
    if (Provider.PaintItem) Provider.PaintItem(canvas, Item, {1, 1 + Item.VerticalOffset});
    canvas.FrameRect({0, 0, size.Width, size.Height}, kPreviewFrameColor);
  }
  void OnFocus(bool focused) override {
    if (!focused) CloseLater();
  }
  void OnActivate(bool active) override {
    if (!active) CloseLater();
  }
  // A key or a click on the window itself puts the keyboard back where it was; losing the
  // focus to another window leaves it there.
  bool OnKeyDown(const platform::TMappedKey&, platform::TShiftState, bool) override {
    CloseLater(true);
    return true;
  }
  void OnMouseDown(platform::TMouseButton, platform::TShiftState, TPoint) override { CloseLater(true); }

 private:
  // Not inside its own handler: the window goes once the handler has returned.
  void CloseLater(bool giveBack = false) {
    platform::TWindow* control = giveBack ? Provider.Control : nullptr;
    platform::PostTask([control] {
      CloseFullListPreview();
      // The control is looked up again: it may have gone with its window meanwhile.
      if (control && std::any_of(gProviders.begin(), gProviders.end(),
                                 [control](const TFullListPreviewProvider& p) { return p.Control == control; }))
        control->Activate();
    });
  }
  TFullListPreviewProvider Provider;
  TFullListPreviewItem Item;
};

std::unique_ptr<TFullListPreviewButtonForm> gButton;
std::unique_ptr<TFullListPreviewForm> gPreview;

void HidePreviewButton() {
  if (gButton && gButton->IsVisible()) gButton->Hide();
}

// The work area of the monitor the main window stands on (the first monitor's otherwise).
TRect MainWindowWorkArea() {
  if (TMainForm* main = GetMainForm()) return platform::WorkAreaOf(*main);
  const std::vector<platform::TMonitor> monitors = platform::Monitors();
  return monitors.empty() ? TRect{-1000000, -1000000, 1000000, 1000000} : monitors.front().WorkArea;
}

bool ProviderClaims(const TFullListPreviewProvider& provider, TPoint pointer) {
  if (!provider.Control || !provider.Control->IsVisible() || !provider.CutOffItemAt) return false;
  if (!PointInRect(platform::ClientScreenRect(*provider.Control), pointer)) return false;
  TFullListPreviewHit hit;
  if (!provider.CutOffItemAt(pointer, hit)) return false;
  if (!gButton || gButton->Owner != provider.Control) gButton = std::make_unique<TFullListPreviewButtonForm>(provider.Control);
  gButton->Provider = provider;
  gButton->Hit = hit;
  const TRect bounds = gButton->Bounds();
  if (!gButton->IsVisible() || bounds.Left != hit.ButtonPosition.X || bounds.Top != hit.ButtonPosition.Y) {
    gButton->SetBounds({hit.ButtonPosition.X, hit.ButtonPosition.Y, hit.ButtonPosition.X + bounds.Width(),
                        hit.ButtonPosition.Y + bounds.Height()});
    gButton->Show();
  }
  return true;
}

}  // namespace

void AddFullListPreviewProvider(TFullListPreviewProvider provider) {
  RemoveFullListPreviewProvider(*provider.Control);
  gProviders.push_back(std::move(provider));
}

void RemoveFullListPreviewProvider(const platform::TWindow& control) {
  std::erase_if(gProviders, [&control](const TFullListPreviewProvider& p) { return p.Control == &control; });
  // A button or window still showing an item of the control would paint through a freed one.
  // The button goes with the control it belongs to.
  if (gButton && (gButton->Owner == &control || gButton->Provider.Control == &control)) gButton.reset();
  if (gPreview) CloseFullListPreview();
}

void RunFullListPreviewStep() {
  if (gPreview) return;
  // The pointer reaches another item only with some input, and an item's text changes only
  // with a refresh pass: a pass after neither (a caret blink) has nothing new to look at and
  // does not ask the display where the pointer is.
  static std::chrono::steady_clock::time_point inputSeen{};
  static uint64_t refreshesSeen = ~uint64_t{0};
  if (platform::LastInputTime() == inputSeen && RefreshPassCount() == refreshesSeen) return;
  inputSeen = platform::LastInputTime();
  refreshesSeen = RefreshPassCount();
  // A held button means a drag or a press that owns the mouse.
  const platform::TShiftState buttons = platform::ShiftState::Left | platform::ShiftState::Right |
                                        platform::ShiftState::Middle;
  if (platform::HeldMouseButtons() & buttons) return;
  const std::optional<TPoint> pointer = platform::PointerScreenPosition();
  if (!pointer) return HidePreviewButton();
  if (gButton && gButton->IsVisible() && PointInRect(platform::ClientScreenRect(*gButton), *pointer)) return;
  for (auto provider = gProviders.rbegin(); provider != gProviders.rend(); ++provider)
    if (ProviderClaims(*provider, *pointer)) return;
  HidePreviewButton();
}

TRect PlaceFullListPreview(TPoint itemOrigin, const TFullListPreviewItem& item, const TRect& workArea) {
  const int32_t width = item.Rect.Width() + 2, height = item.Rect.Height() + 2;
  int32_t left = itemOrigin.X - 1, top = itemOrigin.Y - item.VerticalOffset - 1;
  if (left + width > workArea.Right) left = workArea.Right - width;
  else left = std::max(left, workArea.Left);
  if (top + height > workArea.Bottom) top = workArea.Bottom - height;
  else top = std::max(top, workArea.Top);
  return {left, top, left + width, top + height};
}

void ShowFullListPreview() {
  if (!gButton || !gButton->Provider.Control) return;
  gButton->Hide();
  CloseFullListPreview();
  const TFullListPreviewHit hit = gButton->Hit;
  gPreview = std::make_unique<TFullListPreviewForm>(gButton->Provider, hit.Item);
  const TRect place = PlaceFullListPreview(hit.ItemOrigin, hit.Item, MainWindowWorkArea());
  gPreview->SetBounds(place);
  // Borderless: the client area is the whole window. A window not shown yet reports a frame
  // of its own guessing, which would leave the size a pixel off.
  gPreview->SetClientSize({place.Width(), place.Height()});
  gPreview->Show();
  // The window closes when it loses the focus, so it must have it first: activated, as a
  // window the user clicked on is.
  gPreview->Activate();
  gPreview->SetFocus();
}

platform::TWindow* FullListPreviewButton() { return gButton.get(); }
platform::TWindow* FullListPreviewWindow() { return gPreview.get(); }

void CloseFullListPreview() { gPreview.reset(); }

void FreeFullListPreview() {
  gPreview.reset();
  gButton.reset();
  gProviders.clear();
}

}  // namespace qlx
