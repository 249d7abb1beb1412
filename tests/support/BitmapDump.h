// Pixel dumps that the picture tests compare with their reference decoder's output.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

namespace qlx::test {

// Decoded pixels as R, G, B bytes row by row, the form the reference decoder's dumps use.
inline Bytes RgbDump(const platform::TBitmap& bitmap) {
  Bytes out;
  for (platform::TRgb c : bitmap.ToRgb32()) {
    out.push_back(static_cast<char>(platform::RedOf(c)));
    out.push_back(static_cast<char>(platform::GreenOf(c)));
    out.push_back(static_cast<char>(platform::BlueOf(c)));
  }
  return out;
}

}  // namespace qlx::test
