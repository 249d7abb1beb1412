// Integer scaling with the rounding rules the program's geometry depends on: MulDiv with its
// round-half-away-from-zero result and -1 on failure, and division rounded half up. All
// products are formed in 64 bits, so no intermediate overflows.
#pragma once

#include <cstdint>

namespace qlx {

// a × b ÷ c rounded to the nearest integer, halves away from zero. Gives -1 when c is 0 or
// the result does not fit in 32 bits, which is what callers of this classic operation expect.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// numerator ÷ divisor for numerator ≥ 0 and divisor > 0, rounded to nearest with halves up
// (twice the remainder compared with the divisor).
int64_t DivRoundHalfUp(int64_t numerator, int64_t divisor);

// Narrows a 64-bit result to 32 bits, holding it at the nearest bound instead of wrapping.
int32_t SaturateToInt32(int64_t value);

}  // namespace qlx
