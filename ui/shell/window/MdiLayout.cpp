#include "ui/shell/window/MdiLayout.h"

#include <algorithm>
#include <cmath>

namespace qlx {

std::vector<TRect> CascadeRects(const TRect& area, int32_t count, int32_t step) {
  std::vector<TRect> rects;
  if (count <= 0 || area.Width() <= 0 || area.Height() <= 0) return rects;
  const int32_t width = std::max<int32_t>(1, area.Width() * 2 / 3);
  const int32_t height = std::max<int32_t>(1, area.Height() * 2 / 3);
  step = std::max<int32_t>(1, step);
  int32_t offset = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (area.Left + offset + width > area.Right || area.Top + offset + height > area.Bottom) offset = 0;
    rects.push_back({area.Left + offset, area.Top + offset, area.Left + offset + width, area.Top + offset + height});
    offset += step;
  }
  return rects;
}

// Splits `length` into `parts` pieces starting at `start`; the last piece takes the rest.
static std::vector<std::pair<int32_t, int32_t>> Split(int32_t start, int32_t length, int32_t parts) {
  std::vector<std::pair<int32_t, int32_t>> pieces;
  const int32_t each = length / parts;
  for (int32_t i = 0; i < parts; ++i) {
    const int32_t from = start + i * each;
    pieces.emplace_back(from, i + 1 == parts ? start + length : from + each);
  }
  return pieces;
}

std::vector<TRect> TileRects(const TRect& area, int32_t count, TTileKind kind) {
  std::vector<TRect> rects;
  if (count <= 0 || area.Width() <= 0 || area.Height() <= 0) return rects;
  if (count <= 3) {
    if (kind == TTileKind::Horizontal) {
      for (auto [top, bottom] : Split(area.Top, area.Height(), count)) rects.push_back({area.Left, top, area.Right, bottom});
    } else {
      for (auto [left, right] : Split(area.Left, area.Width(), count)) rects.push_back({left, area.Top, right, area.Bottom});
    }
    return rects;
  }
  // A grid: as many columns as the square root, the windows spread over them from the left;
  // the columns to the right take one window more when the count does not divide evenly.
  const int32_t columns = std::max<int32_t>(1, static_cast<int32_t>(std::sqrt(static_cast<double>(count))));
  const auto columnSpans = Split(area.Left, area.Width(), columns);
  int32_t placed = 0;
  for (int32_t c = 0; c < columns; ++c) {
    const int32_t inColumn = (count - placed) / (columns - c);
    for (auto [top, bottom] : Split(area.Top, area.Height(), inColumn))
      rects.push_back({columnSpans[c].first, top, columnSpans[c].second, bottom});
    placed += inColumn;
  }
  return rects;
}

}  // namespace qlx
