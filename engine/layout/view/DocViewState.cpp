/*
 * Works out a fitted zoom, a clamped scroll origin and the inactive test from plain input structs,
 * keeping no state between calls. FitZoom derives a percentage from the room inside fixed margins,
 * lets FitHeight lower it for the whole-page and two-page fits, and clamps it last. A mode with no
 * fit sends the current zoom through the same clamp.
 */
#include "engine/layout/view/DocViewState.h"

#include "engine/layout/view/ViewGeometry.h"
#include "foundation/units/IntMath.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr int32_t kPageFitMargin = 20;      // pixels left around a fitted page
constexpr int32_t kTextFitMargin = 40;
constexpr int32_t kTwoPagesMargin = 33;
constexpr int32_t kFixedXOffset = 20;

int32_t Ratio(int32_t room, int32_t extent) { return extent > 0 ? room * 100 / extent : kMaxZoom; }

// Whole page and two pages: lowered further when the page would not fit in height.
int32_t FitHeight(int32_t zoom, const TFitZoomInput& in) {
  if (in.PageHeight <= 0) return zoom;
  const int32_t room = in.ClientHeight - kPageFitMargin;
  // This step only lowers the zoom: a page height of 1000 at 120 needs 1200, so with a room of 900
  // the zoom drops to 90.
  if (int64_t{in.PageHeight} * zoom / 100 > room) zoom = Ratio(room, in.PageHeight);
  return zoom;
}

}  // namespace

int32_t FitZoom(const TFitZoomInput& in) {
  int32_t zoom = in.Zoom;
  if (in.ViewMode == ViewMode::PrintLayout) {
    switch (in.ZoomFit) {
      case ZoomFit::PageWidth: zoom = Ratio(in.ClientWidth - kPageFitMargin, in.PageWidth); break;
      case ZoomFit::TextWidth:
        zoom = in.TextWidth > 0 ? MulDiv(in.ClientWidth - kTextFitMargin, 100, in.TextWidth) : in.Zoom;
        break;
      case ZoomFit::WholePage: zoom = FitHeight(Ratio(in.ClientWidth - kPageFitMargin, in.PageWidth), in); break;
      case ZoomFit::TwoPages:
        zoom = FitHeight(in.PageWidth > 0 ? (in.ClientWidth - kTwoPagesMargin) * 100 / (2 * in.PageWidth) : kMaxZoom, in);
        break;
      default: break;
    }
  } else if (in.ZoomFit == ZoomFit::TextWidth && in.TextWidth > 0) {
    zoom = MulDiv(in.ClientWidth - in.StyleAreaWidth, 100, in.TextWidth);
  }
  // The clamp also catches the negative ratio that a window narrower than the margin gives.
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

TPoint ClampScrollPos(TPoint point, const TScrollLimits& limits) {
  if (limits.Suppressed) return point;
  if (limits.FixedX) {
    point.X = limits.PageLeft + limits.PageLeftMargin - kFixedXOffset;
  } else {
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires; a view
    // narrower than the window stays at 0.
    point.X = std::clamp(point.X, 0, std::max(0, limits.ViewWidth - limits.ClientWidth));
  }
  point.Y = std::clamp(point.Y, 0, std::max(0, limits.ViewHeight - limits.ClientHeight));
  return point;
}

bool IsParagraphInactive(const TInactiveQuery& q) {
  if (q.Printing || q.PrintPreview || !q.DimInactiveOption) return false;
  return q.InHeaderFooterStory != q.EditingHeaderFooter;
}

}  // namespace qlx
