/*
 * Copies table row formats from one selection to another. The pickup stores a full copy of each
 * selected row's format with the kind of selection; painting edits copies of the target rows'
 * formats and hands them over in a single FormatTableRows request. Both sides group the selection
 * by row with the same helper, so the first brushed row meets the first target row, and so on.
 */
#include "engine/operations/tables/BrushedRowFormats.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/tables/TableSelection.h"

#include <algorithm>

namespace qlx {

namespace {

// The selected cells (their first paragraphs), grouped by row in document order.
struct TBrushRowCells {
  TTableRow* Row = nullptr;
  std::vector<int32_t> CellIndexes;
};

// Without a selection the caret acts as a collapsed range. A paragraph's row is compared only with
// the last group, so a row's cells must come one after another to share an entry. Paragraphs
// outside tables, row ends and cells with no row record are skipped, so Row is never null in the
// result.
std::vector<TBrushRowCells> SelectedCellsByRow(TDoc& doc) {
  TCompoundFragment cells = doc.Selection();
  if (cells.GetCount() == 0) cells.SetSingleRange(doc.Caret.Par, doc.Caret.Offset, doc.Caret.Par, doc.Caret.Offset);
  SplitFragmentByCells(doc, cells);
  std::vector<TBrushRowCells> rows;
  for (int32_t n = 0; n < cells.GetCount(); ++n) {
    const int32_t par = cells.GetRange(n).Start.Par;
    if (par < 0 || par >= doc.ParagraphCount() || !IsTableParagraph(doc, par) || IsRowEndParagraph(doc, par)) continue;
    TTableRow* row = TableRowOfParagraph(doc, par);
    if (row == nullptr) continue;
    if (rows.empty() || rows.back().Row != row) rows.push_back({row, {}});
    rows.back().CellIndexes.push_back(CellIndexOfParagraph(doc, par));
  }
  return rows;
}

bool CarriesWholeRows(uint8_t kind) {
  return kind == static_cast<uint8_t>(TTableSelectionKind::WholeRows) ||
         kind == static_cast<uint8_t>(TTableSelectionKind::WholeTable);
}

// The cells, their count and PreferredWidth stay the target's own.
void TakeRowSettings(TTableRowFormat& to, const TTableRowFormat& from) {
  to.Alignment = from.Alignment;
  to.LeftEdge = from.LeftEdge;
  to.Height = from.Height;
  to.DefaultMargins = from.DefaultMargins;
  to.CannotSplit = from.CannotSplit;
  to.HeaderRow = from.HeaderRow;
}

}  // namespace

TBrushedRows PickUpBrushedRows(TDoc& doc) {
  TBrushedRows brushed;
  if (!HasSelection(doc) || !IsSelectionInOneTable(doc)) return brushed;
  for (const TBrushRowCells& row : SelectedCellsByRow(doc)) brushed.Rows.push_back(row.Row->Format);
  brushed.Kind = static_cast<uint8_t>(TableSelectionType(doc));
  return brushed;
}

void PaintBrushedRows(TDoc& doc, const TBrushedRows& brushed) {
  // This also keeps Rows.size() - 1 below from wrapping round.
  if (brushed.Rows.empty()) return;
  if (HasSelection(doc) ? !IsSelectionInOneTable(doc) : !IsTableParagraph(doc, doc.Caret.Par)) return;
  // Cells alone are not painted over a selection of nothing but row ends.
  if (!CarriesWholeRows(brushed.Kind) && IsSelectionOnlyRowEndMarks(doc)) return;
  const std::vector<TBrushRowCells> rows = SelectedCellsByRow(doc);
  if (rows.empty()) return;
  TRowFormatRequest request;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    // When the targets outnumber the brushed rows the last one repeats: two brushed rows on four
    // targets are used as 0, 1, 1, 1.
    const TTableRowFormat& brush = brushed.Rows[std::min(n, brushed.Rows.size() - 1)];
    TTableRowFormat format = rows[n].Row->Format;
    if (CarriesWholeRows(brushed.Kind)) TakeRowSettings(format, brush);
    const int32_t brushCells = brush.Count();
    for (std::size_t k = 0; k < rows[n].CellIndexes.size() && brushCells > 0; ++k) {
      const int32_t cell = rows[n].CellIndexes[k];
      if (cell < 0 || cell >= format.Count()) continue;
      // k counts selected cells, not columns: with a two-cell brush row, selected cells 2, 3 and 4
      // take brush cells 0, 1 and 1.
      const TTableCell& from = brush.Cell(std::min(static_cast<int32_t>(k), brushCells - 1));
      // A cell that is part of a vertical merge in the brush would carry the merge's look.
      if (from.Merged != 0) continue;
      format.Cell(cell).TakeLookOf(from);
    }
    request.Rows.push_back(doc.HandleOf(rows[n].Row));
    request.Formats.push_back(std::move(format));
  }
  const int32_t anyPar = HasSelection(doc) ? doc.Selection().GetRange(0).Start.Par : doc.Caret.Par;
  request.TablePar = TableRangeOfParagraph(doc, anyPar).Start.Par;
  FormatTableRows(doc, request);
}

}  // namespace qlx
