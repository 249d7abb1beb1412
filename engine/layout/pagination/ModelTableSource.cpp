/*
 * Translates the table around a paragraph from the document model into the row and cell records
 * that layout reads. The paragraph spans of the rows come first and fix the ranges; each span's
 * row record, when there is one, then supplies formats, margins, borders and merge flags. Cell
 * boundaries are gathered from left to right, and one unset boundary makes the whole row unset.
 */
#include "engine/layout/pagination/ModelTableSource.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>

namespace qlx {

namespace {

// An undefined margin becomes the marker that tells layout to use the row's margin.
int32_t MarginOrRow(int32_t v) { return v == kUndefined32 ? kCellMarginFromRow : v; }

}  // namespace

bool TModelTableSource::GetTable(TDoc& doc, int32_t par, TTableInfo& out) {
  if (par < 0 || par >= doc.ParagraphCount()) return false;
  const std::vector<TRowSpan> spans = TableRowSpans(doc, par);
  if (spans.empty()) return false;
  // Cleared only once a table is found, so a false return leaves the caller's data alone.
  out = TTableInfo{};
  out.FirstPar = spans.front().First;
  out.LastPar = spans.back().RowEnd;
  for (const TRowSpan& span : spans) {
    TTableRowInfo row;
    row.RowEndPar = span.RowEnd;
    // The end offset of 1 takes in the row-end mark.
    row.Range = {{span.First, 0}, {span.RowEnd, 1}};
    if (span.Row) {
      const TTableRowFormat& f = span.Row->Format;
      row.Alignment = static_cast<uint8_t>(std::clamp(f.Alignment, 0, 2));
      row.LeftEdge = f.LeftEdge;
      row.Height = f.Height;
      row.DefaultMargins = f.DefaultMargins;
      row.CannotSplit = f.CannotSplit != 0;
      row.RepeatAsHeader = f.HeaderRow != 0;
    }
    // A row whose record names fewer cells than its paragraphs hold keeps the cells it can
    // describe; the rest flow in the last described cell's place.
    const auto cells = static_cast<int32_t>(span.CellStarts.size());
    // The right boundary never moves left: from a left edge of 0, stored values 2000, 1500 and
    // 5000 give 2000, 2000 and 5000.
    int32_t right = row.LeftEdge;
    bool unset = false;
    for (int32_t i = 0; i < cells; ++i) {
      TTableCellInfo cell;
      const int32_t first = span.CellStarts[static_cast<std::size_t>(i)];
      // A cell ends just before the next one starts, the last just before the row-end paragraph.
      // Starts 10 and 12 with row end 15 give 10 to 11 and 12 to 14.
      const int32_t last = i + 1 < cells ? span.CellStarts[static_cast<std::size_t>(i) + 1] - 1 : span.RowEnd - 1;
      cell.Range = {{first, 0}, {last, doc.Paragraph(last).Length}};
      if (span.Row && i < span.Row->Format.Count()) {
        const TTableCell& c = span.Row->Format.Cell(i);
        if (c.Right != kUndefined32)
          right = std::max(right, c.Right);
        else
          unset = true;
        for (std::size_t k = 0; k < 4; ++k) {
          cell.Margins[k] = MarginOrRow(c.Margins[k]);
          cell.Borders[k] = {c.Borders[k].Width, c.Borders[k].Style};
        }
        cell.VerticalAlignment = c.VerticalAlign;
        cell.MergeFirst = c.StartsMerge();
        cell.MergeContinuation = c.IsContinuation();
      }
      cell.RightBoundary = right;
      row.Cells.push_back(cell);
    }
    // A row with a boundary not set yet has all its cells spread by layout.
    if (unset)
      for (TTableCellInfo& cell : row.Cells) cell.RightBoundary = kCellBoundaryUnset;
    if (span.Row) row.PreferredWidth = span.Row->Format.PreferredWidth;
    out.Rows.push_back(std::move(row));
  }
  return !out.Rows.empty();
}

TModelTableSource& ModelTableSource() {
  static TModelTableSource source;
  return source;
}

}  // namespace qlx
