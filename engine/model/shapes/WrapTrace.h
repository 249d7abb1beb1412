// Traces a wrap polygon around the visible pixels of a picture: the picture's outline shrinks
// cell by cell over light background until it meets ink, then is simplified and scaled to the
// 0..21600 range of wrap polygons. Used when the user asks a picture for a tight wrap.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"

#include <vector>

namespace qlx {

// The default square when fewer than three vertices remain (a blank picture, for one).
std::vector<TPoint> TraceWrapPolygonOf(const platform::TBitmap& bitmap);

}  // namespace qlx
