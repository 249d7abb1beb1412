// What the start-up works out about the desktop once the interface zoom is known: the
// scroll-bar, menu-check and drag sizes, the heights of the menu, caption, status and message
// fonts, the menu height and the caret width, each scaled by the zoom the user chose. The
// windowing layer supplies the toolkit's raw values; the default font names live here too.
#pragma once

#include <cstdint>
#include <functional>

namespace qlx {

inline constexpr char16_t kDefaultSymbolFontName[] = u"Symbol";
inline constexpr char16_t kDefaultTextFontName[] = u"Arial";

// Scales a size by the interface zoom (UIScalePercent): unchanged at 100; else
// value × p ÷ 100 rounded, with p the zoom, or the cap when it is not 0 and below the zoom.
void ScaleByInterfaceZoom(int32_t& value, int32_t capPercent = 0);
int32_t ScaledByInterfaceZoom(int32_t value, int32_t capPercent = 0);

// The desktop's sizes in pixels, as the toolkit reports them. Font heights are the
// toolkit's (negative for a character height, as fonts are given).
struct TDesktopMetrics {
  int32_t VScrollWidth = 16;
  int32_t HScrollHeight = 16;
  int32_t MenuCheckWidth = 15;
  int32_t MenuCheckHeight = 15;
  int32_t DragWidth = 4;
  int32_t DragHeight = 4;
  int32_t MenuFontHeight = -12;
  int32_t CaptionFontHeight = -12;
  int32_t StatusFontHeight = -12;
  int32_t MessageFontHeight = -12;
  int32_t MenuHeight = 19;
  int32_t CaretWidth = 1;  // 0 or less means "not known": 2 is used
};

// The same sizes scaled for the interface.
struct TEnvironmentMetrics {
  TDesktopMetrics Scaled;
  int32_t MessageFontHeightUnscaled = 0;
};

// Menu fonts grow at most 120 percent and the menu at most 125 percent with the zoom, so
// that a large zoom leaves room for the menu bar; everything else follows the zoom.
TEnvironmentMetrics ScaleDesktopMetrics(const TDesktopMetrics& raw);

// The windowing layer installs where the raw values come from; without a source the
// defaults above stand.
void SetDesktopMetricsSource(std::function<TDesktopMetrics()> source);
// Reads the source and scales it; the environment step runs it once the zoom is known.
void InitEnvironmentMetrics();
const TEnvironmentMetrics& EnvironmentMetrics();

}  // namespace qlx
