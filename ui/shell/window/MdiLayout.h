// Where the document windows go when the user arranges them inside the main window's
// document area: cascaded from the top-left corner, or tiled side by side or one above the
// other. Pure geometry, so the rules can be checked without windows.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

// Each window two thirds of the area, each next one moved by `step` right and down; the
// cascade starts again at the corner when the next window would leave the area.
std::vector<TRect> CascadeRects(const TRect& area, int32_t count, int32_t step);
// Side by side (vertical tiles) or one above the other; with more than three windows they
// form a grid of columns, the last column taking what does not divide evenly.
enum class TTileKind : uint8_t { Horizontal, Vertical };
std::vector<TRect> TileRects(const TRect& area, int32_t count, TTileKind kind);

}  // namespace qlx
