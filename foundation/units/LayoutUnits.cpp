#include "foundation/units/LayoutUnits.h"

#include "foundation/units/IntMath.h"

namespace qlx {

namespace {

constexpr int64_t kSixteenths = 16;

// A zoom percentage of 0 or less cannot come from a view; it is read as 100 rather than
// dividing by it.
int64_t UsableZoom(int32_t percent) { return percent > 0 ? percent : 100; }

// round(n × multiplier ÷ divisor) for n ≥ 0; for n < 0, 1 − the same of 1 − n.
int32_t ScaleMirrored(int32_t n, int64_t multiplier, int64_t divisor) {
  if (n >= 0) return SaturateToInt32(DivRoundHalfUp(int64_t{n} * multiplier, divisor));
  return SaturateToInt32(1 - DivRoundHalfUp((1 - int64_t{n}) * multiplier, divisor));
}

int32_t ApplyZoom(int32_t n, const TZoomState* document, int32_t percent) {
  if (document == nullptr || !document->ZoomScaled) {
    // 16n − 15 for negatives is 1 − 16 × (1 − n): the same mirror as the zoomed case.
    const int64_t scaled = int64_t{n} * kSixteenths;
    return SaturateToInt32(n >= 0 ? scaled : scaled - (kSixteenths - 1));
  }
  return ScaleMirrored(n, UsableZoom(percent), 100);
}

int32_t RemoveZoom(int32_t v, const TZoomState* document, int32_t percent) {
  if (document == nullptr || !document->ZoomScaled) return ScaleMirrored(v, 1, kSixteenths);
  return ScaleMirrored(v, 100, UsableZoom(percent));
}

}  // namespace

int32_t ApplyZoomX(int32_t n, const TZoomState* document) {
  return ApplyZoom(n, document, document ? document->HorizontalZoom : 100);
}

int32_t ApplyZoomY(int32_t n, const TZoomState* document) {
  return ApplyZoom(n, document, document ? document->VerticalZoom : 100);
}

int32_t RemoveZoomX(int32_t v, const TZoomState* document) {
  return RemoveZoom(v, document, document ? document->HorizontalZoom : 100);
}

int32_t RemoveZoomY(int32_t v, const TZoomState* document) {
  return RemoveZoom(v, document, document ? document->VerticalZoom : 100);
}

int32_t SixteenthsToWhole(int32_t v) { return RemoveZoom(v, nullptr, 100); }

}  // namespace qlx
