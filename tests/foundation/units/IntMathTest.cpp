/*
 * Pins down the rounding and the failure value of a 32-bit multiply-and-divide, and of a division
 * that rounds halves up.
 */
#include "foundation/units/IntMath.h"

#include <gtest/gtest.h>

#include <climits>

namespace qlx {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroWhateverTheSigns) {
  struct Case {
    int32_t a, b, c, expected;
  } cases[] = {
      {1000, 127, 720, 176},  // 176.39
      {5, 3, 2, 8},           // 7.5
      {-5, 3, 2, -8},
      {5, -3, 2, -8},
      {5, 3, -2, -8},
      {-5, -3, -2, -8},
      {-5, -3, 2, 8},
      {-1, 1, 2, -1},  // -0.5
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {-2, 1, 3, -1},
      {0, 7, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.c);
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
  }
}

// The failure value is also an ordinary quotient, as -1 * 1 / 2 above shows, so a caller cannot
// tell the two apart by the result alone.
TEST(MulDiv, FailsWithMinusOneOnZeroDivisorOrOverflow) {
  EXPECT_EQ(MulDiv(7, 1, 0), -1);
  EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
  EXPECT_EQ(MulDiv(0x40000000, 4, 2), -1);  // 2^31 does not fit
  EXPECT_EQ(MulDiv(INT_MAX, INT_MAX, INT_MAX), INT_MAX);  // the product itself may be huge
}

// For 17 / 33 the doubled remainder 34 reaches 33 and rounds up; for 16 / 33 it is 32 and does
// not.
TEST(DivRoundHalfUp, ComparesTwiceTheRemainderWithTheDivisor) {
  EXPECT_EQ(DivRoundHalfUp(15, 2), 8);
  EXPECT_EQ(DivRoundHalfUp(14, 4), 4);  // 3.5
  EXPECT_EQ(DivRoundHalfUp(16, 33), 0);  // 0.485 stays down with an odd divisor
  EXPECT_EQ(DivRoundHalfUp(17, 33), 1);
}

}  // namespace
}  // namespace qlx
