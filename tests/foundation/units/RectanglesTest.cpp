/*
 * Checks the rectangle helpers: clipping in place, the distance test between a point and a
 * segment, moving a rectangle by a window's offset, and editing a region. Right and bottom edges
 * are exclusive throughout, so rectangles that only touch share nothing and one with equal edges
 * is empty.
 */
#include "foundation/units/Rectangles.h"

#include "platform/Region.h"

#include <gtest/gtest.h>

#include <climits>

namespace qlx {
namespace {

// After a horizontal miss the function returns before it touches top and bottom, so the rectangle
// is left half clipped, as in {20, 0, 10, 10}. Its contents are no usable intersection once the
// result is false.
TEST(Rectangles, IntersectInPlaceClipsHorizontallyFirst) {
  struct Case {
    TRect rect, clip;
    bool nonEmpty;
    TRect result;
    const char* why;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}, "overlap"},
      {{2, 2, 4, 4}, {0, 0, 10, 10}, true, {2, 2, 4, 4}, "inside"},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, {10, 0, 10, 10}, "touching edges share no pixel"},
      {{0, 0, 10, 10}, {20, 5, 30, 8}, false, {20, 0, 10, 10}, "horizontal miss leaves top and bottom"},
      {{0, 0, 10, 10}, {0, 20, 10, 30}, false, {0, 20, 10, 10}, "vertical miss"},
      {{-5, -5, 5, 5}, {-10, -2, 0, 10}, true, {-5, -2, 0, 5}, "negative coordinates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TRect rect = c.rect;
    EXPECT_EQ(IntersectRectInPlace(rect, c.clip), c.nonEmpty);
    EXPECT_EQ(rect, c.result);
  }
}

// The distance is inclusive. For (13, 4) the nearest point is the end (10, 0), 3 across and 4
// down, so 5 reaches it and 4 does not.
TEST(Rectangles, PointNearSegmentUsesTheNearerEndBeyondIt) {
  struct Case {
    TPoint p, a, b;
    int32_t distance;
    bool near;
    const char* why;
  } cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, 3, true, "over the middle, exactly at the distance"},
      {{5, 3}, {0, 0}, {10, 0}, 2, false, "over the middle, too far"},
      {{13, 4}, {0, 0}, {10, 0}, 5, true, "past b: measured from b"},
      {{13, 4}, {0, 0}, {10, 0}, 4, false, "past b, too far"},
      {{-3, -4}, {0, 0}, {10, 0}, 5, true, "before a: measured from a"},
      {{5, 6}, {2, 2}, {2, 2}, 5, true, "a = b is a point"},
      {{5, 6}, {2, 2}, {2, 2}, 4, false, "a = b, too far"},
      {{3, 3}, {0, 0}, {6, 6}, 0, true, "on a diagonal"},
      {{0, 1}, {-2000000000, 0}, {2000000000, 0}, 1, true, "coordinates whose products need 64 bits"},
      {{0, 0}, {0, 0}, {10, 0}, -1, false, "a negative distance reaches nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(IsPointNearSegment(c.p, c.a, c.b, c.distance), c.near);
  }
}

TEST(Rectangles, NormalRectangleMovesByTheWindowsOffset) {
  // The offset is the second rectangle's corner less the third's, 100 - 60 = 40 and 50 - 40 = 10;
  // the size stays 100 by 200.
  EXPECT_EQ(NormalRectToScreen({10, 20, 110, 220}, {100, 50, 400, 350}, {60, 40, 360, 340}),
            (TRect{50, 30, 150, 230}));
  EXPECT_TRUE(PointsEqual({3, -4}, {3, -4}));
  EXPECT_FALSE(PointsEqual({3, -4}, {-4, 3}));
}

TEST(Rectangles, RegionsGrowAndShrinkInPlace) {
  platform::TRegion region;
  AddRectToRegion({0, 0, 4, 2}, region);
  AddPixelToRegion(4, 0, region);       // joins the first band's right edge
  AddRectToRegion({5, 5, 5, 9}, region);  // empty: nothing
  // The added pixel widens only the first row, so the region splits into two bands, listed from
  // top to bottom.
  EXPECT_EQ(region.Rects(), (std::vector<TRect>{{0, 0, 5, 1}, {0, 1, 4, 2}}));
  // The cut takes columns 1 and 2 out of both rows, leaving two pieces in each band.
  ExcludeRectFromRegion({1, 0, 3, 2}, region);
  EXPECT_EQ(region.Rects(), (std::vector<TRect>{{0, 0, 1, 1}, {3, 0, 5, 1}, {0, 1, 1, 2}, {3, 1, 4, 2}}));
  ExcludeRectFromRegion({-10, -10, 10, 10}, region);
  EXPECT_TRUE(region.IsEmpty());
  // A pixel on the last coordinate cannot be named by an exclusive edge and is left out.
  AddPixelToRegion(INT32_MAX, 0, region);
  EXPECT_TRUE(region.IsEmpty());
}

}  // namespace
}  // namespace qlx
