// Conversions between twips and screen pixels, and the scaling of design sizes to the user's
// interface font and screen resolution. The windowing layer sets the measured interface font
// height and the screen's pixels per inch at start-up; until then they are 13 px and 96.
#pragma once

#include <cstdint>

namespace qlx {

// The design font height that window and dialog sizes are drawn for.
inline constexpr int32_t kDesignFontHeight = 13;
inline constexpr int32_t kDefaultPixelsPerInch = 96;

// The text height of "A" in the interface font, measured once by the windowing layer.
int32_t UIFontHeight();
void SetUIFontHeight(int32_t height);  // values below 1 are ignored

// Vertical logical pixels per inch of the screen.
int32_t ScreenPixelsPerInch();
void SetScreenPixelsPerInch(int32_t ppi);  // values below 1 are ignored

// Design pixels to pixels for the interface font: unchanged up to a 13-pixel font (never
// scaled down), else n × height ÷ 13 rounded to nearest.
int32_t ScaleDesignPixels(int32_t n);
int32_t ScaledPanelCaptionHeight();  // top offset of controls below a panel's caption strip
int32_t ScaledListItemHeight();      // item height of owner-drawn lists

// The thickness in pixels of interface lines (dotted guides, underline samples): one design
// pixel at 96 pixels per inch, multiplied by ppi ÷ 96 and truncated, never below 1.
int32_t ScaledUILineThickness();

// Rounded to nearest; halves away from zero.
int32_t ScreenPixelsToTwips(int32_t n);
// The following round halves up for positive values; the remainders are signed, so negative
// values truncate toward zero.
int32_t TwipsToScreenPixels(int32_t n);
int32_t ScaledTwipsToScreenPixels(int32_t n, int32_t percent);
// The negative font height of a size in half-points at the screen resolution.
int32_t HalfPointsToFontHeight(int32_t halfPoints);

}  // namespace qlx
