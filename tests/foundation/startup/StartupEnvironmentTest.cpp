/*
 * Checks how sizes follow the interface zoom, first for single values with an optional percentage
 * cap, then for whole sets of desktop metrics. The zoom is the global UIScalePercent, so each test
 * sets it before scaling. Metrics come from an injected source, and the fixture puts zoom, source
 * and cached metrics back.
 */
#include "foundation/startup/StartupEnvironment.h"

#include "foundation/settings/DataFile.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class StartupEnvironmentTest : public testing::Test {
 protected:
  // The order matters: the metrics are computed again last, from the restored zoom and without the
  // test's source.
  void TearDown() override {
    UIScalePercent = Saved;
    SetDesktopMetricsSource(nullptr);
    InitEnvironmentMetrics();
  }
  const int Saved = UIScalePercent;
};

TEST_F(StartupEnvironmentTest, ScaleByInterfaceZoomHonoursTheCap) {
  const struct {
    int Zoom;
    int32_t Value, Cap, Expected;
  } cases[] = {
      {100, 19, 125, 19},   // no zoom: nothing changes, whatever the cap
      {150, 20, 0, 30},     // no cap: the zoom
      {150, 20, 120, 24},   // cap below the zoom
      {150, 20, 200, 30},   // cap above the zoom does not raise it
      {125, 13, 0, 16},     // 16.25 rounds to 16
      {150, -12, 0, -18},   // character heights are negative
  };
  // Both forms must agree: one changes its argument in place, the other returns the result. At
  // zoom 150 and cap 120, 20 becomes 20 * 120 / 100 = 24.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Zoom << "% of " << c.Value << " cap " << c.Cap);
    UIScalePercent = c.Zoom;
    int32_t value = c.Value;
    ScaleByInterfaceZoom(value, c.Cap);
    EXPECT_EQ(value, c.Expected);
    EXPECT_EQ(ScaledByInterfaceZoom(c.Value, c.Cap), c.Expected);
  }
}

TEST_F(StartupEnvironmentTest, DesktopMetricsAtAZoomOf150) {
  UIScalePercent = 150;
  TDesktopMetrics raw;
  raw.VScrollWidth = 16;
  raw.DragWidth = 4;
  raw.MenuFontHeight = -20;
  raw.MessageFontHeight = -12;
  raw.MenuHeight = 20;
  raw.CaretWidth = 2;
  // The source has to be installed before InitEnvironmentMetrics, which reads it.
  SetDesktopMetricsSource([raw] { return raw; });
  InitEnvironmentMetrics();
  const TEnvironmentMetrics& metrics = EnvironmentMetrics();
  EXPECT_EQ(metrics.Scaled.MenuFontHeight, -24);  // 120 percent at most
  EXPECT_EQ(metrics.Scaled.MenuHeight, 25);       // 125 percent at most
  EXPECT_EQ(metrics.Scaled.CaretWidth, 3);        // the full zoom
  EXPECT_EQ(metrics.Scaled.VScrollWidth, 24);
  EXPECT_EQ(metrics.Scaled.DragWidth, 6);
  EXPECT_EQ(metrics.Scaled.MessageFontHeight, -18);
  EXPECT_EQ(metrics.MessageFontHeightUnscaled, -12);
}

TEST_F(StartupEnvironmentTest, AnUnknownCaretWidthIsTwo) {
  for (int zoom : {100, 150}) {
    // Zero and negative widths both count as unknown. The 2 is put in before scaling, so a zoom of
    // 150 gives 3.
    for (int32_t caret : {0, -1}) {
      SCOPED_TRACE(testing::Message() << zoom << "% caret " << caret);
      UIScalePercent = zoom;
      TDesktopMetrics raw;
      raw.CaretWidth = caret;
      EXPECT_EQ(ScaleDesktopMetrics(raw).Scaled.CaretWidth, zoom == 100 ? 2 : 3);
    }
  }
}

}  // namespace
}  // namespace qlx
