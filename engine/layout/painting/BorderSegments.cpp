/*
 * Keeps one chain of non-overlapping segments per line. Add rebuilds the affected chain on each
 * call, letting BorderPrecedence settle every overlap, and InPaintOrder reads the chains back,
 * merged and sorted by the same ranking. That ranking comes from Strength, whose tuples compare
 * field by field.
 */
#include "engine/layout/painting/BorderSegments.h"

#include "engine/model/document/ModelConstants.h"

#include <algorithm>
#include <tuple>

namespace qlx {

namespace {

// Brightness of a border colour; automatic draws in the text colour, taken as black.
int32_t Brightness(int32_t colour) {
  if (uint32_t(colour) == kColorAuto) return 0;
  const uint32_t c = uint32_t(colour);
  // The weighted sum, red in the low byte, stays undivided because only the order counts: white
  // gives 255000, black 0.
  return int32_t((c & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + ((c >> 16) & 0xFF) * 114);
}

// A total order of precedence: class of style, then width, then darkness.
std::tuple<int, int32_t, int32_t> Strength(const TBorder& b) {
  int rank = 2;
  if (b.Style == kUndefined32) rank = 0;
  else if (b.Style == kBorderStyleNone) rank = 1;
  else if (b.Style == kBorderStyleSingle) rank = 3;
  // Equal "no line" borders are equal whatever width or colour they carry.
  if (rank <= 1) return {rank, 0, 0};
  // Negated so that the darker colour compares greater: at equal rank and width, black (0) beats
  // white (-255000).
  return {rank, b.Width, -Brightness(b.Color)};
}

}  // namespace

int BorderPrecedence(const TBorder& a, const TBorder& b) {
  const auto sa = Strength(a);
  const auto sb = Strength(b);
  if (sa == sb) return 0;
  return sa > sb ? 1 : -1;
}

bool SameBorder(const TBorder& a, const TBorder& b) {
  return a.Style == b.Style && a.Width == b.Width && a.Color == b.Color;
}

void TBorderSegments::Add(TSegmentAxis axis, int32_t position, int32_t start, int32_t end, const TBorder& border) {
  if (start >= end) return;
  if (border.Style == kBorderStyleNone && !Gridlines) return;
  std::vector<TBorderSegment>& chain = Chains[{axis, position}];
  std::vector<TBorderSegment> out;
  out.reserve(chain.size() + 3);
  auto piece = [&](int32_t a, int32_t b, const TBorder& with) {
    if (a < b) out.push_back({axis, position, a, b, with});
  };
  // The new border's stretch minus what old segments cover gets the new border outright.
  int32_t uncovered = start;
  for (const TBorderSegment& old : chain) {
    if (old.End <= start || old.Start >= end) {
      out.push_back(old);
      continue;
    }
    const int32_t a = std::max(old.Start, start);
    const int32_t b = std::min(old.End, end);
    piece(old.Start, a, old.Border);
    piece(uncovered, a, border);
    // An old [0, 10) and a new [5, 15) give old on [0, 5), the winner on [5, 10) and, after the
    // loop, new on [10, 15). A tie keeps the old border.
    piece(a, b, BorderPrecedence(border, old.Border) > 0 ? border : old.Border);
    piece(b, old.End, old.Border);
    uncovered = std::max(uncovered, b);
  }
  piece(uncovered, end, border);
  // Old segments beyond the new stretch were copied before its last piece was appended, so the
  // order by start must be restored.
  std::sort(out.begin(), out.end(), [](const TBorderSegment& x, const TBorderSegment& y) { return x.Start < y.Start; });
  chain = std::move(out);
}

std::vector<TBorderSegment> TBorderSegments::InPaintOrder() const {
  std::vector<TBorderSegment> all;
  for (const auto& [key, chain] : Chains) {
    for (const TBorderSegment& s : chain) {
      if (!all.empty() && all.back().Axis == s.Axis && all.back().Position == s.Position &&
          all.back().End == s.Start && SameBorder(all.back().Border, s.Border)) {
        all.back().End = s.End;
        continue;
      }
      all.push_back(s);
    }
  }
  // Merging has to come first, because this sort can separate neighbours on a line.
  std::stable_sort(all.begin(), all.end(), [](const TBorderSegment& x, const TBorderSegment& y) {
    return BorderPrecedence(x.Border, y.Border) < 0;
  });
  return all;
}

}  // namespace qlx
