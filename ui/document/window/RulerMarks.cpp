/*
 * Turns a table row's format into what the ruler draws and measures for it, and fills the rulers'
 * pop-up menus. The strips and the text edges resolve margins through the same helper, so a cell's
 * strip and its text edge agree. The tab kind is a single value shared by the whole program: it is
 * set through a range check and advanced by a wrapping step.
 */
#include "ui/document/window/RulerMarks.h"

#include "engine/model/document/ModelConstants.h"
#include "engine/model/tables/TableRow.h"
#include "foundation/interface/MenuResources.h"

#include <algorithm>

namespace qlx {
namespace {

uint8_t gTabSelectorKind = 0;

constexpr int32_t kTabSelectorSize = 24;

// A cell's left (side 0) or right (side 2) margin, the row's default when undefined.
int32_t RulerCellMargin(const TTableRowFormat& row, int32_t cell, size_t side) {
  // Only kUndefined32 falls through to the row's default. A margin of 0 is a real value and is
  // kept.
  const int32_t own = row.Cell(cell).Margins[side];
  const int32_t fallback = row.DefaultMargins[side];
  return own == kUndefined32 ? (fallback == kUndefined32 ? 0 : fallback) : own;
}

}  // namespace

std::vector<TRulerCellBoundary> RulerCellBoundaries(const TTableRowFormat& row) {
  std::vector<TRulerCellBoundary> strips;
  const int32_t count = row.Count();
  // A row whose cells have no widths yet (automatic widths before their pass) shows none.
  if (count == 0 || row.LeftEdge == kUndefined32) return strips;
  strips.push_back({row.LeftEdge, row.LeftEdge + RulerCellMargin(row, 0, 0)});
  // k counts the cell to the right of the boundary, so a row of 3 cells gives 4 strips. The last
  // one has no next cell and ends on the boundary. With cell 0's right edge at 4680 and margins of
  // 108 on both sides, the strip is 4572 to 4788.
  for (int32_t k = 1; k <= count && strips.size() < kMaxRulerCellBoundaries; ++k) {
    const int32_t boundary = row.Cell(k - 1).Right;
    if (boundary == kUndefined32) break;
    const int32_t nextLeft = k < count ? RulerCellMargin(row, k, 0) : 0;
    strips.push_back({boundary - RulerCellMargin(row, k - 1, 2), boundary + nextLeft});
  }
  return strips;
}

void RulerCellTextEdges(const TTableRowFormat& row, int32_t cell, int32_t& left, int32_t& right) {
  left = right = 0;
  // Both edges stay 0 for a cell outside the row or without a known width.
  if (cell < 0 || cell >= row.Count() || row.Cell(cell).Right == kUndefined32 || row.CellLeft(cell) == kUndefined32) return;
  left = row.CellLeft(cell) + RulerCellMargin(row, cell, 0);
  right = row.Cell(cell).Right - RulerCellMargin(row, cell, 2);
}

uint8_t TabSelectorKind() { return gTabSelectorKind; }
// An unknown kind falls back to 0, so the stored value stays within the cycle.
void SetTabSelectorKind(uint8_t kind) { gTabSelectorKind = kind < kRulerTabKindCount ? kind : 0; }
uint8_t NextTabSelectorKind(uint8_t kind) { return uint8_t((kind + 1) % kRulerTabKindCount); }

TRect TabSelectorRect() { return {0, 0, kTabSelectorSize, kTabSelectorSize}; }

void BuildRulerMenu(TMenuNode& menu, bool vertical) {
  menu.IsPopupRoot = true;
  if (!vertical) {
    menu.Add("&Paragraph...", 9000);
    menu.Add("&Tabs...", 9280);
    menu.Add("&Columns...", 15600);
    menu.Add("-", 0);
  }
  menu.Add("Pa&ge Settings...", 260);
  menu.Add("-", 0);
  menu.Add("&Hide Ruler", vertical ? 6065 : 6060);
}

}  // namespace qlx
