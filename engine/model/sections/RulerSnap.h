// Where a position dragged on a ruler comes to rest: on a fine grid of the user's
// measurement unit, unless a nearby mark (another indent, a tab stop, a column edge) is
// close enough to catch it.
#pragma once

#include "foundation/units/MeasurementUnits.h"

#include <cstdint>
#include <span>

namespace qlx {

// Whether the drag snaps at all: the ruler passes KeepPosition while the Alt key is held,
// where Alt is allowed to override snapping.
enum class TRulerSnapMode : uint8_t { Snap, KeepPosition };

// The grid step, half of the ruler's minor division, in hundredths of the unit: 1/8 cm,
// 1/16 inch, 3 pt, 1/2 pica, 1 mm.
double RulerGridHundredths(TMeasurementUnit unit);

// x (twips) snapped to the grid, or the mark nearest to x (extra first, then marks; values
// kUndefined32 skipped) when it is nearer than both 96 twips and the grid point; x itself
// with KeepPosition.
int32_t SnapRulerPosition(int32_t x, int32_t extra, std::span<const int32_t> marks, TRulerSnapMode mode,
                          TMeasurementUnit unit);
int32_t SnapRulerPosition(int32_t x, int32_t extra, std::span<const int32_t> marks, TRulerSnapMode mode);

}  // namespace qlx
