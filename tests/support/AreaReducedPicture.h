// A theme's picture as the icon tests compare it: decoded by the program's own PNG decoder
// (laid on white) and reduced to n × n, each pixel the average of the area it covers, as
// 0x00RRGGBB. Empty when the file cannot be read or is not square.
#pragma once

#include "foundation/pictures/PngImage.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qlx::test {

inline std::vector<uint32_t> AreaReducedPicture(const std::string& path, int32_t n) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  TPNGImage png;
  if (!file || !png.LoadFromStream(bytes.str()).Ok() || png.Width() != png.Height()) return {};
  const double step = double(png.Width()) / n;
  std::vector<uint32_t> reduced;
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x) {
      double sum[3] = {}, covered = 0;
      for (int32_t sy = int32_t(y * step); sy < png.Height() && sy < (y + 1) * step; ++sy)
        for (int32_t sx = int32_t(x * step); sx < png.Width() && sx < (x + 1) * step; ++sx) {
          const double share = (std::min(sx + 1.0, (x + 1) * step) - std::max(double(sx), x * step)) *
                               (std::min(sy + 1.0, (y + 1) * step) - std::max(double(sy), y * step));
          for (int c = 0; c < 3; ++c) sum[c] += share * ((png.GetPixel(sx, sy) >> (16 - 8 * c)) & 0xFF);
          covered += share;
        }
      uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) pixel |= uint32_t(sum[c] / covered + 0.5) << (16 - 8 * c);
      reduced.push_back(pixel);
    }
  return reduced;
}

}  // namespace qlx::test
