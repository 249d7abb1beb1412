/*
 * Rebuilds a table's shape from the document's flat run of paragraphs. Rows are gathered first,
 * then each row is split into cells at the same nesting level; the row formats found on the way
 * feed the column grid and the row spans. Rows and cells hold bare pointers into the document's
 * formats, so they are usable only while the document keeps those formats in place.
 */
#include "engine/writers/html/WrittenTables.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/tables/TableRow.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

int32_t WrittenTableLevel(const TPar& par) {
  // Paragraphs with no level set count as 0, below a table at level 1 or more, and that drop is
  // what ends the row walk.
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  return level == kUndefined32 ? 0 : level;
}

std::vector<TWrittenRow> CollectWrittenRows(const TDoc& doc, int32_t first, int32_t last, int32_t& next) {
  const int32_t level = WrittenTableLevel(doc.Paragraph(first));
  std::vector<TWrittenRow> rows;
  next = first;
  while (next <= last && WrittenTableLevel(doc.Paragraph(next)) >= level) {
    TWrittenRow row{next, next, nullptr};
    for (; next <= last && WrittenTableLevel(doc.Paragraph(next)) >= level; ++next) {
      const TPar& par = doc.Paragraph(next);
      row.End = next;
      // A nested table's row end sits deeper and does not close this row: with levels 1, 2, 2, 1
      // and row ends at the third and fourth paragraphs, only the fourth closes it. With no row
      // end, Format stays null.
      if (WrittenTableLevel(par) == level && par.Length == 1 && par.GetLastChar() == SpecialChar::RowEnd) {
        const TTableRow* model =
            doc.TableRowOf(LastTagValue(par.Text.Data(), par.Text.Size(), static_cast<uint8_t>(TTagKind::RowEnd)));
        row.Format = model ? &model->Format : nullptr;
        ++next;
        break;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<TWrittenCell> CollectRowCells(const TDoc& doc, const TWrittenRow& row, int32_t level) {
  std::vector<TWrittenCell> cells;
  int32_t index = 0;
  for (int32_t par = row.First; par <= row.End; ++index) {
    // The cell's paragraphs: up to the one that ends it at this table's level.
    int32_t cellEnd = par;
    while (cellEnd < row.End) {
      const TPar& p = doc.Paragraph(cellEnd);
      if (WrittenTableLevel(p) == level && p.GetLastChar() == SpecialChar::CellEnd) break;
      ++cellEnd;
    }
    const TPar& endPar = doc.Paragraph(cellEnd);
    // The lone row-end paragraph yields no cell; in a cut-off row the remaining paragraphs become
    // the last cell.
    if (cellEnd == row.End && endPar.Length == 1 && endPar.GetLastChar() == SpecialChar::RowEnd) break;
    const TTableCell* format = row.Format && index < row.Format->Count() ? &row.Format->Cell(index) : nullptr;
    cells.push_back({index, par, cellEnd, format});
    par = cellEnd + 1;
  }
  return cells;
}

bool HasResolvedEdges(const TTableRowFormat& format) {
  for (int32_t c = 0; c < format.Count(); ++c)
    if (format.Cell(c).Right == kUndefined32) return false;
  // A row without cells counts as unresolved.
  return format.Count() > 0;
}

bool EdgesNearlyEqual(int32_t a, int32_t b) { return std::abs(a - b) <= 3; }

std::vector<int32_t> ColumnGrid(const std::vector<TWrittenRow>& rows, bool* allRowsGridded) {
  std::vector<int32_t> grid;
  bool all = true;
  for (const TWrittenRow& row : rows) {
    if (!row.Format || !HasResolvedEdges(*row.Format)) {
      all = false;
      continue;
    }
    grid.push_back(row.Format->LeftEdge);
    for (int32_t c = 0; c < row.Format->Count(); ++c) grid.push_back(row.Format->Cell(c).Right);
  }
  std::sort(grid.begin(), grid.end());
  // Sorting first brings close edges together: 1440, 1442 and 2880 leave 1440 and 2880.
  grid.erase(std::unique(grid.begin(), grid.end(), EdgesNearlyEqual), grid.end());
  if (allRowsGridded) *allRowsGridded = all;
  return grid;
}

int32_t GridIndex(const std::vector<int32_t>& grid, int32_t edge) {
  for (size_t i = 0; i < grid.size(); ++i)
    if (EdgesNearlyEqual(grid[i], edge)) return static_cast<int32_t>(i);
  return -1;
}

int32_t MergedRowSpan(const std::vector<TWrittenRow>& rows, size_t row, int32_t cell, bool byLeftEdge) {
  const TTableRowFormat* format = rows[row].Format;
  if (!format || cell < 0 || cell >= format->Count()) return 1;
  const int32_t edge = byLeftEdge ? format->CellLeft(cell) : format->Cell(cell).Right;
  int32_t span = 1;
  // The first row without a matching continuation, or without a format, ends the count: two
  // continued rows below give a span of 3.
  for (size_t below = row + 1; below < rows.size(); ++below) {
    const TTableRowFormat* under = rows[below].Format;
    bool continued = false;
    for (int32_t c = 0; under && c < under->Count(); ++c)
      if (under->Cell(c).IsContinuation() && EdgesNearlyEqual(byLeftEdge ? under->CellLeft(c) : under->Cell(c).Right, edge))
        continued = true;
    if (!continued) break;
    ++span;
  }
  return span;
}

}  // namespace qlx
