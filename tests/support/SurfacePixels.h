// Test support: what a captured or painted surface holds, counted by pixel.
#pragma once

#include "platform/Surface.h"

#include <cstdint>

namespace qlx::test {

// Pixels dark enough to be text or lines on a light page: the sum of their three channels is
// under 200.
inline int32_t DarkPixels(const platform::TSurface& surface) {
  int32_t dark = 0;
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const platform::TPixel p = surface.PixelAt(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
    }
  return dark;
}

}  // namespace qlx::test
