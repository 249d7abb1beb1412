/*
 * Checks the conversion between document units and zoomed ones, for each axis and in both
 * directions. A null state, or one whose flag is off, means a fixed factor of 16; otherwise the
 * axis's percentage applies. Negative values are not plain negations: n is handled as 1 - f(1 -
 * n), where f is the rounding for positive values.
 */
#include "foundation/units/LayoutUnits.h"

#include <gtest/gtest.h>

#include <climits>

namespace qlx {
namespace {

TEST(LayoutUnits, SixteenthsWithoutZoomScaling) {
  const TZoomState unscaled{150, 200, false};
  struct Case {
    // For -1 the mirror gives 1 - 16 * 2 = -31, where plain scaling would give -16.
    int32_t n, expected;
  } apply[] = {{0, 0}, {1, 16}, {5, 80}, {-1, -31}, {-2, -47}};
  for (const Case& c : apply) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(ApplyZoomY(c.n, nullptr), c.expected);
    EXPECT_EQ(ApplyZoomX(c.n, &unscaled), c.expected);  // the percentages do not count
  }
  // Halves go up: 7 sixteenths give 0, 8 give 1, and 24 give 2.
  Case remove[] = {
      {0, 0},   {7, 0},  {8, 1},  {23, 1}, {24, 2},
      {-31, -1},       // the mirror of 16n − 15
      {-1, 1},         // 1 − round(2 / 16)
      {-16, 0},  {-24, -1},  // 1 − round(25 / 16)
  };
  for (const Case& c : remove) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(RemoveZoomY(c.n, nullptr), c.expected);
    EXPECT_EQ(RemoveZoomX(c.n, &unscaled), c.expected);
    EXPECT_EQ(SixteenthsToWhole(c.n), c.expected);
  }
}

// At 50%, 3 becomes 1.5 and rounds to 2, while removing the zoom from 3 gives 6.
TEST(LayoutUnits, ZoomScaledRoundsHalvesUpAndMirrorsNegatives) {
  struct Case {
    int32_t zoom, n, applied, removedOfN;
  } cases[] = {
      {150, 5, 8, 3},    // 7.5 up; 5 × 100 / 150 = 3.33
      {150, 8, 12, 5},   // 8 back is 5.33
      {150, -1, -2, 0},  // 1 − round(3); 1 − round(200 / 150)
      {50, 1, 1, 2},     // 0.5 up
      {50, 3, 2, 6},
      {50, -1, 0, -3},   // 1 − round(1); 1 − round(400 / 50)
      {40, 1, 0, 3},     // 0.4 down; 2.5 up
      {40, -1, 0, -4},   // 1 − round(0.8); 1 − round(5)
      {100, -7, -7, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " at " << c.zoom << "%");
    const TZoomState vertical{c.zoom, 100, true};
    const TZoomState horizontal{100, c.zoom, true};
    EXPECT_EQ(ApplyZoomY(c.n, &vertical), c.applied);
    EXPECT_EQ(ApplyZoomX(c.n, &horizontal), c.applied);
    EXPECT_EQ(ApplyZoomX(c.n, &vertical), c.n);  // each axis reads its own percentage
    EXPECT_EQ(RemoveZoomY(c.n, &vertical), c.removedOfN);
    EXPECT_EQ(RemoveZoomX(c.n, &horizontal), c.removedOfN);
  }
}

// This holds only from 100% up. At 50%, 1 is applied as 1, and removing the zoom from that 1 gives
// 2.
TEST(LayoutUnits, RemovingUndoesApplyingAtAndAboveFullSize) {
  const TZoomState* unscaled = nullptr;
  for (const int32_t zoom : {100, 125, 150, 200, 333, 500}) {
    const TZoomState zoomed{zoom, zoom, true};
    for (int32_t n = -300; n <= 300; ++n) {
      SCOPED_TRACE(testing::Message() << n << " at " << zoom << "%");
      ASSERT_EQ(RemoveZoomY(ApplyZoomY(n, &zoomed), &zoomed), n);
      ASSERT_EQ(RemoveZoomX(ApplyZoomX(n, unscaled), unscaled), n);
    }
  }
}

TEST(LayoutUnits, ExtremesSaturateAndAZeroZoomIsReadAsFullSize) {
  // Sixteen times either extreme does not fit in 32 bits, so the result stops at the limit instead
  // of wrapping.
  EXPECT_EQ(ApplyZoomY(INT_MAX, nullptr), INT_MAX);
  EXPECT_EQ(ApplyZoomY(INT_MIN, nullptr), INT_MIN);
  EXPECT_EQ(RemoveZoomY(INT_MIN, nullptr), -134217727);  // 1 − round((1 + 2^31) / 16)
  // The vertical percentage is 0 and the horizontal one -5; each call below reads one of them, so
  // negative percentages count as 100 too.
  const TZoomState broken{0, -5, true};
  EXPECT_EQ(ApplyZoomY(5, &broken), 5);
  EXPECT_EQ(RemoveZoomX(5, &broken), 5);
}

}  // namespace
}  // namespace qlx
