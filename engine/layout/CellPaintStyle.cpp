/*
 * Finds the borders and shading to paint a table cell with, from the given style source if it
 * answers, else from the cell's own record.
 */
#include "engine/layout/CellPaintStyle.h"

#include "engine/layout/Box.h"
#include "engine/model/Doc.h"
#include "engine/model/TableRow.h"
#include "engine/operations/TableQueries.h"

namespace qlx {

TCellPaintStyle OwnCellPaintStyle(TDoc& doc, const TCellBox& cell) {
  TCellPaintStyle style;
  for (TBorder& b : style.Borders) b.Style = kBorderStyleNone;
  const int32_t rowEnd = cell.RowRange.End.Par;
  // A box that matches no cell of the document keeps empty borders.
  if (cell.CellIndex < 0 || rowEnd < 0 || rowEnd >= doc.ParagraphCount()) return style;
  const TTableRow* row = RowOfRowEndParagraph(doc, rowEnd);
  if (row == nullptr || cell.CellIndex >= row->Format.Count()) return style;
  const TTableCell& record = row->Format.Cell(cell.CellIndex);
  style.Borders = record.Borders;
  style.Shading = record.Shading;
  return style;
}

TCellPaintStyle CellPaintStyleOf(TDoc& doc, const TCellBox& cell, const ICellPaintStyles* styles) {
  TCellPaintStyle style;
  // When the source declines, whatever it wrote into style is dropped.
  if (styles != nullptr && styles->CellStyle(cell, style)) return style;
  return OwnCellPaintStyle(doc, cell);
}

}  // namespace qlx
