#include "engine/model/shapes/WrapTrace.h"

#include "engine/model/shapes/ShapeProps.h"

#include <algorithm>
#include <cstdint>

namespace qlx {

namespace {

// Large pictures are traced on a coarser grid, so that the work stays bounded; the result
// is scaled to the polygon range anyway.
constexpr int64_t kMaxTraceCells = 256 * 256;

class TTraceGrid {
 public:
  TTraceGrid(const platform::TBitmap& bitmap) : Bitmap(bitmap) {
    const int32_t w = bitmap.Width();
    const int32_t h = bitmap.Height();
    Step = 2;
    while (int64_t{(w + Step - 1) / Step} * ((h + Step - 1) / Step) > kMaxTraceCells) Step *= 2;
    Columns = (w + Step - 1) / Step;
    Rows = (h + Step - 1) / Step;
    Sample = std::min(8, std::max(2, (w + h) / 200));
    State.assign(static_cast<std::size_t>(Columns) * Rows, 0);
  }

  int32_t Columns = 0;
  int32_t Rows = 0;
  int32_t Sample = 2;

  // Inside the grid, not yet passed by the outline, and light.
  bool IsBackground(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= Columns || y >= Rows) return false;
    uint8_t& s = State[static_cast<std::size_t>(y) * Columns + x];
    if (s & kBlocked) return false;
    if (!(s & kKnown)) s |= kKnown | (IsInk(x, y) ? kInk : 0);
    return !(s & kInk);
  }
  void Block(int32_t x, int32_t y) { State[static_cast<std::size_t>(y) * Columns + x] |= kBlocked; }

 private:
  static constexpr uint8_t kKnown = 1, kInk = 2, kBlocked = 4;

  // Ink: the average of R + G + B around the cell is below 744 (darker than near-white).
  bool IsInk(int32_t x, int32_t y) const {
    const int32_t half = Sample * Step / 4;
    const int32_t x0 = std::max(0, Step * x - half);
    const int32_t x1 = std::min(Bitmap.Width(), Step * x + half + Step);
    const int32_t y0 = std::max(0, Step * y - half);
    const int32_t y1 = std::min(Bitmap.Height(), Step * y + half + Step);
    // On a coarser grid the window grows with the cell; it is read at the same number of
    // points, so a huge picture costs no more per cell than a small one.
    const int32_t stride = Step / 2;
    int64_t sum = 0;
    int64_t count = 0;
    for (int32_t py = y0; py < y1; py += stride)
      for (int32_t px = x0; px < x1; px += stride) {
        const platform::TRgb c = Bitmap.GetPixel(px, py);
        sum += platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c);
        ++count;
      }
    return count > 0 && sum < 744 * count;
  }

  const platform::TBitmap& Bitmap;
  int32_t Step = 2;
  std::vector<uint8_t> State;
};

TPoint Plus(TPoint p, TPoint d) { return {p.X + d.X, p.Y + d.Y}; }

// One pass over the outline's edges (the closing edge is not looked at): an edge with
// background in front of it moves one cell inward, taking that cell.
bool ShrinkOnce(std::vector<TPoint>& v, TTraceGrid& grid) {
  bool changed = false;
  for (std::size_t i = 0; v.size() >= 2 && i + 1 < v.size() - 1; ++i) {
    const TPoint p = v[i];
    const TPoint q = v[i + 1];
    TPoint d{};
    TPoint cell{};
    if (p.X == q.X && p.Y != q.Y) {
      const int32_t m = std::min(p.Y, q.Y);
      if (grid.IsBackground(p.X - 1, m)) {
        d = {-1, 0};
        cell = {p.X - 1, m};
      } else if (grid.IsBackground(p.X, m)) {
        d = {1, 0};
        cell = {p.X, m};
      }
    } else if (p.Y == q.Y && p.X != q.X) {
      const int32_t m = std::min(p.X, q.X);
      if (grid.IsBackground(m, p.Y - 1)) {
        d = {0, -1};
        cell = {m, p.Y - 1};
      } else if (grid.IsBackground(m, p.Y)) {
        d = {0, 1};
        cell = {m, p.Y};
      }
    }
    if (d.X == 0 && d.Y == 0) continue;
    grid.Block(cell.X, cell.Y);
    changed = true;
    const TPoint p2 = Plus(p, d);
    const TPoint q2 = Plus(q, d);
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(i) + 1, {p2, q2});
    // Where the outline would double back on itself, the corner goes.
    const std::size_t after = (i + 4) % v.size();
    if (v[after] == q2) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i) + 3);
    const TPoint before = i == 0 ? v.back() : v[i - 1];
    if (before == p2) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return changed;
}

// Drops repeated vertices and spikes (a vertex whose neighbours coincide), around the loop.
void RemoveDuplicatesAndSpikes(std::vector<TPoint>& v) {
  bool changed = true;
  while (changed && v.size() >= 3) {
    changed = false;
    for (std::size_t k = 0; k < v.size() && v.size() >= 3;) {
      const TPoint& prev = v[(k + v.size() - 1) % v.size()];
      const TPoint& next = v[(k + 1) % v.size()];
      if (v[k] == prev || prev == next) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(k));
        changed = true;
      } else {
        ++k;
      }
    }
  }
  if (v.size() == 2 && v[0] == v[1]) v.pop_back();
}

int64_t SquaredDistanceToSegment(TPoint p, TPoint a, TPoint b) {
  const int64_t dx = int64_t{b.X} - a.X;
  const int64_t dy = int64_t{b.Y} - a.Y;
  const int64_t px = int64_t{p.X} - a.X;
  const int64_t py = int64_t{p.Y} - a.Y;
  const int64_t length = dx * dx + dy * dy;
  if (length == 0) return px * px + py * py;
  const double t = std::clamp(static_cast<double>(px * dx + py * dy) / static_cast<double>(length), 0.0, 1.0);
  const double ex = static_cast<double>(px) - t * static_cast<double>(dx);
  const double ey = static_cast<double>(py) - t * static_cast<double>(dy);
  return static_cast<int64_t>(ex * ex + ey * ey);
}

void KeepFarthest(const std::vector<TPoint>& v, std::size_t first, std::size_t last, int64_t limit,
                  std::vector<bool>& keep) {
  // An explicit stack: a long outline must not run the call stack out.
  std::vector<std::pair<std::size_t, std::size_t>> work{{first, last}};
  while (!work.empty()) {
    const auto [a, b] = work.back();
    work.pop_back();
    if (b <= a + 1) continue;
    std::size_t farthest = a;
    int64_t distance = -1;
    for (std::size_t k = a + 1; k < b; ++k) {
      const int64_t d = SquaredDistanceToSegment(v[k], v[a], v[b]);
      if (d > distance) {
        distance = d;
        farthest = k;
      }
    }
    if (distance > limit) {
      keep[farthest] = true;
      work.push_back({a, farthest});
      work.push_back({farthest, b});
    }
  }
}

}  // namespace

std::vector<TPoint> TraceWrapPolygonOf(const platform::TBitmap& bitmap) {
  if (bitmap.IsEmpty()) return DefaultWrapPolygon();
  TTraceGrid grid(bitmap);
  const int32_t w = grid.Columns;
  const int32_t h = grid.Rows;
  std::vector<TPoint> v;
  for (int32_t y = 0; y < h; ++y) v.push_back({0, y});
  for (int32_t x = 0; x < w; ++x) v.push_back({x, h});
  for (int32_t y = h; y > 0; --y) v.push_back({w, y});
  for (int32_t x = w; x > 0; --x) v.push_back({x, 0});

  while (ShrinkOnce(v, grid)) {
  }
  RemoveDuplicatesAndSpikes(v);
  if (v.size() >= 3) {
    v.push_back(v.front());
    std::vector<bool> keep(v.size(), false);
    keep.front() = keep.back() = true;
    KeepFarthest(v, 0, v.size() - 1, grid.Sample, keep);
    std::vector<TPoint> reduced;
    for (std::size_t k = 0; k < v.size(); ++k)
      if (keep[k]) reduced.push_back(v[k]);
    v = std::move(reduced);
    RemoveDuplicatesAndSpikes(v);
  }
  if (v.size() < 3) return DefaultWrapPolygon();
  for (TPoint& p : v) {
    p.X = std::clamp(static_cast<int32_t>(int64_t{p.X} * kWrapPolygonRange / w), 0, kWrapPolygonRange);
    p.Y = std::clamp(static_cast<int32_t>(int64_t{p.Y} * kWrapPolygonRange / h), 0, kWrapPolygonRange);
  }
  return v;
}

}  // namespace qlx
