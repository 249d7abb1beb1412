// Small geometry on the program's integer rectangles, points and regions: clipping in place,
// point equality, the hit test of a point near a line segment, the move of a window-placement
// rectangle from work-area to screen coordinates, and growing and cutting regions in place.
#pragma once

#include "platform/Types.h"

namespace qlx {

namespace platform {
class TRegion;
}

// Clips rect to clip; true when the result is not empty (left < right and top < bottom).
// Left and right are clipped first; when the horizontal extent is already empty the answer
// is false at once and top and bottom are left as they were.
bool IntersectRectInPlace(TRect& rect, const TRect& clip);

bool PointsEqual(TPoint a, TPoint b);

// True when p lies at most distance from the segment a–b (from a itself when a = b).
bool IsPointNearSegment(TPoint p, TPoint a, TPoint b, int32_t distance);

// A normal-position rectangle of a window placement is in work-area coordinates; moving it by
// the difference between the window's screen rectangle and its normal-position rectangle
// gives screen coordinates.
TRect NormalRectToScreen(const TRect& rect, const TRect& windowScreenRect, const TRect& windowNormalRect);

// The region grows by the pixel or the rectangle (an empty rectangle adds nothing), or loses
// the rectangle's pixels.
void AddPixelToRegion(int32_t x, int32_t y, platform::TRegion& region);
void AddRectToRegion(const TRect& rect, platform::TRegion& region);
void ExcludeRectFromRegion(const TRect& rect, platform::TRegion& region);

}  // namespace qlx
