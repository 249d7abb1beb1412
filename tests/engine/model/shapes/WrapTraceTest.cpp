#include "engine/model/shapes/WrapTrace.h"

#include "engine/model/shapes/ShapeProps.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qlx {
namespace {

platform::TBitmap Picture(int32_t w, int32_t h, const std::function<bool(int32_t, int32_t)>& ink) {
  platform::TBitmap b;
  EXPECT_TRUE(b.Create(w, h, 24));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.SetPixel(x, y, ink(x, y) ? 0x000000 : 0xFFFFFF);
  return b;
}

TEST(WrapTrace, BlankAndFullPicturesKeepTheSquare) {
  EXPECT_EQ(TraceWrapPolygonOf(Picture(60, 40, [](int32_t, int32_t) { return false; })), DefaultWrapPolygon())
      << "a white picture has nothing to wrap around";
  EXPECT_EQ(TraceWrapPolygonOf(platform::TBitmap{}), DefaultWrapPolygon());
  // All ink: the outline cannot move, and simplifies to the four corners.
  auto full = TraceWrapPolygonOf(Picture(60, 40, [](int32_t, int32_t) { return true; }));
  std::sort(full.begin(), full.end(), [](TPoint a, TPoint b) { return a.X != b.X ? a.X < b.X : a.Y < b.Y; });
  EXPECT_EQ(full, (std::vector<TPoint>{{0, 0}, {0, 21600}, {21600, 0}, {21600, 21600}}));
}

TEST(WrapTrace, TheOutlineClosesAroundTheInk) {
  // A disc of radius 30 in the middle of a 200 x 100 picture.
  const auto disc = [](int32_t x, int32_t y) { return (x - 100) * (x - 100) + (y - 50) * (y - 50) <= 900; };
  const auto polygon = TraceWrapPolygonOf(Picture(200, 100, disc));
  ASSERT_GE(polygon.size(), 6u);
  // The disc spans x 70..130 of 200 and y 20..80 of 100; the outline hugs it within a few
  // cells (the sampling window reaches a little past each cell).
  for (const TPoint& p : polygon) {
    SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
    EXPECT_GE(p.X, 21600 * 60 / 200);
    EXPECT_LE(p.X, 21600 * 140 / 200);
    EXPECT_GE(p.Y, 21600 * 10 / 100);
    EXPECT_LE(p.Y, 21600 * 90 / 100);
  }
  const auto [minX, maxX] = std::minmax_element(polygon.begin(), polygon.end(),
                                                [](TPoint a, TPoint b) { return a.X < b.X; });
  EXPECT_LE(minX->X, 21600 * 72 / 200);
  EXPECT_GE(maxX->X, 21600 * 128 / 200);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

TEST(WrapTrace, ALargePictureIsTracedOnABoundedGrid) {
  const auto disc = [](int32_t x, int32_t y) { return (x - 600) * (x - 600) + (y - 600) * (y - 600) <= 250000; };
  const auto polygon = TraceWrapPolygonOf(Picture(1200, 1200, disc));
  ASSERT_GE(polygon.size(), 6u);
  for (const TPoint& p : polygon) {
    EXPECT_GE(p.X, 21600 * 80 / 1200);
    EXPECT_LE(p.X, 21600 * 1120 / 1200);
  }
}

}  // namespace
}  // namespace qlx
