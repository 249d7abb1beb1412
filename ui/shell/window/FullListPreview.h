// The full preview of list items that their control cuts off: a list control registers itself
// as a provider; while the pointer rests on an item of it that does not fit, the idle pass
// puts a small "Full preview" button beside the item, and a click on it opens a borderless
// window that shows the whole item over the list, kept on the main window's monitor.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <memory>

namespace qlx {

namespace platform {
class TCanvas;
class TWindow;
}  // namespace platform

// The item the pointer rests on: its index, its whole extent (in its own pixels, from 0, 0 at
// its origin), how far above the origin the painting starts, and one value the provider keeps.
struct TFullListPreviewItem {
  int32_t Index = -1;
  TRect Rect;
  int32_t VerticalOffset = 0;
  int64_t Data = 0;
};
// What a provider reports for a cut-off item under the pointer (screen pixels).
struct TFullListPreviewHit {
  TPoint ButtonPosition;
  TPoint ItemOrigin;
  TFullListPreviewItem Item;
};

struct TFullListPreviewProvider {
  platform::TWindow* Control = nullptr;
  // Asked with the pointer's screen position; true (and the hit filled) when the item there
  // is cut off.
  std::function<bool(TPoint screen, TFullListPreviewHit& hit)> CutOffItemAt;
  // Paints the whole item with its origin at (1, 1 + vertical offset) of the canvas.
  std::function<void(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin)> PaintItem;
};

// The main window's providers; the latest registered is asked first.
void AddFullListPreviewProvider(TFullListPreviewProvider provider);
void RemoveFullListPreviewProvider(const platform::TWindow& control);

// The idle pass's step: shows the button beside a cut-off item under the pointer, hides it
// when no provider claims the pointer. Nothing while a window holds the mouse or the preview
// window is open.
void RunFullListPreviewStep();
// The button's click: the whole item in its own window.
void ShowFullListPreview();
// The button (null before its first use and once the list it served is gone) and the preview
// window (null while none shows).
platform::TWindow* FullListPreviewButton();
platform::TWindow* FullListPreviewWindow();
// Closes the preview window (it closes itself when it loses the focus).
void CloseFullListPreview();
// The main window frees the button and the window before it goes.
void FreeFullListPreview();

// The size of the preview window's bounds for an item and where it stands on the work area:
// one pixel of frame around the item, moved back inside the area where it would leave it.
TRect PlaceFullListPreview(TPoint itemOrigin, const TFullListPreviewItem& item, const TRect& workArea);

}  // namespace qlx
