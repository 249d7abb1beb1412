// Small geometry on the program's integer rectangles and points: clipping in place, point
// equality, the hit test of a point near a line segment, and the move of a window-placement
// rectangle from work-area to screen coordinates.
#pragma once

#include "platform/Types.h"

namespace qlx {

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

}  // namespace qlx
