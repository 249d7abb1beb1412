#include "platform/Region.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace qlx::platform {

using TSpan = std::pair<int32_t, int32_t>;  // [first, second) along x
using TSpans = std::vector<TSpan>;

// Appends bands top to bottom and keeps the list canonical: a band that continues the
// previous one with the same spans extends it instead of starting a new row.
class TRegionBuilder {
 public:
  void AddBand(int32_t top, int32_t bottom, const TSpans& spans) {
    if (spans.empty() || bottom <= top) return;
    if (LastBottom == top && spans == LastSpans) {
      for (size_t i = LastBandStart; i < Rects.size(); ++i) Rects[i].Bottom = bottom;
      LastBottom = bottom;
      return;
    }
    LastBandStart = Rects.size();
    for (const TSpan& s : spans) Rects.push_back(TRect{s.first, top, s.second, bottom});
    LastSpans = spans;
    LastBottom = bottom;
  }
  TRegion Finish() {
    TRegion region;
    region.Rects_ = std::move(Rects);
    return region;
  }

 private:
  std::vector<TRect> Rects;
  TSpans LastSpans;
  size_t LastBandStart = 0;
  int32_t LastBottom = std::numeric_limits<int32_t>::min();
};

namespace {

// The spans of the band of a region that covers row y, starting the search at index i
// (bands are visited top to bottom, so the index only moves forward).
TSpans SpansAt(const std::vector<TRect>& rects, size_t& i, int32_t y) {
  while (i < rects.size() && rects[i].Bottom <= y) ++i;
  TSpans spans;
  if (i == rects.size() || rects[i].Top > y) return spans;
  const int32_t top = rects[i].Top;
  for (size_t k = i; k < rects.size() && rects[k].Top == top; ++k) {
    spans.emplace_back(rects[k].Left, rects[k].Right);
  }
  return spans;
}

// Merges sorted spans that touch or overlap into canonical spans.
TSpans Normalise(TSpans spans) {
  std::sort(spans.begin(), spans.end());
  TSpans out;
  for (const TSpan& s : spans) {
    if (s.second <= s.first) continue;
    if (!out.empty() && s.first <= out.back().second) {
      out.back().second = std::max(out.back().second, s.second);
    } else {
      out.push_back(s);
    }
  }
  return out;
}

template <typename TInside>
TSpans CombineSpans(const TSpans& a, const TSpans& b, TInside inside) {
  // Sweep the span edges of both rows; a pixel is in the result when the operation says so
  // for the pair of memberships it has.
  std::vector<int32_t> xs;
  for (const TSpan& s : a) xs.insert(xs.end(), {s.first, s.second});
  for (const TSpan& s : b) xs.insert(xs.end(), {s.first, s.second});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto covers = [](const TSpans& spans, int32_t x) {
    for (const TSpan& s : spans) {
      if (x >= s.first && x < s.second) return true;
    }
    return false;
  };
  TSpans out;
  for (size_t k = 0; k + 1 < xs.size(); ++k) {
    if (!inside(covers(a, xs[k]), covers(b, xs[k]))) continue;
    if (!out.empty() && out.back().second == xs[k]) {
      out.back().second = xs[k + 1];
    } else {
      out.emplace_back(xs[k], xs[k + 1]);
    }
  }
  return out;
}

int64_t CeilDiv(__int128 n, __int128 d) {
  assert(d > 0);
  __int128 q = n / d;
  if (n % d != 0 && n > 0) ++q;
  const __int128 lo = std::numeric_limits<int32_t>::min();
  const __int128 hi = std::numeric_limits<int32_t>::max();
  return static_cast<int64_t>(std::clamp(q, lo, hi));
}

struct TEdge {
  TPoint From;
  TPoint To;
  int32_t Top;     // first row whose centre the edge crosses
  int32_t Bottom;  // one past the last
  int Direction;   // +1 going down, -1 going up
};

// The first pixel column whose centre lies right of (or on) the edge at row y's centre.
int32_t CrossingColumn(const TEdge& e, int32_t y) {
  // x at y + 0.5 is N / D exactly; the pixel x counts when x + 0.5 >= N / D.
  const __int128 dy = __int128(e.To.Y) - e.From.Y;
  __int128 d = 2 * dy;
  __int128 n = __int128(e.From.X) * d + (2 * __int128(y) + 1 - 2 * __int128(e.From.Y)) *
                                            (__int128(e.To.X) - e.From.X);
  if (d < 0) {
    d = -d;
    n = -n;
  }
  return static_cast<int32_t>(CeilDiv(2 * n - d, 2 * d));
}

}  // namespace

TRect IntersectRects(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

TRegion::TRegion(const TRect& rect) {
  if (!rect.IsEmpty()) Rects_.push_back(rect);
}

TRegion TRegion::FromRects(std::span<const TRect> rects) {
  TRegion region;
  for (const TRect& r : rects) region = region.Union(TRegion(r));
  return region;
}

TRect TRegion::Bounds() const {
  if (Rects_.empty()) return {};
  TRect b = Rects_.front();
  for (const TRect& r : Rects_) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
  }
  b.Bottom = Rects_.back().Bottom;
  return b;
}

bool TRegion::Contains(TPoint p) const {
  // Bands are sorted by top, so the first rectangle ending below p.Y starts p's band.
  auto it = std::upper_bound(Rects_.begin(), Rects_.end(), p.Y,
                             [](int32_t y, const TRect& r) { return y < r.Bottom; });
  for (; it != Rects_.end() && it->Top <= p.Y; ++it) {
    if (p.X >= it->Left && p.X < it->Right) return true;
    if (it->Left > p.X) break;
  }
  return false;
}

void TRegion::Offset(int32_t dx, int32_t dy) {
  for (TRect& r : Rects_) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
  }
}

TRegion TRegion::Union(const TRegion& other) const { return Combine(*this, other, TOp::Union); }
TRegion TRegion::Intersect(const TRegion& other) const {
  return Combine(*this, other, TOp::Intersect);
}
TRegion TRegion::Subtract(const TRegion& other) const {
  return Combine(*this, other, TOp::Subtract);
}
TRegion TRegion::Xor(const TRegion& other) const { return Combine(*this, other, TOp::Xor); }

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, TOp op) {
  auto inside = [op](bool inA, bool inB) {
    switch (op) {
      case TOp::Union: return inA || inB;
      case TOp::Intersect: return inA && inB;
      case TOp::Subtract: return inA && !inB;
      case TOp::Xor: return inA != inB;
    }
    return false;
  };
  // Every band edge of either region starts a new stretch of rows in which both regions
  // keep the same spans.
  std::vector<int32_t> ys;
  for (const TRect& r : a.Rects_) ys.insert(ys.end(), {r.Top, r.Bottom});
  for (const TRect& r : b.Rects_) ys.insert(ys.end(), {r.Top, r.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  TRegionBuilder builder;
  size_t ia = 0;
  size_t ib = 0;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    const TSpans sa = SpansAt(a.Rects_, ia, ys[k]);
    const TSpans sb = SpansAt(b.Rects_, ib, ys[k]);
    if (sa.empty() && sb.empty()) continue;
    builder.AddBand(ys[k], ys[k + 1], CombineSpans(sa, sb, inside));
  }
  return builder.Finish();
}

TRegion TRegion::FromPolygon(std::span<const TPoint> points, TFillMode mode) {
  return FromPolygon(points, mode, TRect{-kPolygonReach, -kPolygonReach, kPolygonReach, kPolygonReach});
}

TRegion TRegion::FromPolygon(std::span<const TPoint> points, TFillMode mode, const TRect& limit) {
  if (points.size() < 3 || limit.IsEmpty()) return {};
  std::vector<TEdge> edges;
  for (size_t i = 0; i < points.size(); ++i) {
    const TPoint a = points[i];
    const TPoint b = points[(i + 1) % points.size()];
    if (a.Y == b.Y) continue;  // a horizontal edge crosses no row centre
    edges.push_back(TEdge{a, b, std::min(a.Y, b.Y), std::max(a.Y, b.Y), b.Y > a.Y ? 1 : -1});
  }
  if (edges.empty()) return {};
  std::sort(edges.begin(), edges.end(), [](const TEdge& x, const TEdge& y) { return x.Top < y.Top; });
  int32_t top = edges.front().Top;
  int32_t bottom = top;
  for (const TEdge& e : edges) bottom = std::max(bottom, e.Bottom);
  top = std::max(top, limit.Top);
  bottom = std::min(bottom, limit.Bottom);

  TRegionBuilder builder;
  std::vector<const TEdge*> active;
  size_t next = 0;
  std::vector<std::pair<int32_t, int>> crossings;
  TSpans spans;
  for (int32_t y = top; y < bottom; ++y) {
    while (next < edges.size() && edges[next].Top <= y) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const TEdge* e) { return e->Bottom <= y; });
    crossings.clear();
    for (const TEdge* e : active) crossings.emplace_back(CrossingColumn(*e, y), e->Direction);
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    int winding = 0;
    for (size_t k = 0; k + 1 < crossings.size(); ++k) {
      winding += crossings[k].second;
      const bool inside = mode == TFillMode::Winding ? winding != 0 : (k % 2) == 0;
      const int32_t left = std::max(crossings[k].first, limit.Left);
      const int32_t right = std::min(crossings[k + 1].first, limit.Right);
      if (inside && left < right) spans.emplace_back(left, right);
    }
    builder.AddBand(y, y + 1, Normalise(spans));
  }
  return builder.Finish();
}

}  // namespace qlx::platform
