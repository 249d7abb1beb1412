/*
 * Resolves the four borders and the shading to paint for one table cell box. CellPaintStyleOf
 * first asks the optional style source and falls back to OwnCellPaintStyle, which reads the cell's
 * record through the paragraph that ends its row. A lookup that fails returns the style built so
 * far.
 */
#include "engine/layout/painting/CellPaintStyle.h"

#include "engine/layout/pagination/Box.h"
#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"

#include <vector>

namespace qlx {

TCellPaintStyle OwnCellPaintStyle(TDoc& doc, const TCellBox& cell) {
  TCellPaintStyle style;
  // Set before the first early return, so that a cell without a record paints no border.
  for (TBorder& b : style.Borders) b.Style = kBorderStyleNone;
  const int32_t rowEnd = cell.RowRange.End.Par;
  if (cell.CellIndex < 0 || rowEnd < 0 || rowEnd >= doc.ParagraphCount()) return style;
  const TTableRow* row = RowOfRowEndParagraph(doc, rowEnd);
  if (row == nullptr || cell.CellIndex >= row->Format.Count()) return style;
  const TTableCell& record = row->Format.Cell(cell.CellIndex);
  style.Borders = record.Borders;
  style.Shading = record.Shading;
  // A vertically merged cell ends with the bottom of the last cell it takes in: the one with
  // the same right boundary in the last row of the merge.
  const TBox* part = cell.Parent;
  if (cell.MergeLastRow > cell.RowSequence && part != nullptr && part->Kind == TBoxKind::Table) {
    std::vector<TTableRow*> rows;
    TableRowsOfParagraph(doc, static_cast<const TTableBox*>(part)->FirstParagraph, &rows);
    if (cell.MergeLastRow < static_cast<int32_t>(rows.size()) && rows[std::size_t(cell.MergeLastRow)] != nullptr) {
      const TTableRowFormat& last = rows[std::size_t(cell.MergeLastRow)]->Format;
      const int32_t index = FindCellByRight(last, record.Right);
      // Index 3 is the bottom side; when no cell matches, the cell's own bottom border stays.
      if (index >= 0 && index < last.Count()) style.Borders[3] = last.Cell(index).Border(TCellSide::Bottom);
    }
  }
  return style;
}

TCellPaintStyle CellPaintStyleOf(TDoc& doc, const TCellBox& cell, const ICellPaintStyles* styles) {
  TCellPaintStyle style;
  if (styles != nullptr && styles->CellStyle(cell, style)) return style;
  return OwnCellPaintStyle(doc, cell);
}

}  // namespace qlx
