// The marks a ruler shows besides margins, indents and tabs: the boundaries of the table
// cells of the caret's row (each a strip from a cell's right text edge to the next cell's
// left text edge), the tab selector in the horizontal ruler's corner with the tab kind that a
// click on the band adds, and the rulers' pop-up menus.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

namespace platform {
class TCanvas;
}
struct TMenuNode;
struct TTableRowFormat;

// A cell boundary strip, twips from the row's reference (the column's left edge).
struct TRulerCellBoundary {
  int32_t Start = 0;
  int32_t End = 0;
  friend bool operator==(const TRulerCellBoundary&, const TRulerCellBoundary&) = default;
};
// The ruler shows at most this many strips.
inline constexpr size_t kMaxRulerCellBoundaries = 64;

// The strips of a row: the row's left edge to cell 0's text; then, after each cell, its right
// text edge to the next cell's text (the last strip ends on the boundary itself). Margins
// the cell leaves undefined come from the row's defaults.
std::vector<TRulerCellBoundary> RulerCellBoundaries(const TTableRowFormat& row);
// The text of cell `cell`: its left text edge and its right text edge (twips, same reference).
void RulerCellTextEdges(const TTableRowFormat& row, int32_t cell, int32_t& left, int32_t& right);

// The tab kinds in the selector's order: 0 left, 1 centre, 2 right, 3 decimal, 4 bar.
inline constexpr uint8_t kRulerTabKindCount = 5;
// The program-wide kind the selector shows (left at every start; not saved).
uint8_t TabSelectorKind();
void SetTabSelectorKind(uint8_t kind);
// The kind after `kind` in the selector's cycle (back to left after bar).
uint8_t NextTabSelectorKind(uint8_t kind);
// The selector's corner square on the horizontal ruler, ruler pixels.
TRect TabSelectorRect();
// The sound of a click on the selector.
inline constexpr int32_t kTabSelectorSound = 11000;

// The horizontal ruler's pop-up ("&Paragraph...", "&Tabs...", "&Columns...", page settings,
// hiding) and the vertical ruler's (page settings, hiding).
void BuildRulerMenu(TMenuNode& menu, bool vertical);

}  // namespace qlx
