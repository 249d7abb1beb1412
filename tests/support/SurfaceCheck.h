// Pixel checks for tests that paint: compare an area of a surface with rows drawn as text,
// one character per pixel, so that a failure shows where the paint went wrong.
#pragma once

#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace qlx {
// Rectangles print as {left,top,right,bottom} in failure messages.
inline void PrintTo(const TRect& r, std::ostream* out) {
  *out << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}";
}
}  // namespace qlx

namespace qlx::test {

// Compares the pixels of the surface at origin with the rows; each character stands for the
// pixel value the legend gives it (0x00RRGGBB). Flushes the surface first.
testing::AssertionResult SurfaceMatches(platform::TSurface& surface, TPoint origin,
                                        const std::vector<std::string>& rows,
                                        const std::map<char, platform::TPixel>& legend);

// The area as rows of legend characters ('?' for a value the legend lacks).
std::vector<std::string> SurfaceRows(platform::TSurface& surface, const TRect& area,
                                     const std::map<char, platform::TPixel>& legend);

// The smallest rectangle around every pixel of the area that differs from the background;
// all zero when there is none. Flushes the surface first.
TRect InkBox(platform::TSurface& surface, const TRect& area, platform::TPixel background);

}  // namespace qlx::test
