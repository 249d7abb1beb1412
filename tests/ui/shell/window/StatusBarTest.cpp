#include "ui/shell/window/StatusBar.h"
#include "ui/shell/window/StatusContextPanel.h"

#include "foundation/units/Scaling.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

std::array<int32_t, kStatusPanelCount> DesignWidths() { return kStatusPanelDesignWidths; }

bool PanelPlaced(const TStatusLayout& layout, int panel) {
  return layout.Rects[size_t(panel)].Right > layout.Rects[size_t(panel)].Left;
}

TEST(StatusBarLayoutTest, NarrowBarsDropPanelsFromThirteenDown) {
  constexpr uint32_t kDefault = 0xFC075;  // 0, 2, 4, 5, 6 and 14-19
  const struct {
    int32_t Width;
    uint32_t Dropped;
  } cases[] = {
      {1000, 0},
      // All take 508 pixels with their separators; 6 goes first, then 5...
      {508, 0},
      {507, 1u << 6},
      {474, 1u << 6},
      {473, (1u << 6) | (1u << 5)},
      // The right group and separator 14 take 287.
      {300, (1u << 6) | (1u << 5) | (1u << 4) | (1u << 2) | 1u},
      {100, (1u << 6) | (1u << 5) | (1u << 4) | (1u << 2) | 1u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    const TStatusLayout layout = LayoutStatusPanels(DesignWidths(), kDefault, c.Width, 20, 1);
    EXPECT_EQ(layout.Dropped, c.Dropped);
    // The right group never drops and ends at the bar's right edge when there is room.
    for (int panel = 14; panel < kStatusPanelCount; ++panel) EXPECT_TRUE(PanelPlaced(layout, panel));
    if (c.Width >= 287) { EXPECT_EQ(layout.Rects[19].Right, c.Width); }
  }
  // Panel 13 goes before any other.
  const TStatusLayout withTarget = LayoutStatusPanels(DesignWidths(), kDefault | (1u << 13), 600, 20, 1);
  EXPECT_EQ(withTarget.Dropped, 1u << 13);
}

// The context panel takes the gap between the groups (222-714 in a bar 1000 wide) and, for a
// longer text, covers the left group's panels from the last one down, then the right group's
// from the first one on, and at last the whole bar.
TEST(StatusBarLayoutTest, TheContextPanelWidensOverPanelsUntilItsTextFits) {
  constexpr uint32_t kDefault = 0xFC075;  // 0, 2, 4, 5, 6 and 14-19
  const TStatusLayout layout = LayoutStatusPanels(DesignWidths(), kDefault, 1000, 20, 1);
  const struct {
    int32_t Needed;
    int32_t Left, Right;
  } cases[] = {
      {300, 222, 714},  // the gap
      {492, 222, 714},
      {493, 188, 714},  // over panel 6
      {600, 83, 714},   // over 6, 5 and 4
      {700, 1, 714},    // over the whole left group
      {800, 1, 936},    // then over 14 to 17
      {1000, 0, 1000},  // more than both groups: the whole bar
      {1200, 0, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Needed);
    const TRect place = PlaceStatusContextPanel(layout, 1000, 1, 20, c.Needed);
    EXPECT_EQ(place.Left, c.Left);
    EXPECT_EQ(place.Right, c.Right);
    EXPECT_EQ(place.Top, 1);
    EXPECT_EQ(place.Bottom, 20);
  }
}

TEST(StatusBarLayoutTest, ZoomSliderSnapsToItsCentreAndStepsByFivesAndTens) {
  const TRect panel{0, 0, 150, 20};
  const TZoomSlider s = ZoomSliderGeometry(panel, 100, 15);
  const int32_t centre = s.Track.Left + s.Half;
  const struct {
    int32_t X;
    int32_t Zoom;
  } cases[] = {
      {centre, 100},   {centre + 1, 100},     {centre - 2, 100},      {s.Track.Left, 10},
      {s.Track.Right, 500}, {centre + s.Half, 500}, {centre - s.Half / 2, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X - centre);
    EXPECT_EQ(ZoomFromPosition(s, c.X), c.Zoom);
  }
  // The thumb stands over the zoom it shows.
  EXPECT_EQ((s.Thumb.Left + s.Thumb.Right) / 2, centre);
  const TZoomSlider at500 = ZoomSliderGeometry(panel, 500, 15);
  EXPECT_EQ((at500.Thumb.Left + at500.Thumb.Right) / 2, centre + s.Half);
}

}  // namespace
}  // namespace qlx
