/*
 * Changes table row formats through undoable operations and works out the formats for evenly
 * spread columns and rows. FormatTableRows is the common path: it snaps the requested formats to
 * the grid of the table as it stands, drops rows that would not change and executes one operation
 * that swaps formats by row handle. The two distribute functions only compute formats into a
 * request and hand it over. Normalising comes last, because it must see the new formats.
 */
#include "engine/operations/tables/TableRowFormats.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/operations/tables/CellNavigation.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/tables/TableNormalization.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableSelection.h"
#include "foundation/units/IntMath.h"

#include <cmath>

#include <algorithm>
#include <set>

namespace qlx {

// The swap leaves the replaced formats in Formats, so calling this again brings them back. A
// handle that resolves to no row is passed over without shifting the pairing of the rest.
void TFormatRowsOperation::Undo() {
  for (std::size_t i = 0; i < Rows.size() && i < Formats.size(); ++i)
    if (TTableRow* row = Doc.TableRowOf(Rows[i])) std::swap(row->Format, Formats[i]);
  ClearTableCaches(Doc);
  MarkRelayoutFrom(Doc, TablePar);
}

namespace {

// Records the caret and selection as they stand now in the post actions and flags the history to
// restore them; Block is copied on its own, after the ranges.
void KeepSelectionAndCaret(TDoc& doc) {
  TPostActions& pa = CurrentPostActions(doc);
  pa.Caret = doc.Caret;
  pa.Selection->Assign(doc.Selection());
  pa.Selection->Block = doc.Selection().Block;
  History(doc).RestorePending = true;
}

// kUndefined32 marks an edge that is not set; it must pass unsnapped, so that it cannot turn into
// a real position on the grid.
int32_t SnapDefined(int32_t v, const std::vector<int32_t>& grid) {
  return v == kUndefined32 ? v : SnapToNearValue(v, grid);
}

// The paragraphs the alignment goes to: the selection, or the caret's cell, less every
// row-end paragraph.
void ApplyCellAlignment(TDoc& doc, int32_t alignment) {
  std::set<int32_t> pars;
  const TCompoundFragment& sel = doc.Selection();
  if (IsEmpty(&sel)) {
    if (IsTableParagraph(doc, doc.Caret.Par)) {
      const TDocRange cell = CellRangeOfParagraph(doc, doc.Caret.Par);
      for (int32_t p = cell.Start.Par; p <= cell.End.Par; ++p) pars.insert(p);
    }
  } else {
    for (int32_t i = 0; i < sel.GetCount(); ++i) {
      const TDocRange& r = sel.GetRange(i);
      for (int32_t p = std::max(r.Start.Par, 0); p <= r.End.Par && p < doc.ParagraphCount(); ++p) pars.insert(p);
    }
  }
  auto op = std::make_unique<TFormatParsOperation>(doc);
  for (int32_t p : pars) {
    if (IsRowEndParagraph(doc, p)) continue;
    // Paragraphs that already have the alignment get no entry, and an operation without entries is
    // not executed, so repeating the command records nothing.
    if (GetParFormatField(doc.Paragraph(p).Format, TParProp::Alignment) == alignment) continue;
    op->Entries.push_back({p, {{static_cast<uint8_t>(TParProp::Alignment), alignment}}});
  }
  if (!op->Entries.empty()) Execute(std::move(op));
}

}  // namespace

// The alignment is applied ahead of the table check and as an operation of its own, and the result
// does not report it: a request that changes only the alignment answers false.
bool FormatTableRows(TDoc& doc, const TRowFormatRequest& request) {
  if (request.Alignment != -1) ApplyCellAlignment(doc, request.Alignment);
  if (!IsTableParagraph(doc, request.TablePar)) return false;
  // The grid comes from the rows before the change, with near-equal edges merged. A requested
  // boundary of 2002 beside a grid edge at 2000 becomes 2000, which keeps the cells of different
  // rows lined up.
  const std::vector<int32_t> grid = CollectTableGrid(doc, request.TablePar, nullptr, true);
  auto op = std::make_unique<TFormatRowsOperation>(doc);
  op->TablePar = TableRangeOfParagraph(doc, request.TablePar).Start.Par;
  // From the last row to the first, as the rows' own order does not matter to the exchange.
  for (std::size_t i = std::min(request.Rows.size(), request.Formats.size()); i-- > 0;) {
    const TTableRow* row = doc.TableRowOf(request.Rows[i]);
    if (row == nullptr) continue;
    TTableRowFormat f = request.Formats[i];
    f.LeftEdge = SnapDefined(f.LeftEdge, grid);
    for (int32_t c = 0; c < f.Count(); ++c) f.Cell(c).Right = SnapDefined(f.Cell(c).Right, grid);
    // Compared after snapping, so a request that differs from the row only by what snapping takes
    // away records nothing.
    if (RowFormatsIdentical(f, row->Format)) continue;
    op->Rows.push_back(request.Rows[i]);
    op->Formats.push_back(f);
  }
  if (op->Rows.empty()) return false;
  const int32_t tablePar = op->TablePar;
  Execute(std::move(op));
  // Inside a normalisation the command that caused it decides where the caret goes.
  if (!doc.ModeFlag(TableMode::Normalizing)) KeepSelectionAndCaret(doc);
  if (doc.ModeFlag(TableMode::NormalizeAfterRowFormat)) NormalizeTable(doc, tablePar);
  return true;
}

bool ApplyRowFormat(TDoc& doc, TObjHandle row, int32_t tablePar, const TTableRowFormat& format) {
  TRowFormatRequest r;
  r.Rows.push_back(row);
  r.Formats.push_back(format);
  r.TablePar = tablePar;
  return FormatTableRows(doc, r);
}

// out starts as a full copy, so a span of one cell or a first out of range leaves the row
// unchanged. Each boundary is computed from the whole width instead of adding up a rounded cell
// width, so rounding does not pile up: cells 0..2 between 0 and 900 get boundaries 300 and 600,
// and the third keeps 900.
void EqualizeCellWidths(const TTableRowFormat& row, int32_t first, int32_t last, TTableRowFormat& out) {
  out = row;
  if (last < 0 || last >= row.Count()) last = row.Count() - 1;
  if (first < 0 || first >= last) return;
  const int32_t a = row.CellLeft(first);
  const int32_t b = row.Cell(last).Right;
  const int32_t n = last - first + 1;
  for (int32_t c = first; c < last; ++c) out.Cell(c).Right = a + MulDiv(b - a, c - first + 1, n);
}

bool DistributeColumnsEvenly(TDoc& doc) {
  const TCompoundFragment& sel = doc.Selection();
  const int32_t at = IsEmpty(&sel) ? doc.Caret.Par : sel.GetRange(0).Start.Par;
  if (!IsTableParagraph(doc, at)) return false;
  TRowFormatRequest request;
  request.TablePar = at;
  auto add = [&](const TTableRow* row, int32_t first, int32_t last) {
    if (row == nullptr) return;
    TTableRowFormat f;
    EqualizeCellWidths(row->Format, first, last, f);
    request.Rows.push_back(doc.HandleOf(row));
    request.Formats.push_back(f);
  };
  if (IsEmpty(&sel)) {
    for (const TRowSpan& s : TableRowSpans(doc, at)) add(s.Row, 0, -1);
  } else {
    // Each row of the block spreads the cells it selects.
    TPooledFragment block = RectangularCellBlock(doc, TableRangeOfParagraph(doc, at));
    for (int32_t i = 0; i < block->GetCount(); ++i) {
      const TDocRange& piece = block->GetRange(i);
      if (IsRangeEmpty(piece) || !IsTableParagraph(doc, piece.Start.Par)) continue;
      add(TableRowOfParagraph(doc, piece.Start.Par), CellIndexOfParagraph(doc, piece.Start.Par),
          CellIndexOfParagraph(doc, piece.End.Par));
    }
  }
  // A request without rows changes nothing; the table is normalised either way, and that call
  // gives the answer.
  FormatTableRows(doc, request);
  return NormalizeTable(doc, at);
}

namespace {
THook<ITableRowMeasurer*> gRowMeasurer{"tables: row heights for Distribute Rows Evenly", THookFiller::Engine};
}  // namespace

void SetTableRowMeasurer(ITableRowMeasurer* measurer) { gRowMeasurer = measurer; }
ITableRowMeasurer* TableRowMeasurer() { return gRowMeasurer; }

void DistributeRowsEvenly(TDoc& doc) {
  const TCompoundFragment& sel = doc.Selection();
  const int32_t at = IsEmpty(&sel) ? doc.Caret.Par : sel.GetRange(0).Start.Par;
  if (gRowMeasurer == nullptr || !IsTableParagraph(doc, at)) return;
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(doc, at, &rows);
  if (!IsEmpty(&sel)) {
    // The rows that hold the ends of the selection's pieces, in table order.
    TPooledFragment pieces = SplitFragmentByRows(doc, sel);
    const TCompoundFragment& ends = pieces->GetCount() == 1 && IsRangeEmpty(pieces->GetRange(0)) ? sel : *pieces;
    std::set<const TTableRow*> chosen;
    for (int32_t i = 0; i < ends.GetCount(); ++i) chosen.insert(TableRowOfParagraph(doc, ends.GetRange(i).End.Par));
    std::erase_if(rows, [&](const TTableRow* r) { return chosen.count(r) == 0; });
  }
  if (rows.empty()) return;
  const std::vector<TRowMeasure> measures = gRowMeasurer->MeasureRowHeights(doc, at, rows);
  double sum = 0;
  int32_t content = 0;
  for (const TRowMeasure& m : measures) {
    if (m.Pieces <= 0) continue;
    // Heights are summed over a row's pieces, so dividing gives the height per piece: a row of 900
    // laid out in two pieces counts as 450.
    sum += static_cast<double>(m.Height) / m.Pieces;
    content = std::max(content, MulDiv(m.ContentHeight, 1, m.Pieces));
  }
  // Halves go to the even neighbour, as the classic rounding does.
  const auto average = static_cast<int32_t>(std::nearbyint(sum / static_cast<double>(rows.size())));
  // The tallest content wins over the average, so that no measured row becomes too low for its
  // lines: an average of 500 with content of 550 gives 550.
  const int32_t height = std::max(content, average);
  TRowFormatRequest request;
  request.TablePar = at;
  for (const TTableRow* row : rows) {
    TTableRowFormat f = row->Format;
    // The sign carries the height rule, a negative height being an exact one. With a new height of
    // 500, a row at -300 gets -500 and a row at 300 gets 500.
    f.Height = row->Format.Height < 0 ? -height : height;
    request.Rows.push_back(doc.HandleOf(row));
    request.Formats.push_back(f);
  }
  FormatTableRows(doc, request);
}

void RegisterTableOperations() {
  RegisterOperation<TNoArgs>(OpCode::DistributeRowsEvenly, [](TDoc& doc, const TNoArgs&) { DistributeRowsEvenly(doc); });
  RegisterOperation<TRowFormatRequest>(OpCode::FormatTableRows,
                                       [](TDoc& doc, const TRowFormatRequest& r) { FormatTableRows(doc, r); });
  RegisterOperation<TNoArgs>(OpCode::DistributeColumnsEvenly,
                             [](TDoc& doc, const TNoArgs&) { DistributeColumnsEvenly(doc); });
  RegisterOperation<TCellMoveArgs>(OpCode::MoveToNextCell,
                                   [](TDoc& doc, const TCellMoveArgs& a) { MoveToNextCell(doc, a.Par); });
}

}  // namespace qlx
