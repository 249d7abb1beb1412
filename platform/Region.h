// Pixel regions as banded rectangle lists: the shape of a clip area, an update area or the
// area a wrap polygon covers. The band structure is canonical (rows of equal-height rectangles,
// sorted, touching rectangles merged, equal neighbouring bands joined), so two regions that
// cover the same pixels hold the same list, and callers that walk the rectangles see the
// bands that text wrapping depends on.
#pragma once

#include "platform/Types.h"

#include <span>
#include <vector>

namespace qlx::platform {

// Which pixels of a self-intersecting polygon are inside: odd crossings only, or any
// non-zero winding number.
enum class TFillMode { Alternate, Winding };

class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& rect);

  // The union of the rectangles; empty ones are ignored.
  static TRegion FromRects(std::span<const TRect> rects);
  // The pixels whose centres lie inside the closed polygon (a centre on a left or top edge
  // is inside, on a right or bottom edge outside), within limit. The work grows with the
  // rows of the limit, never with the vertices' distance, so a polygon read from a file
  // cannot stall the program. Fewer than three points give nothing.
  static TRegion FromPolygon(std::span<const TPoint> points, TFillMode mode, const TRect& limit);
  // The same within kPolygonReach of the origin in every direction, beyond any page.
  static constexpr int32_t kPolygonReach = 1 << 16;
  static TRegion FromPolygon(std::span<const TPoint> points, TFillMode mode);

  bool IsEmpty() const { return Rects_.empty(); }
  // The smallest rectangle around the region; all zero when it is empty.
  TRect Bounds() const;
  // The bands top to bottom, each band's rectangles left to right.
  const std::vector<TRect>& Rects() const { return Rects_; }
  bool Contains(TPoint point) const;
  // Whether the region is exactly one rectangle (the fast path of clipping).
  bool IsRect() const { return Rects_.size() == 1; }

  void Offset(int32_t dx, int32_t dy);
  TRegion Union(const TRegion& other) const;
  TRegion Intersect(const TRegion& other) const;
  TRegion Subtract(const TRegion& other) const;
  TRegion Xor(const TRegion& other) const;

  friend bool operator==(const TRegion&, const TRegion&) = default;

 private:
  enum class TOp { Union, Intersect, Subtract, Xor };
  static TRegion Combine(const TRegion& a, const TRegion& b, TOp op);

  std::vector<TRect> Rects_;
  friend class TRegionBuilder;
};

// The intersection of two rectangles; an empty result has Right <= Left or Bottom <= Top.
TRect IntersectRects(const TRect& a, const TRect& b);

}  // namespace qlx::platform
