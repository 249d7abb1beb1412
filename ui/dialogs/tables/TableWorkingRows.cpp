/*
 * Measures and changes working copies of a table's row formats, and links their row and cell
 * indexes to the document's selection. A row holds its left edge and each cell its right edge, as
 * absolute positions, so resizing or moving cells means rewriting edges. Columns and vertical
 * merges are not stored as such: they are found by comparing edges across rows within a tolerance,
 * and column numbers can therefore change after an edit. The free functions at the end read the
 * document's own rows, so their indexes fit the copies only while both have the same rows and
 * cells.
 */
#include "ui/dialogs/tables/TableWorkingRows.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qlx {

namespace {

// Scales a position's distance from origin, which itself stays put: origin 100, value 300 and
// ratio 1.5 give 400.
int32_t ScaledAbout(int32_t origin, int32_t value, double ratio) {
  return origin + int32_t(std::lround((value - origin) * ratio));
}

// Tests whether a selected range touches the paragraphs first to last, both included. A range that
// comes from an earlier paragraph and stops at offset 0 of first covers nothing here and does not
// count: one from paragraph 4 to the start of 7 chooses a cell of 4-6, but not the cell that
// begins at 7.
bool TableCellIsChosen(const TCompoundFragment& sel, int32_t first, int32_t last) {
  for (int32_t i = 0; i < sel.GetCount(); ++i) {
    const TDocRange& r = sel.GetRange(i);
    const bool endsBefore = r.End.Par < first || (r.End.Par == first && r.End.Offset == 0 && r.Start.Par < first);
    if (!endsBefore && r.Start.Par <= last) return true;
  }
  return false;
}

}  // namespace

// Widened to 64 bits so that the difference of two distant edges cannot overflow.
bool NearlyEqualEdges(int32_t a, int32_t b) { return std::abs(int64_t{a} - b) <= kColumnEdgeTolerance; }

int32_t TTableWorkingRows::TableLeft() const {
  int32_t left = 0;
  // The first row sets the starting value; starting from 0 would hide a table whose rows all begin
  // right of 0. No rows gives 0.
  for (size_t r = 0; r < Rows.size(); ++r) left = r == 0 ? Rows[r].LeftEdge : std::min(left, Rows[r].LeftEdge);
  return left;
}

// Measured from the leftmost edge of all rows to the farthest right edge, which may belong to
// different rows: rows at 0-500 and 100-700 give 700. Rows without cells are skipped.
int32_t TTableWorkingRows::TableWidth() const {
  const int32_t left = TableLeft();
  int32_t width = 0;
  for (const TTableRowFormat& row : Rows)
    if (row.Count() > 0) width = std::max(width, row.Cell(row.Count() - 1).Right - left);
  return width;
}

void TTableWorkingRows::SetTableWidth(int32_t width) {
  const int32_t current = TableWidth();
  if (current <= 0 || width <= 0 || width == current) return;
  // Left edge and ratio are fixed before the loop, because TableLeft and TableWidth would change
  // as rows are rewritten. Each edge is scaled from its absolute position, so rounding does not
  // add up along a row and equal edges in different rows stay equal.
  const int32_t left = TableLeft();
  const double ratio = double(width) / current;
  for (TTableRowFormat& row : Rows) {
    row.LeftEdge = ScaledAbout(left, row.LeftEdge, ratio);
    for (int32_t c = 0; c < row.Count(); ++c) row.Cell(c).Right = ScaledAbout(left, row.Cell(c).Right, ratio);
  }
}

// Moves all rows by one distance, so a row set in from the others stays set in. The right edges
// are absolute and must move too, or the first cell's width would change.
void TTableWorkingRows::SetLeftIndent(int32_t indent) {
  const int32_t delta = indent - TableLeft();
  if (delta == 0) return;
  for (TTableRowFormat& row : Rows) {
    row.LeftEdge += delta;
    for (int32_t c = 0; c < row.Count(); ++c) row.Cell(c).Right += delta;
  }
}

// A column is a distinct pair of left and right edges, not a grid position. A row with cells 0-100
// and 100-200 above a row with one cell 0-200 gives three columns: 0-100, 0-200 and 100-200,
// sorted by left edge, then right.
std::vector<TColumnEdges> TTableWorkingRows::Columns() const {
  std::vector<TColumnEdges> columns;
  for (const TTableRowFormat& row : Rows)
    for (int32_t c = 0; c < row.Count(); ++c) {
      const TColumnEdges edges{row.CellLeft(c), row.Cell(c).Right};
      const bool known = std::any_of(columns.begin(), columns.end(), [&](const TColumnEdges& e) {
        return NearlyEqualEdges(e.first, edges.first) && NearlyEqualEdges(e.second, edges.second);
      });
      if (!known) columns.push_back(edges);
    }
  std::sort(columns.begin(), columns.end());
  return columns;
}

// The index refers to the columns as they are now and is out of date once an edge changes. A cell
// of these rows finds a match, since Columns is built from the same cells.
int32_t TTableWorkingRows::ColumnOfCell(const TCellRef& cell) const {
  const std::vector<TColumnEdges> columns = Columns();
  const TTableRowFormat& row = Row(cell.Row);
  for (size_t i = 0; i < columns.size(); ++i)
    if (NearlyEqualEdges(columns[i].first, row.CellLeft(cell.Cell)) &&
        NearlyEqualEdges(columns[i].second, row.Cell(cell.Cell).Right))
      return int32_t(i);
  return -1;
}

std::vector<TCellRef> TTableWorkingRows::CellsOfColumn(int32_t column) const {
  std::vector<TCellRef> cells;
  for (int32_t r = 0; r < RowCount(); ++r)
    for (int32_t c = 0; c < Row(r).Count(); ++c)
      if (ColumnOfCell({r, c}) == column) cells.push_back({r, c});
  return cells;
}

std::vector<TCellRef> TTableWorkingRows::AllCells(bool continuations) const {
  std::vector<TCellRef> cells;
  for (int32_t r = 0; r < RowCount(); ++r)
    for (int32_t c = 0; c < Row(r).Count(); ++c)
      if (continuations || !Row(r).Cell(c).IsContinuation()) cells.push_back({r, c});
  return cells;
}

std::vector<TCellRef> TTableWorkingRows::WithoutContinuations(const std::vector<TCellRef>& cells) const {
  std::vector<TCellRef> kept;
  for (const TCellRef& c : cells)
    if (!Cell(c).IsContinuation()) kept.push_back(c);
  return kept;
}

// Adds the cells merged below each starting cell, walking down until a row has no continuation
// with the same right edge.
std::vector<TCellRef> TTableWorkingRows::WithContinuations(const std::vector<TCellRef>& cells) const {
  std::vector<TCellRef> all = cells;
  for (const TCellRef& start : cells) {
    if (!Cell(start).StartsMerge()) continue;
    const int32_t right = Cell(start).Right;
    for (int32_t r = start.Row + 1; r < RowCount(); ++r) {
      const int32_t c = FindCellByRight(Row(r), right);
      if (c < 0 || !Row(r).Cell(c).IsContinuation() || !NearlyEqualEdges(Row(r).Cell(c).Right, right)) break;
      // The caller may have passed the continuation itself, so duplicates are kept out.
      if (std::find(all.begin(), all.end(), TCellRef{r, c}) == all.end()) all.push_back({r, c});
    }
  }
  // Continuations were appended after the given cells; sorting restores row order, then cell
  // order.
  std::sort(all.begin(), all.end(), [](const TCellRef& a, const TCellRef& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Cell < b.Cell;
  });
  return all;
}

// Finds the first and last row of the vertical merge a cell belongs to, from whichever of its
// cells is given. With a start in row 1 and continuations in rows 2 and 3, the cell in row 2 gives
// {1, 3}. An unmerged cell gives its own row twice.
std::pair<int32_t, int32_t> TTableWorkingRows::MergedRowSpan(const TCellRef& cell) const {
  if (!Cell(cell).StartsMerge() && !Cell(cell).IsContinuation()) return {cell.Row, cell.Row};
  const int32_t right = Cell(cell).Right;
  // The cell of a row in the same column, null when the row has none there.
  const auto cellIn = [&](int32_t r) -> const TTableCell* {
    const int32_t c = FindCellByRight(Row(r), right);
    return c >= 0 && NearlyEqualEdges(Row(r).Cell(c).Right, right) ? &Row(r).Cell(c) : nullptr;
  };
  // Climbs while the current cell is a continuation, so it stops on the starting cell. A row above
  // without a matching cell also ends the climb, before it could be dereferenced.
  int32_t first = cell.Row;
  while (first > 0 && cellIn(first)->IsContinuation() && cellIn(first - 1)) --first;
  int32_t last = cell.Row;
  while (last + 1 < RowCount() && cellIn(last + 1) && cellIn(last + 1)->IsContinuation()) ++last;
  return {first, last};
}

int32_t TTableWorkingRows::CellWidth(const TCellRef& cell) const {
  return Row(cell.Row).Cell(cell.Cell).Right - Row(cell.Row).CellLeft(cell.Cell);
}

// Cells to the right keep their widths and shift, so the row itself grows or shrinks: widths 100,
// 100, 100 with the first set to 150 end at 150, 250 and 350. A cell listed twice has no
// difference left the second time.
void TTableWorkingRows::SetCellWidth(const std::vector<TCellRef>& cells, int32_t width) {
  // Left to right within each row, so a cell's left edge already holds the earlier change.
  for (const TCellRef& cell : cells) {
    TTableRowFormat& row = Row(cell.Row);
    const int32_t delta = width - CellWidth(cell);
    if (delta == 0) continue;
    for (int32_t c = cell.Cell; c < row.Count(); ++c) row.Cell(c).Right += delta;
  }
}

// The width is in tenths of a percent of the table's width, 250 being 25%. Unlike SetCellWidth, it
// takes the difference from the row's other cells. In a table 1000 wide with four cells of 250,
// setting the first to 400 tenths makes it 400 and the second 100, provided kNarrowestCell is no
// more than 100.
void TTableWorkingRows::SetCellPercentWidth(const std::vector<TCellRef>& cells, int32_t tenths) {
  // Read once, so that rows already changed do not alter the base for later ones.
  const int64_t tableWidth = TableWidth();
  for (int32_t r = 0; r < RowCount(); ++r) {
    TTableRowFormat& row = Row(r);
    const int32_t count = row.Count();
    // The flags drop duplicates and cells outside this row, which would otherwise distort the
    // count.
    std::vector<bool> chosen(static_cast<size_t>(count), false);
    int32_t chosenCount = 0;
    for (const TCellRef& cell : cells)
      if (cell.Row == r && cell.Cell >= 0 && cell.Cell < count && !chosen[size_t(cell.Cell)]) {
        chosen[size_t(cell.Cell)] = true;
        ++chosenCount;
      }
    // Also skips rows without cells, and keeps the division by chosenCount from meeting zero.
    if (chosenCount == 0) continue;
    const int32_t left = row.CellLeft(0);
    // The most the chosen cells can share when every other cell is cut to the narrowest.
    const int64_t room = int64_t(row.Cell(count - 1).Right - left) - int64_t(kNarrowestCell) * (count - chosenCount);
    const int64_t total = std::min(tableWidth * chosenCount * tenths / 1000, room);
    const int32_t each = std::max(kNarrowestCell, int32_t(total / chosenCount));
    std::vector<int32_t> cellWidths(static_cast<size_t>(count));
    for (int32_t c = 0; c < count; ++c) cellWidths[size_t(c)] = CellWidth({r, c});
    // What a changed cell gained is owed by the other cells (negative: what it gave up is
    // theirs): a cell takes the whole of what is given, and gives down to the narrowest.
    for (int32_t c = 0; c < count; ++c) {
      if (!chosen[size_t(c)]) continue;
      int64_t owed = int64_t(cellWidths[size_t(c)]) - each;
      cellWidths[size_t(c)] = each;
      const auto settle = [&](int32_t k) {
        if (chosen[size_t(k)] || owed == 0) return;
        int32_t& w = cellWidths[size_t(k)];
        // The inner maximum makes a cell already below the narrowest width give nothing.
        const int64_t change = owed > 0 ? owed : -std::min<int64_t>(-owed, std::max(0, w - kNarrowestCell));
        w += int32_t(change);
        owed -= change;
      };
      // Neighbours to the right settle first, then those to the left, nearest first. What is still
      // owed afterwards is dropped and the row's right edge moves, as when all its cells are
      // chosen.
      for (int32_t k = c + 1; k < count; ++k) settle(k);
      for (int32_t k = c - 1; k >= 0; --k) settle(k);
    }
    int32_t right = left;
    for (int32_t c = 0; c < count; ++c) row.Cell(c).Right = right += cellWidths[size_t(c)];
  }
}

// Goes by the selection when there is one, otherwise by the caret's paragraph.
std::vector<TCellRef> SelectedTableCells(TDoc& doc, int32_t tablePar) {
  std::vector<TCellRef> cells;
  const TCompoundFragment& sel = doc.Selection();
  const bool selected = sel.GetCount() > 0 && !IsEmpty(&sel);
  const std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  for (size_t r = 0; r < spans.size(); ++r) {
    const TRowSpan& span = spans[r];
    for (size_t c = 0; c < span.CellStarts.size(); ++c) {
      // A cell ends just before the next one starts, and the last just before RowEnd: starts 10
      // and 12 with RowEnd 15 give 10-11 and 12-14.
      const int32_t last = c + 1 < span.CellStarts.size() ? span.CellStarts[c + 1] - 1 : span.RowEnd - 1;
      const bool chosen = selected ? TableCellIsChosen(sel, span.CellStarts[c], last)
                                   : doc.Caret.Par >= span.CellStarts[c] && doc.Caret.Par <= last;
      if (chosen) cells.push_back({int32_t(r), int32_t(c)});
    }
  }
  return cells;
}

std::vector<int32_t> SelectedTableRows(TDoc& doc, int32_t tablePar) {
  std::vector<int32_t> rows;
  const TCompoundFragment& sel = doc.Selection();
  const bool selected = sel.GetCount() > 0 && !IsEmpty(&sel);
  const std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  for (size_t r = 0; r < spans.size(); ++r) {
    // RowEnd counts here though it belongs to no cell, so a caret there yields a row but no cell
    // from SelectedTableCells.
    const bool chosen = selected ? TableCellIsChosen(sel, spans[r].First, spans[r].RowEnd)
                                 : doc.Caret.Par >= spans[r].First && doc.Caret.Par <= spans[r].RowEnd;
    if (chosen) rows.push_back(int32_t(r));
  }
  return rows;
}

// Takes zero-based indexes and shows them from one: with "Row" and "Rows", {2} gives "Row 3", {1,
// 2, 3} "Rows 2-4" and {0, 2} "2 rows". The test for an unbroken run needs ascending indexes
// without duplicates.
std::string DescribeTableRun(const std::vector<int32_t>& sorted, const char* noun, const char* plural) {
  if (sorted.empty()) return {};
  if (sorted.size() == 1) return std::string(noun) + " " + std::to_string(sorted.front() + 1);
  const bool contiguous = sorted.back() - sorted.front() + 1 == int32_t(sorted.size());
  if (contiguous)
    return std::string(plural) + " " + std::to_string(sorted.front() + 1) + "-" + std::to_string(sorted.back() + 1);
  std::string lower(plural);
  // The unsigned char matters: std::tolower is undefined for negative values other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return std::to_string(sorted.size()) + " " + lower;
}

// A row outside the table leaves selection and caret unchanged.
void SelectTableRow(TDoc& doc, int32_t tablePar, int32_t row) {
  const std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  if (row < 0 || size_t(row) >= spans.size()) return;
  const TDocRange range = RowRangeOfParagraph(doc, spans[size_t(row)].First);
  SetSelection(doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
  doc.Caret = range.Start;
}

// Gives each cell a range of its own, so cells that do not adjoin, such as a column's, can be
// selected together. Invalid cells are skipped; if none remains, the old selection stays.
void SelectTableCells(TDoc& doc, int32_t tablePar, const std::vector<TCellRef>& cells) {
  const std::vector<TRowSpan> spans = TableRowSpans(doc, tablePar);
  TCompoundFragment fragment;
  for (const TCellRef& cell : cells) {
    if (cell.Row < 0 || size_t(cell.Row) >= spans.size()) continue;
    const TRowSpan& span = spans[size_t(cell.Row)];
    if (cell.Cell < 0 || size_t(cell.Cell) >= span.CellStarts.size()) continue;
    fragment.AppendRange(CellRangeOfParagraph(doc, span.CellStarts[size_t(cell.Cell)]));
  }
  if (fragment.GetCount() == 0) return;
  doc.Selection() = fragment;
  // The caret goes to the first valid cell in the order given.
  doc.Caret = fragment.GetRange(0).Start;
  // The selection was assigned directly, so the notice is sent here, last, when both selection and
  // caret are in place.
  NotifySelectionChanged(doc);
}

}  // namespace qlx
