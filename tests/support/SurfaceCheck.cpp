/*
 * Compares painted pixels with rows of characters, turns pixels back into such rows, and finds the
 * extent of what was painted. Each function flushes the surface before reading it. A mismatch in
 * the comparison prints the actual area through the same legend, so expected and actual rows can
 * be read side by side.
 */
#include "tests/support/SurfaceCheck.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

namespace qlx::test {

std::vector<std::string> SurfaceRows(platform::TSurface& surface, const TRect& area,
                                     const std::map<char, platform::TPixel>& legend) {
  surface.Flush();
  std::vector<std::string> rows;
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    std::string row;
    for (int32_t x = area.Left; x < area.Right; ++x) {
      char c = '?';
      // The search does not stop at a match, so when two symbols share a value the later one in
      // key order is shown: '#' and 'x' for the same pixel give 'x'.
      for (const auto& [symbol, value] : legend) {
        if (surface.PixelAt(x, y) == value) c = symbol;
      }
      row += c;
    }
    rows.push_back(row);
  }
  return rows;
}

testing::AssertionResult SurfaceMatches(platform::TSurface& surface, TPoint origin,
                                        const std::vector<std::string>& rows,
                                        const std::map<char, platform::TPixel>& legend) {
  surface.Flush();
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const int32_t px = origin.X + int32_t(x);
      const int32_t py = origin.Y + int32_t(y);
      const auto expected = legend.find(rows[y][x]);
      // A character without a legend entry fails the check; there is no wildcard. Empty rows
      // compare nothing and succeed.
      if (expected == legend.end()) {
        return testing::AssertionFailure() << "no legend entry for '" << rows[y][x] << "'";
      }
      // Pixels outside the surface never match, so a short surface cannot pass.
      const bool inside = px >= 0 && py >= 0 && px < surface.Width() && py < surface.Height();
      if (!inside || surface.PixelAt(px, py) != expected->second) {
        std::ostringstream out;
        char value[16];
        std::snprintf(value, sizeof value, "%06X", unsigned(surface.PixelAt(px, py)));
        out << "pixel (" << px << "," << py << ") is " << value << ", expected '" << rows[y][x]
            << "'\nactual:\n";
        const TRect area{origin.X, origin.Y, origin.X + int32_t(rows[0].size()),
                         origin.Y + int32_t(rows.size())};
        for (const std::string& row : SurfaceRows(surface, area, legend)) out << "  " << row << "\n";
        return testing::AssertionFailure() << out.str();
      }
    }
  }
  return testing::AssertionSuccess();
}

TRect InkBox(platform::TSurface& surface, const TRect& area, platform::TPixel background) {
  surface.Flush();
  // The box starts inside out, so the first differing pixel sets all four sides through min and
  // max. Right and bottom are exclusive: a single pixel at (5,7) gives {5,7,6,8}. A left side
  // still at INT32_MAX means nothing was found.
  TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    for (int32_t x = area.Left; x < area.Right; ++x) {
      if (surface.PixelAt(x, y) == background) continue;
      box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    }
  }
  return box.Left == INT32_MAX ? TRect{} : box;
}

}  // namespace qlx::test
