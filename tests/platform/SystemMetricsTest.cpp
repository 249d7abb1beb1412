#include "platform/SystemMetrics.h"

#include <gtest/gtest.h>

namespace qlx::platform {
namespace {

// Every measure the program's drawing divides or steps by must be usable: a zero drag
// distance would start a drag on every click, a zero wheel step would never scroll.
TEST(SystemMetricsTest, EveryMetricIsUsable) {
  for (int m = 0; m <= int(TSystemMetric::HoverTime); ++m) {
    SCOPED_TRACE(m);
    EXPECT_GT(GetSystemMetric(TSystemMetric(m)), 0);
  }
}

TEST(SystemMetricsTest, InterfaceFontsHaveAFaceAndSize) {
  for (TUIFontRole role : {TUIFontRole::Message, TUIFontRole::Menu, TUIFontRole::Caption,
                           TUIFontRole::SmallCaption, TUIFontRole::Status}) {
    SCOPED_TRACE(int(role));
    const TUIFont font = GetUIFont(role);
    EXPECT_FALSE(font.Face.empty());
    EXPECT_GT(font.Height, 0);
  }
  EXPECT_GT(MeasureUIFontHeight(), 0);
  EXPECT_GT(MeasureScreenPixelsPerInch(), 0);
}

}  // namespace
}  // namespace qlx::platform
