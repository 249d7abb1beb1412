#include "foundation/units/Scaling.h"

#include "foundation/units/IntMath.h"

namespace qlx {

namespace {

// Program-wide, GUI thread only; set by the windowing layer before the first form appears.
int32_t gUIFontHeight = kDesignFontHeight;
int32_t gPixelsPerInch = kDefaultPixelsPerInch;

// q = n × factor ÷ divisor, plus one when the signed remainder reaches the threshold. For
// negative products the remainder is never positive, so those truncate toward zero.
int32_t ScaleWithThreshold(int64_t product, int64_t divisor, int64_t threshold) {
  const int64_t quotient = product / divisor;
  const int64_t remainder = product % divisor;
  return SaturateToInt32(remainder >= threshold ? quotient + 1 : quotient);
}

}  // namespace

int32_t UIFontHeight() { return gUIFontHeight; }

void SetUIFontHeight(int32_t height) {
  if (height > 0) gUIFontHeight = height;
}

int32_t ScreenPixelsPerInch() { return gPixelsPerInch; }

void SetScreenPixelsPerInch(int32_t ppi) {
  if (ppi > 0) gPixelsPerInch = ppi;
}

int32_t ScaleDesignPixels(int32_t n) {
  if (gUIFontHeight <= kDesignFontHeight) return n;
  return MulDiv(n, gUIFontHeight, kDesignFontHeight);
}

int32_t ScaledPanelCaptionHeight() { return ScaleDesignPixels(17); }

int32_t ScaledListItemHeight() { return ScaleDesignPixels(18); }

int32_t ScaledUILineThickness() {
  const int32_t thickness = gPixelsPerInch / kDefaultPixelsPerInch;
  return thickness < 1 ? 1 : thickness;
}

int32_t ScreenPixelsToTwips(int32_t n) { return MulDiv(n, 1440, gPixelsPerInch); }

int32_t TwipsToScreenPixels(int32_t n) { return ScaleWithThreshold(int64_t{n} * gPixelsPerInch, 1440, 720); }

int32_t ScaledTwipsToScreenPixels(int32_t n, int32_t percent) {
  return ScaleWithThreshold(int64_t{n} * percent * gPixelsPerInch, 144000, 72000);
}

int32_t HalfPointsToFontHeight(int32_t halfPoints) {
  const int64_t product = int64_t{halfPoints} * gPixelsPerInch;
  const int64_t quotient = product / 144;
  return SaturateToInt32(product % 144 >= 72 ? -(quotient + 1) : -quotient);
}

}  // namespace qlx
