// The geometry the Table Properties dialog edits on its working copies of a table's rows: the
// table's edges and width, rescaling and moving it, its columns (cell edges that agree within
// 3 twips), the cells a page acts on, and widths of columns and cells changed row by row.
#pragma once

#include "engine/model/tables/TableRow.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

class TDoc;

// Column edges closer than this are one edge.
inline constexpr int32_t kColumnEdgeTolerance = 3;
// The narrowest a cell is made when another grows into it.
inline constexpr int32_t kNarrowestCell = 180;

struct TCellRef {
  int32_t Row = 0;
  int32_t Cell = 0;
  bool operator==(const TCellRef&) const = default;
};

// A column: a cell's left and right edge.
using TColumnEdges = std::pair<int32_t, int32_t>;

class TTableWorkingRows {
 public:
  explicit TTableWorkingRows(std::vector<TTableRowFormat>& rows) : Rows(rows) {}

  int32_t TableLeft() const;
  int32_t TableWidth() const;
  // Every row's left edge and cell boundary scaled about the table's left edge.
  void SetTableWidth(int32_t width);
  // The whole table moved so that its left edge is `indent`.
  void SetLeftIndent(int32_t indent);

  // The distinct column edges of all cells, sorted by left then right edge.
  std::vector<TColumnEdges> Columns() const;
  // The column whose edges match the cell's, or -1.
  int32_t ColumnOfCell(const TCellRef& cell) const;
  // Each row's cells whose edges match the column.
  std::vector<TCellRef> CellsOfColumn(int32_t column) const;

  // Every cell of the table; `continuations` keeps the cells that continue a merge above.
  std::vector<TCellRef> AllCells(bool continuations) const;
  // The cells without the continuations of vertical merges.
  std::vector<TCellRef> WithoutContinuations(const std::vector<TCellRef>& cells) const;
  // The cells with the continuation cells below each merge start among them.
  std::vector<TCellRef> WithContinuations(const std::vector<TCellRef>& cells) const;

  // The first and last row a cell covers: a vertical merge's start and its continuations all
  // cover the merge's rows, any other cell its own row.
  std::pair<int32_t, int32_t> MergedRowSpan(const TCellRef& cell) const;

  int32_t CellWidth(const TCellRef& cell) const;
  // Each row's chosen cells take the width, the cells after them moving along.
  void SetCellWidth(const std::vector<TCellRef>& cells, int32_t width);
  // A width in tenths of a percent of the table width for the chosen cells: each row's chosen
  // cells share that share of the table (at most the row less the narrowest cell for each
  // other cell), and the difference is settled with the row's other cells, those after a
  // changed cell first, then those before it nearest first, so the row keeps its width while
  // they have room.
  void SetCellPercentWidth(const std::vector<TCellRef>& cells, int32_t tenths);

  TTableRowFormat& Row(int32_t row) { return Rows[size_t(row)]; }
  const TTableRowFormat& Row(int32_t row) const { return Rows[size_t(row)]; }
  TTableCell& Cell(const TCellRef& c) { return Row(c.Row).Cell(c.Cell); }
  const TTableCell& Cell(const TCellRef& c) const { return Row(c.Row).Cell(c.Cell); }
  int32_t RowCount() const { return int32_t(Rows.size()); }

 private:
  std::vector<TTableRowFormat>& Rows;
};

bool NearlyEqualEdges(int32_t a, int32_t b);

// The cells the selection covers, in table order (rows of the table as TableRowSpans lists
// them from `tablePar`): with a selection, every cell one of its ranges reaches; without, the
// caret's cell (none on a row-end mark).
std::vector<TCellRef> SelectedTableCells(TDoc& doc, int32_t tablePar);
// The rows a selection reaches, or the caret's row: sorted, without repeats.
std::vector<int32_t> SelectedTableRows(TDoc& doc, int32_t tablePar);
// "Row 2", "Rows 1-3", "3 rows" (and the same for columns with `noun` "Column").
std::string DescribeTableRun(const std::vector<int32_t>& sortedIndexes, const char* noun, const char* plural);

// The document's selection becomes the given rows (whole) or cells (one range each).
void SelectTableRow(TDoc& doc, int32_t tablePar, int32_t row);
void SelectTableCells(TDoc& doc, int32_t tablePar, const std::vector<TCellRef>& cells);

}  // namespace qlx
