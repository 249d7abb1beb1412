/*
 * Checks region arithmetic and polygon filling on shapes whose answers can be worked out by hand.
 * Most results are compared through Rects() as an exact list, so the right pixels cut into other
 * rectangles, or listed in another order, still fail. Rectangles are half-open: the left and top
 * edges belong to them, the right and bottom edges do not.
 */
#include "platform/Region.h"

#include <gtest/gtest.h>

#include "tests/support/SurfaceCheck.h"

namespace qlx::platform {
namespace {

using TRects = std::vector<TRect>;

// A band is a run of rows with the same spans. Bands run top to bottom, spans left to right, and
// touching bands with equal spans are joined. Punching {3, 3, 6, 6} out of the square of 10 gives
// rows 0 to 3 whole, rows 3 to 6 as two spans and rows 6 to 10 whole.
TEST(Region, OperationsGiveCanonicalBands) {
  enum class Op { Union, Intersect, Subtract, Xor };
  struct Case {
    const char* name;
    TRects a;
    TRects b;
    Op op;
    TRects expected;
  } cases[] = {
      {"overlapping union", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, Op::Union,
       {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {"overlapping intersection", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}, Op::Intersect, {{5, 5, 10, 10}}},
      {"hole punched", {{0, 0, 10, 10}}, {{3, 3, 6, 6}}, Op::Subtract,
       {{0, 0, 10, 3}, {0, 3, 3, 6}, {6, 3, 10, 6}, {0, 6, 10, 10}}},
      {"side by side merge", {{0, 0, 5, 5}}, {{5, 0, 10, 5}}, Op::Union, {{0, 0, 10, 5}}},
      {"stacked bands join", {{0, 0, 5, 5}}, {{0, 5, 5, 10}}, Op::Union, {{0, 0, 5, 10}}},
      {"stacked with gap stay apart", {{0, 0, 5, 5}}, {{0, 6, 5, 10}}, Op::Union,
       {{0, 0, 5, 5}, {0, 6, 5, 10}}},
      {"two in one band", {{0, 0, 2, 4}}, {{5, 0, 8, 4}}, Op::Union, {{0, 0, 2, 4}, {5, 0, 8, 4}}},
      {"xor of shifted squares", {{0, 0, 10, 10}}, {{5, 0, 15, 10}}, Op::Xor,
       {{0, 0, 5, 10}, {10, 0, 15, 10}}},
      {"subtract everything", {{2, 2, 4, 4}}, {{0, 0, 10, 10}}, Op::Subtract, {}},
      {"disjoint intersection", {{0, 0, 2, 2}}, {{3, 3, 5, 5}}, Op::Intersect, {}},
      {"union with empty", {{1, 1, 3, 3}}, {}, Op::Union, {{1, 1, 3, 3}}},
      {"subtract the middle band", {{0, 0, 4, 6}}, {{0, 2, 4, 4}}, Op::Subtract,
       {{0, 0, 4, 2}, {0, 4, 4, 6}}},
      {"union splits and rejoins bands", {{0, 0, 4, 2}, {0, 4, 4, 6}}, {{0, 2, 4, 4}}, Op::Union,
       {{0, 0, 4, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRegion a = TRegion::FromRects(c.a);
    const TRegion b = TRegion::FromRects(c.b);
    TRegion result;
    switch (c.op) {
      case Op::Union: result = a.Union(b); break;
      case Op::Intersect: result = a.Intersect(b); break;
      case Op::Subtract: result = a.Subtract(b); break;
      case Op::Xor: result = a.Xor(b); break;
    }
    EXPECT_EQ(result.Rects(), c.expected);
  }
}

TEST(Region, BoundsOffsetAndContains) {
  TRegion r = TRegion::FromRects(TRects{{0, 0, 4, 2}, {6, 5, 9, 8}});
  EXPECT_EQ(r.Bounds(), (TRect{0, 0, 9, 8}));
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_TRUE(r.Contains({8, 7}));
  EXPECT_FALSE(r.Contains({4, 0}));  // right edge is exclusive
  // This point lies inside the bounds but in neither rectangle, so Contains cannot answer from
  // Bounds() alone.
  EXPECT_FALSE(r.Contains({5, 6}));
  EXPECT_FALSE(r.Contains({0, 3}));
  r.Offset(10, -1);
  EXPECT_EQ(r.Rects(), (TRects{{10, -1, 14, 1}, {16, 4, 19, 7}}));
  EXPECT_EQ(TRegion().Bounds(), TRect{});
  EXPECT_TRUE(TRegion(TRect{5, 5, 5, 9}).IsEmpty());
}

// A centre exactly on a left edge is in, on a right edge out. The triangle's row 0 is sampled at y
// 0.5, where the slope is at x 3.5: centres 0.5 to 2.5 are in, giving {0, 0, 3, 1}. In the nested
// squares the line between {0, 0} and {2, 2} is walked there and back, so it cancels out.
TEST(Region, PolygonsSamplePixelCentres) {
  struct Case {
    const char* name;
    std::vector<TPoint> points;
    TFillMode mode;
    TRects expected;
  } cases[] = {
      {"rectangle", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, TFillMode::Alternate, {{0, 0, 4, 3}}},
      {"right triangle leaves centres on the slope out", {{0, 0}, {4, 0}, {0, 4}}, TFillMode::Alternate,
       {{0, 0, 3, 1}, {0, 1, 2, 2}, {0, 2, 1, 3}}},
      {"diamond keeps centres on its right edges out", {{2, 0}, {4, 2}, {2, 4}, {0, 2}}, TFillMode::Winding,
       {{1, 0, 2, 1}, {0, 1, 3, 3}, {1, 3, 2, 4}}},
      {"square walked twice: winding fills", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}},
       TFillMode::Winding, {{0, 0, 4, 4}}},
      {"square walked twice: alternate cancels", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}},
       TFillMode::Alternate, {}},
      {"nested squares the same way round",
       {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}},
       TFillMode::Winding, {{0, 0, 6, 6}}},
      {"nested squares: alternate leaves a hole",
       {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}},
       TFillMode::Alternate, {{0, 0, 6, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 6}}},
      {"too few points", {{0, 0}, {4, 4}}, TFillMode::Winding, {}},
      {"flat polygon", {{0, 0}, {4, 0}, {8, 0}}, TFillMode::Winding, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TRegion::FromPolygon(c.points, c.mode).Rects(), c.expected);
  }
}

TEST(Region, PolygonLimitEqualsIntersection) {
  const std::vector<TPoint> star = {{10, 0}, {13, 20}, {-5, 6}, {25, 6}, {7, 20}};
  // Cuts the star on all four sides. At y 6.5 the star begins near x -4.4, so a crossing left of
  // the limit must still count, or the row would start outside.
  const TRect limit{0, 3, 18, 15};
  for (TFillMode mode : {TFillMode::Alternate, TFillMode::Winding}) {
    EXPECT_EQ(TRegion::FromPolygon(star, mode, limit),
              TRegion::FromPolygon(star, mode).Intersect(TRegion(limit)));
  }
  // The centre of the star is covered twice: only the winding rule fills it.
  EXPECT_TRUE(TRegion::FromPolygon(star, TFillMode::Winding).Contains({10, 10}));
  // At y 10.5 the edges cross near x 0.8, 8.4, 11.6 and 19.2. Two crossings lie left of this
  // pixel's centre, both going the same way: winding counts 2, alternate sees an even number.
  EXPECT_FALSE(TRegion::FromPolygon(star, TFillMode::Alternate).Contains({10, 10}));
}

TEST(Region, FarVerticesDoNotOverflowOrStall) {
  // Products of far-off coordinates exceed 64 bits; the crossing must still be exact.
  const std::vector<TPoint> wedge = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
  // At y 0 the wedge reaches a thousand million to either side, so the whole limit square lies
  // inside it.
  const TRegion r = TRegion::FromPolygon(wedge, TFillMode::Winding, TRect{-10, -10, 10, 10});
  EXPECT_EQ(r.Rects(), (TRects{{-10, -10, 10, 10}}));
  // Without a limit the region stops at the reach: four billion rows would never finish.
  const TRegion reach = TRegion::FromPolygon(wedge, TFillMode::Winding);
  EXPECT_EQ(reach.Bounds().Top, -TRegion::kPolygonReach);
  EXPECT_EQ(reach.Bounds().Bottom, TRegion::kPolygonReach);
  EXPECT_TRUE(reach.Contains({0, 0}));
}

}  // namespace
}  // namespace qlx::platform
