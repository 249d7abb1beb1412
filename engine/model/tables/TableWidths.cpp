/*
 * Fits the cell boundaries of table rows to an available width. Rows with an unset boundary are
 * first spread evenly; then, unless the width is fixed, rows with a relative width are scaled
 * together. Small differences between edges are treated as none, so repeated fitting does not
 * shift them.
 */
#include "engine/model/tables/TableWidths.h"

#include "engine/model/document/ModelConstants.h"
#include "foundation/units/IntMath.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

namespace {

constexpr int64_t kEdgeTolerance = 3;

// Widened to 64 bits first, because the difference of two 32-bit values may not fit in 32.
int64_t Distance(int32_t x, int32_t y) { return std::llabs(static_cast<int64_t>(x) - y); }

bool HasUndefinedBoundary(const TRowWidths& row) {
  return std::find(row.CellRight.begin(), row.CellRight.end(), kUndefined32) != row.CellRight.end();
}

void SpreadEvenly(TRowWidths& row, int32_t width) {
  const auto n = static_cast<int32_t>(row.CellRight.size());
  for (int32_t j = 0; j < n; ++j) {
    // Each edge is computed from the full width, not from the previous edge, so rounding does not
    // add up: 1000 over three cells gives 333, 667 and 1000.
    const int64_t right = static_cast<int64_t>(row.LeftEdge) + MulDiv(width, j + 1, n);
    row.CellRight[static_cast<std::size_t>(j)] = SaturateToInt32(right);
  }
  row.TableWidth = width;
  // At a relative width of 5000 the scaling target equals this width, so a row just spread is not
  // scaled again.
  row.LastFittedWidth = width;
}

bool HasRelativeWidth(const TRowWidths& row) { return row.RelativeWidth > 0; }

// v scaled by target / extent about origin; kept when the change is under 4 twips, so
// rounding never nudges edges that already fit.
int32_t ScaleAbout(int32_t v, int32_t origin, int32_t target, int32_t extent) {
  const int64_t product = (static_cast<int64_t>(v) - origin) * target;
  // Rounded to nearest, halves away from zero, as MulDiv rounds.
  const int64_t quotient = (product >= 0 ? product + extent / 2 : product - extent / 2) / extent;
  const int64_t scaled = origin + quotient;
  const int32_t result = SaturateToInt32(scaled);
  // With origin 0 and extent 6000, a target of 9000 takes 1000 to 1500, but a target of 6010 gives
  // 1002 and 1000 is kept.
  return Distance(result, v) >= 4 ? result : v;
}

void ScaleRelativeRows(std::span<TRowWidths> rows, int32_t width) {
  // The first row's percentage sets the target for all: 2500 of 5000 at width 9000 gives 4500. The
  // caller makes sure there is a first row.
  const int32_t target = MulDiv(width, rows.front().RelativeWidth, 5000);
  int32_t origin = rows.front().LeftEdge;
  // All rows share one origin and one extent, so edges that line up between scaled rows stay lined
  // up.
  for (const TRowWidths& row : rows) origin = std::min(origin, row.LeftEdge);
  int64_t extent = 0;
  for (const TRowWidths& row : rows)
    if (!row.CellRight.empty()) extent = std::max(extent, static_cast<int64_t>(row.CellRight.back()) - origin);
  // Rows without cells give nothing to scale from.
  if (extent <= 0 || extent > INT32_MAX || target <= 0) return;
  for (TRowWidths& row : rows) {
    if (!HasRelativeWidth(row) || row.LastFittedWidth == target) continue;
    row.LeftEdge = ScaleAbout(row.LeftEdge, origin, target, static_cast<int32_t>(extent));
    for (int32_t& edge : row.CellRight) edge = ScaleAbout(edge, origin, target, static_cast<int32_t>(extent));
    row.LastFittedWidth = target;
  }
}

}  // namespace

int32_t SignificantDifference(int32_t x, int32_t y) {
  return Distance(x, y) > kEdgeTolerance ? SaturateToInt32(static_cast<int64_t>(x) - y) : 0;
}

bool IsNearlyEqual(int32_t x, int32_t y) { return Distance(x, y) <= kEdgeTolerance; }

int32_t SnapToNearValue(int32_t x, std::span<const int32_t> values) {
  // Searched from the end, so the last value within tolerance wins, not the nearest: 100 against
  // 99 and 102 gives 102.
  for (std::size_t i = values.size(); i-- > 0;)
    if (IsNearlyEqual(x, values[i])) return values[i];
  return x;
}

void FitTableColumns(std::span<TRowWidths> rows, int32_t width, bool fixedWidth) {
  // This must come before scaling, which would otherwise take the undefined marker for a real
  // edge. One unset boundary is enough to respace the whole row.
  for (TRowWidths& row : rows)
    if (HasUndefinedBoundary(row)) SpreadEvenly(row, width);
  if (!fixedWidth && !rows.empty() && HasRelativeWidth(rows.front())) ScaleRelativeRows(rows, width);
  for (TRowWidths& row : rows) {
    row.LayoutWidth = width;
    row.LayoutDone = false;
  }
}

bool FitUnsetCellEdges(TTableRowFormat& format, int32_t width) {
  if (width <= 0) return false;
  TRowWidths widths;
  widths.LeftEdge = format.LeftEdge;
  widths.RelativeWidth = format.PreferredWidth;
  for (int32_t c = 0; c < format.Count(); ++c) widths.CellRight.push_back(format.Cell(c).Right);
  if (!HasUndefinedBoundary(widths)) return false;
  TRowWidths fitted[1] = {widths};
  // Passing a fixed width skips the scaling, so only the spreading runs and the left edge needs no
  // copying back.
  FitTableColumns(fitted, width, true);
  for (int32_t c = 0; c < format.Count(); ++c) format.Cell(c).Right = fitted[0].CellRight[static_cast<size_t>(c)];
  return true;
}

}  // namespace qlx
