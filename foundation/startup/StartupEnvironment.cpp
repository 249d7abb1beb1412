/*
 * Turns the desktop's raw sizes into sizes scaled by UIScalePercent and keeps them in gMetrics.
 * InitEnvironmentMetrics takes the raw sizes from the installed source, or the defaults, and
 * passes them through ScaleDesktopMetrics. A source installed or a zoom changed later leaves
 * gMetrics as it was until that function runs again.
 */
#include "foundation/startup/StartupEnvironment.h"
#include "platform/HookRegistry.h"

#include "foundation/settings/DataFile.h"
#include "foundation/units/IntMath.h"

namespace qlx {

namespace {

constexpr int32_t kMenuFontCapPercent = 120;
constexpr int32_t kMenuHeightCapPercent = 125;
constexpr int32_t kFallbackCaretWidth = 2;

THook<std::function<TDesktopMetrics()>> gSource{"environment: the desktop's metrics", THookFiller::Program};
// Until the start-up reads the desktop: the defaults, unscaled.
TEnvironmentMetrics gMetrics{TDesktopMetrics{}, TDesktopMetrics{}.MessageFontHeight};

}  // namespace

void ScaleByInterfaceZoom(int32_t& value, int32_t capPercent) {
  if (UIScalePercent == 100) return;
  // The cap can only lower the percentage: at zoom 150 a menu height of 19 capped at 125 becomes
  // 24, while at zoom 110 the cap plays no part.
  const int32_t percent = capPercent != 0 && capPercent < UIScalePercent ? capPercent : UIScalePercent;
  value = MulDiv(value, percent, 100);
}

int32_t ScaledByInterfaceZoom(int32_t value, int32_t capPercent) {
  ScaleByInterfaceZoom(value, capPercent);
  return value;
}

TEnvironmentMetrics ScaleDesktopMetrics(const TDesktopMetrics& raw) {
  TEnvironmentMetrics metrics;
  TDesktopMetrics& s = metrics.Scaled;
  s = raw;
  for (int32_t* value : {&s.VScrollWidth, &s.HScrollHeight, &s.MenuCheckWidth, &s.MenuCheckHeight, &s.DragWidth,
                         &s.DragHeight, &s.CaptionFontHeight, &s.StatusFontHeight, &s.MessageFontHeight})
    ScaleByInterfaceZoom(*value);
  ScaleByInterfaceZoom(s.MenuFontHeight, kMenuFontCapPercent);
  ScaleByInterfaceZoom(s.MenuHeight, kMenuHeightCapPercent);
  // Put in before scaling so that the fallback grows too: at zoom 150 a width of 0 becomes 2, then
  // 3.
  if (s.CaretWidth <= 0) s.CaretWidth = kFallbackCaretWidth;
  ScaleByInterfaceZoom(s.CaretWidth);
  metrics.MessageFontHeightUnscaled = raw.MessageFontHeight;
  return metrics;
}

void SetDesktopMetricsSource(std::function<TDesktopMetrics()> source) { gSource = std::move(source); }

void InitEnvironmentMetrics() { gMetrics = ScaleDesktopMetrics(gSource ? gSource() : TDesktopMetrics{}); }

const TEnvironmentMetrics& EnvironmentMetrics() { return gMetrics; }

}  // namespace qlx
