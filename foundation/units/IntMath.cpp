/*
 * Rounding and narrowing on 64-bit integers with no shared state; one path reports a result that
 * does not fit as -1, another clamps it to the nearest bound.
 */
#include "foundation/units/IntMath.h"

#include <limits>

namespace qlx {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = int64_t{a} * int64_t{b};
  int64_t divisor = c;
  // The sign moves to the product, so half is never negative and the product alone picks the
  // rounding direction: 7 × 1 ÷ -2 becomes (-7 - 1) / 2 = -4.
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  // Adding half the divisor before truncating toward zero rounds halves away from zero.
  const int64_t half = divisor / 2;
  const int64_t result = product < 0 ? (product - half) / divisor : (product + half) / divisor;
  // The lower bound is the negated maximum, so a result of exactly -2147483648 also gives -1.
  if (result > std::numeric_limits<int32_t>::max() || result < -std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(result);
}

int64_t DivRoundHalfUp(int64_t numerator, int64_t divisor) {
  const int64_t quotient = numerator / divisor;
  const int64_t remainder = numerator % divisor;
  return remainder * 2 >= divisor ? quotient + 1 : quotient;
}

int32_t SaturateToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace qlx
