// The tolerance rules table code uses when it compares column edges (edges up to 3 twips
// apart are one edge), and the fitting of rows to a width: even spreading of rows whose
// cells have no boundaries yet (also for a single row format), and proportional scaling of
// rows with a relative width.
#pragma once

#include "engine/model/tables/TableRow.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qlx {

// x - y when the two are more than 3 twips apart, else 0.
int32_t SignificantDifference(int32_t x, int32_t y);
bool IsNearlyEqual(int32_t x, int32_t y);
// The last value of the list (searching from its end) within 3 twips of x, else x.
int32_t SnapToNearValue(int32_t x, std::span<const int32_t> values);

// The width settings of one table row that fitting reads and writes. Positions are twips
// from the same origin as the row's left edge; kUndefined32 marks a cell boundary that is
// not set yet.
struct TRowWidths {
  int32_t LeftEdge = 0;
  std::vector<int32_t> CellRight;  // right boundary of each cell, in cell order
  int32_t RelativeWidth = 0;       // preferred width in fiftieths of a percent (5000 = 100%); 0 = none
  int32_t TableWidth = 0;
  int32_t LastFittedWidth = 0;
  int32_t LayoutWidth = 0;
  bool LayoutDone = false;
};

// Fits rows to an available width (twips): rows with an unset boundary get all their cells
// spread evenly; unless fixedWidth, rows with a relative width are scaled about the leftmost
// edge to the first row's share of the width; every row then records the width it was laid
// out for and must be laid out again.
void FitTableColumns(std::span<TRowWidths> rows, int32_t width, bool fixedWidth);

// Gives a row whose cells have no boundaries yet (a new table's, or a file's that named none)
// real ones: its cells spread evenly over `width` twips from its left edge, as the layout
// shows them. Returns whether it changed anything; a row whose boundaries are all set, or a
// width of nothing, is left as it is.
bool FitUnsetCellEdges(TTableRowFormat& format, int32_t width);

}  // namespace qlx
