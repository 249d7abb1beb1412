/*
 * Shows a loaded document in a borderless popup, its pages stacked in one column that scrolls. The
 * constructor paginates the document and measures its pages once, and placing, painting and the
 * scroll range all work from those sizes. Scroll bar, wheel, keys and resizing meet in ScrollTo,
 * which bounds the offset, updates the bar and asks for a repaint. A single static slot owns the
 * window, and the window owns the document; Escape only hides it, so the query functions test
 * visibility as well as the slot.
 */
#include "ui/document/files/DocPreviewWindow.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/model/fonts/FontRegistry.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/Canvas.h"
#include "platform/Screens.h"
#include "platform/SystemMetrics.h"
#include "platform/Window.h"
#include "ui/document/window/DocumentFrame.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qlx {

namespace {
constexpr int32_t kPreviewPageGap = 10;      // grey between the pages and around them
constexpr int32_t kPreviewWheelStep = 60;    // pixels per wheel notch and arrow key
constexpr TColor kPreviewBackground = 0x808080;
}  // namespace

namespace {

class TDocPreviewWindow final : public platform::TWindow {
 public:
  explicit TDocPreviewWindow(TPreviewDoc doc) : platform::TWindow(nullptr, platform::TWindowKind::FocusPopup), Doc_(std::move(doc)) {
    PaginateToEnd(*Doc_);
    TPageTarget target;
    target.Screen = true;
    // Must be the same screen and zoom settings as in OnPaint, or the measured sizes would not fit
    // the painted pages.
    target.Zoom = 100;
    TDocLayout& layout = DocLayout(*Doc_);
    for (int32_t i = 0; i < layout.PageCount(); ++i)
      if (TPage* page = layout.Page(i)) Sizes.push_back(PagePixelSize(*page, target));
    Bar_ = std::make_unique<TScrollBarExControl>(this, true);
    Bar_->Bar().OnScroll = [this] { ScrollTo(Bar_->Bar().Position()); };
    Bar_->Bar().OnThumbTrack = Bar_->Bar().OnScroll;
  }

  TDoc& Document() { return *Doc_; }
  int32_t PageCount() const { return static_cast<int32_t>(Sizes.size()); }
  int32_t Top() const { return Top_; }

  // As wide as the widest page with its margins and the bar, as high as the pages or most of
  // the work area, centred on the main window.
  void Place() {
    int32_t width = 0, height = kPreviewPageGap;
    for (const TSize& s : Sizes) {
      width = std::max(width, s.Width);
      height += s.Height + kPreviewPageGap;
    }
    width += 2 * kPreviewPageGap + BarWidth();
    TRect area{0, 0, 1024, 768};
    for (const platform::TMonitor& monitor : platform::Monitors())
      if (monitor.Primary) area = monitor.WorkArea;
    width = std::min(width, area.Width());
    height = std::min(height, area.Height() * 9 / 10);
    TPoint centre{(area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2};
    if (platform::TWindow* main = GetHostWindow()) {
      const TRect r = main->Bounds();
      centre = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // The window stays in the primary monitor's work area even when the main window is elsewhere.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const int32_t left = std::clamp(centre.X - width / 2, area.Left, std::max(area.Left, area.Right - width));
    const int32_t top = std::clamp(centre.Y - height / 2, area.Top, std::max(area.Top, area.Bottom - height));
    SetBounds({left, top, left + width, top + height});
  }

 protected:
  void OnResize(TSize size) override {
    Bar_->SetBounds({std::max(0, size.Width - BarWidth()), 0, size.Width, size.Height});
    // A taller window lowers the greatest offset, so the present one is bounded again and the bar
    // gets its new range.
    ScrollTo(Top_);
  }

  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, kPreviewBackground);
    TFontManager* fonts = GetFontManager();
    TDocLayout& layout = DocLayout(*Doc_);
    if (!fonts) return;
    TPageTarget target;
    target.Screen = true;
    target.Zoom = 100;
    target.Canvas = &canvas;
    TPagePaintOptions paint;
    paint.Shapes = &DocPageShapePainter();
    paint.PageColor = PaletteColorOr(TPaletteEntry::PageBackground, 0xFFFFFF);
    const int32_t textWidth = size.Width - BarWidth();
    int32_t y = kPreviewPageGap - Top_;
    for (int32_t i = 0; i < PageCount() && y < size.Height; ++i) {
      const TSize& s = Sizes[static_cast<std::size_t>(i)];
      // A page wholly above the window is not painted, but its height still moves y on; the loop
      // ends at the first page below the window.
      if (y + s.Height > 0) {
        const int32_t x = std::max(kPreviewPageGap, (textWidth - s.Width) / 2);
        canvas.FillRect({x, y, x + s.Width, y + s.Height}, paint.PageColor);
        if (TPage* page = layout.Page(i)) PaintPage(*page, *fonts, target, x, y, paint);
      }
      y += s.Height + kPreviewPageGap;
    }
  }

  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState, TPoint) override {
    ScrollTo(Top_ - delta / 120 * std::max(1, linesPerNotch) * kPreviewWheelStep / 3);
  }

  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState, bool) override {
    const int32_t page = std::max(kPreviewWheelStep, ClientSize().Height - kPreviewWheelStep);
    switch (key.Key) {
      // Hides only: deleting here would destroy the object whose method is running. The slot keeps
      // window and document until CloseDocPreviewWindow.
      case platform::Vk::Escape: Hide(); return true;
      case platform::Vk::Up: ScrollTo(Top_ - kPreviewWheelStep); return true;
      case platform::Vk::Down: ScrollTo(Top_ + kPreviewWheelStep); return true;
      case platform::Vk::Prior: ScrollTo(Top_ - page); return true;
      case platform::Vk::Next: ScrollTo(Top_ + page); return true;
      case platform::Vk::Home: ScrollTo(0); return true;
      case platform::Vk::End: ScrollTo(TotalHeight()); return true;
      default: return false;
    }
  }

 private:
  static int32_t BarWidth() { return platform::GetSystemMetric(platform::TSystemMetric::VScrollWidth); }
  int32_t TotalHeight() const {
    int32_t h = kPreviewPageGap;
    for (const TSize& s : Sizes) h += s.Height + kPreviewPageGap;
    return h;
  }
  void ScrollTo(int32_t top) {
    const int32_t visible = std::max(1, ClientSize().Height);
    // Two pages 1056 high make a total of 2142; with 900 visible, the offset runs from 0 to 1242.
    // A column shorter than the window stays at 0.
    Top_ = std::clamp(top, 0, std::max(0, TotalHeight() - visible));
    TScrollBarEx& bar = Bar_->Bar();
    bar.SmallChange = kPreviewWheelStep;
    bar.LargeChange = std::max(kPreviewWheelStep, visible - kPreviewWheelStep);
    bar.SaveRange();
    bar.SetRange(0, std::max(0, TotalHeight() - 1), visible, Top_);
    if (!bar.ApplyRange()) bar.CalcLayout();
    Bar_->Invalidate();
    Invalidate();
  }

  TPreviewDoc Doc_;
  std::vector<TSize> Sizes;  // each page's size in pixels
  std::unique_ptr<TScrollBarExControl> Bar_;
  int32_t Top_ = 0;
};

// Made on first use. An empty slot means no preview; a filled one may hold a window that Escape
// has hidden.
std::unique_ptr<TDocPreviewWindow>& PreviewWindowSlot() {
  static std::unique_ptr<TDocPreviewWindow> window;
  return window;
}
}  // namespace

void ShowDocumentPreviewWindow(TPreviewDoc doc) {
  if (!doc) return;
  // The old window goes first, so its document and the box pools are released before the new
  // window's constructor paginates.
  CloseDocPreviewWindow();
  auto window = std::make_unique<TDocPreviewWindow>(std::move(doc));
  window->Place();
  window->Show();
  window->SetFocus();
  PreviewWindowSlot() = std::move(window);
}

platform::TWindow* DocPreviewWindowIfShown() {
  TDocPreviewWindow* window = PreviewWindowSlot().get();
  return window && window->IsVisible() ? window : nullptr;
}

TDoc* DocPreviewWindowDocument() {
  TDocPreviewWindow* window = PreviewWindowSlot().get();
  return window && window->IsVisible() ? &window->Document() : nullptr;
}

void CloseDocPreviewWindow() {
  // A window already hidden by Escape is freed here too; the pools are released after its document
  // is gone.
  if (!PreviewWindowSlot()) return;
  PreviewWindowSlot()->Hide();
  PreviewWindowSlot().reset();
  ReleaseBoxPools();
}

}  // namespace qlx
