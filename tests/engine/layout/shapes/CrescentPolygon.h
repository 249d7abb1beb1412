// Test fixture: a crescent with its horns up in the 0..21600 wrap-polygon range: the outer
// arc from the right horn down round to the left one, then the inner arc back, leaving a
// hollow open at the top that tight wrap must keep text out of.
#pragma once

#include "platform/Types.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace qlx::test {

inline std::vector<TPoint> Crescent() {
  std::vector<TPoint> points;
  for (int i = 0; i <= 32; ++i) {
    const double t = std::numbers::pi * i / 32;
    points.push_back({static_cast<int32_t>(std::lround(10800 + 10800 * std::cos(t))),
                      static_cast<int32_t>(std::lround(21600 * std::sin(t)))});
  }
  for (int i = 32; i >= 0; --i) {
    const double t = std::numbers::pi * i / 32;
    points.push_back({static_cast<int32_t>(std::lround(10800 + 7000 * std::cos(t))),
                      static_cast<int32_t>(std::lround(14000 * std::sin(t)))});
  }
  return points;
}

}  // namespace qlx::test
