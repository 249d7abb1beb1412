// What the document window draws and says while the mouse drags something, without changing
// the document: inverted outlines that a second drawing erases (dotted frames, dotted guide
// lines across the view), the status message that names the drop action, the size of a
// resized picture in per cent, and where a dragged table border comes to rest.
#pragma once

#include "foundation/units/MeasurementUnits.h"
#include "platform/Types.h"

#include <cstdint>
#include <span>
#include <string>

namespace qlx {

namespace platform {
class TSurface;
}

// The sound of the first move of a text drag.
inline constexpr int32_t kDragStartSound = 10000;

// Inverts a dotted frame (every other pixel along the edges, counted from the top-left
// corner), as a focus rectangle is drawn: drawn twice it is gone.
void InvertFocusFrame(platform::TSurface& surface, const TRect& frame);
// Inverts a dotted guide across `span`: a horizontal line at y = `at` or a vertical one at
// x = `at`, one pixel at the offsets 0, 2 and 4 of every 8 along it.
void InvertDottedGuide(platform::TSurface& surface, const TRect& span, bool horizontal, int32_t at);

// Where the dragged data comes from, for the status message.
enum class TDragSource : uint8_t { ThisWindow, OtherWindow };
// The status-bar text of a drag: inserting data from elsewhere, copying or moving.
std::string DropStatusText(TDragSource source, bool targetInserts, bool copies);

// "Picture size: w% on width, h% on height" for a frame of the given size in twips against
// the picture's own unscaled size (an own size of 0 counts as 100 %).
std::string PictureSizeStatusText(int32_t frameWidthTwips, int32_t frameHeightTwips, int32_t ownWidthTwips,
                                  int32_t ownHeightTwips);

// Whether a dragged table border snaps to the grid: not while Alt is held.
enum class TBorderSnap : uint8_t { Snap, Free };
// Where a column border dragged to `twips` rests: the grid of the unit, or the nearest other
// border of the table when that is nearer than both 96 twips and the grid point.
int32_t SnapColumnBorder(int32_t twips, std::span<const int32_t> otherBorders, TBorderSnap snap,
                         TMeasurementUnit unit);
// How far a row border dragged `offsetTwips` down from where it started rests from there.
int32_t SnapRowBorderOffset(int32_t offsetTwips, TBorderSnap snap, TMeasurementUnit unit);

}  // namespace qlx
