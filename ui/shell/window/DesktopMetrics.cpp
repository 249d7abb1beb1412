/*
 * Reads the desktop's sizes and interface fonts through the platform layer into one metrics
 * record, and installs that reader as the source from which the environment metrics are taken.
 */
#include "ui/shell/window/DesktopMetrics.h"

#include "platform/SystemMetrics.h"

namespace qlx {

namespace {

// Font heights are kept as negative em heights, as the option records store them.
int32_t EmHeight(platform::TUIFontRole role, int32_t fallback) {
  // A reported height of 12 becomes -12; zero or less counts as no answer and leaves the fallback,
  // which the caller passes as the record's own default.
  const int32_t height = platform::GetUIFont(role).Height;
  return height > 0 ? -height : fallback;
}

}  // namespace

TDesktopMetrics ReadDesktopMetrics() {
  using platform::GetSystemMetric;
  using platform::TSystemMetric;
  TDesktopMetrics metrics;
  metrics.VScrollWidth = GetSystemMetric(TSystemMetric::VScrollWidth);
  metrics.HScrollHeight = GetSystemMetric(TSystemMetric::HScrollHeight);
  metrics.MenuCheckWidth = metrics.MenuCheckHeight = GetSystemMetric(TSystemMetric::MenuCheckSize);
  metrics.DragWidth = metrics.DragHeight = GetSystemMetric(TSystemMetric::DragDistance);
  metrics.MenuFontHeight = EmHeight(platform::TUIFontRole::Menu, metrics.MenuFontHeight);
  metrics.CaptionFontHeight = EmHeight(platform::TUIFontRole::Caption, metrics.CaptionFontHeight);
  metrics.StatusFontHeight = EmHeight(platform::TUIFontRole::Status, metrics.StatusFontHeight);
  metrics.MessageFontHeight = EmHeight(platform::TUIFontRole::Message, metrics.MessageFontHeight);
  metrics.CaretWidth = GetSystemMetric(TSystemMetric::CaretWidth);  // 0: the fallback width
  return metrics;
}

void UseDesktopMetrics() {
  // The source has to be in place before the metrics are initialised again, or that run would
  // still use the former source.
  SetDesktopMetricsSource(ReadDesktopMetrics);
  InitEnvironmentMetrics();
}

}  // namespace qlx
