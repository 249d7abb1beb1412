#include "platform/SystemMetrics.h"

#include <gtest/gtest.h>

#include <string>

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

namespace qlx::platform {
namespace {

TEST(SystemMetricsTest, DragStartsBeyondTheDragDistanceOnEitherAxis) {
  const int32_t d = GetSystemMetric(TSystemMetric::DragDistance);
  const TPoint start{100, 100};
  struct TCase {
    TPoint Now;
    bool Drag;
  };
  const TCase cases[] = {
      {{100, 100}, false}, {{100 + d, 100}, false}, {{100 - d, 100 + d}, false},
      {{101 + d, 100}, true}, {{100, 99 - d}, true}, {{99 - d, 101 + d}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Now.X) + "," + std::to_string(c.Now.Y));
    EXPECT_EQ(IsBeyondDragDistance(start, c.Now), c.Drag);
  }
}

}  // namespace
}  // namespace qlx::platform
