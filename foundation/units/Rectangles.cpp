/*
 * Geometry helpers that keep no state: rectangles are clipped or shifted in integers, the segment
 * test compares squared distances in doubles, and a region is changed by assigning a union or
 * difference back to the caller's object. A single pixel takes the rectangle path as a one-by-one
 * rectangle.
 */
#include "foundation/units/Rectangles.h"

#include "platform/Region.h"

#include <algorithm>
#include <limits>

namespace qlx {

bool IntersectRectInPlace(TRect& rect, const TRect& clip) {
  rect.Left = std::max(rect.Left, clip.Left);
  rect.Right = std::min(rect.Right, clip.Right);
  if (rect.Left >= rect.Right) return false;
  rect.Top = std::max(rect.Top, clip.Top);
  rect.Bottom = std::min(rect.Bottom, clip.Bottom);
  return rect.Top < rect.Bottom;
}

bool PointsEqual(TPoint a, TPoint b) { return a == b; }

bool IsPointNearSegment(TPoint p, TPoint a, TPoint b, int32_t distance) {
  // Squaring the distance at the end would otherwise turn a negative one into a positive reach.
  if (distance < 0) return false;
  // In doubles: the products of 32-bit coordinates do not fit in 32 bits.
  const double dx = static_cast<double>(b.X) - a.X;
  const double dy = static_cast<double>(b.Y) - a.Y;
  const double lengthSquared = dx * dx + dy * dy;
  double nearX = a.X;
  double nearY = a.Y;
  if (lengthSquared > 0) {
    // t is where p projects onto the line, 0 at a and 1 at b; below 0 the nearest point stays a.
    // For a (0,0), b (10,0) and p (13,4), t is 1.3, so b is nearest and 9 + 16 = 25 just passes a
    // distance of 5.
    const double t = ((static_cast<double>(p.X) - a.X) * dx + (static_cast<double>(p.Y) - a.Y) * dy) / lengthSquared;
    if (t > 1) {
      nearX = b.X;
      nearY = b.Y;
    } else if (t >= 0) {
      nearX = a.X + t * dx;
      nearY = a.Y + t * dy;
    }
  }
  const double ex = p.X - nearX;
  const double ey = p.Y - nearY;
  // The cast comes before the multiplication, so a large distance is not squared in 32 bits.
  return ex * ex + ey * ey <= static_cast<double>(distance) * distance;
}

TRect NormalRectToScreen(const TRect& rect, const TRect& windowScreenRect, const TRect& windowNormalRect) {
  // Only the top-left corners set the shift, so rect keeps its size even when the two window
  // rectangles differ in theirs.
  const int32_t dx = windowScreenRect.Left - windowNormalRect.Left;
  const int32_t dy = windowScreenRect.Top - windowNormalRect.Top;
  return {rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
}

void AddPixelToRegion(int32_t x, int32_t y, platform::TRegion& region) {
  // A pixel on the last coordinate has no exclusive right or bottom edge to name it by.
  constexpr int32_t kLast = std::numeric_limits<int32_t>::max();
  if (x == kLast || y == kLast) return;
  AddRectToRegion({x, y, x + 1, y + 1}, region);
}

void AddRectToRegion(const TRect& rect, platform::TRegion& region) {
  region = region.Union(platform::TRegion(rect));
}

void ExcludeRectFromRegion(const TRect& rect, platform::TRegion& region) {
  region = region.Subtract(platform::TRegion(rect));
}

}  // namespace qlx
