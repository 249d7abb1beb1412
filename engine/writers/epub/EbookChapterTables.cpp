// Tables in eBook chapters: one XHTML table over the grid of every row's cell edges, with row
// spans for vertical merges, column spans, leading and trailing spacer cells for rows that
// start or end off the grid, a spacer column for fixed-height rows that hold merged cells and
// a spacer row when no row covers every column. Cell styles are interned as classes.
#include "engine/writers/epub/EbookChapterWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/html/WrittenTables.h"
#include "engine/writers/epub/EbookBuild.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

// A first pass over the rows settles what the markup needs in advance: the grid, the row spans,
// the spacer column and whether some row covers the whole width. A second pass writes each row
// into Lines, with the cell text coming from WriteParagraph. The return value is whatever
// CollectWrittenRows left in next, which starts out as first.
int32_t TEbookChapterWriter::WriteTable(int32_t first, int32_t last) {
  const int32_t level = WrittenTableLevel(Doc.Paragraph(first));
  int32_t next = first;
  const std::vector<TWrittenRow> rows = CollectWrittenRows(Doc, first, last, next);
  const std::vector<int32_t> grid = ColumnGrid(rows);
  // n edges bound n - 1 columns, so edges at 0, 2000 and 5000 make two; the floor keeps an empty
  // grid from giving -1.
  const int32_t columns = std::max<int32_t>(0, static_cast<int32_t>(grid.size()) - 1);

  // Row spans of the first cells of vertical merges; a spacer column keeps fixed-height rows
  // from stretching when merged cells span them.
  bool spacerColumn = false;
  // Indexed by row, then by cell; a row without a format keeps an empty list, and cells that start
  // no merge stay at 1.
  std::vector<std::vector<int32_t>> rowSpans(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const TTableRowFormat* format = rows[r].Format;
    if (!format) continue;
    rowSpans[r].assign(static_cast<size_t>(format->Count()), 1);
    for (int32_t c = 0; c < format->Count(); ++c) {
      if (!format->Cell(c).StartsMerge()) continue;
      rowSpans[r][static_cast<size_t>(c)] = MergedRowSpan(rows, r, c, true);
      if (format->Height < 0) spacerColumn = true;
    }
  }
  bool coveringRow = false;
  // With grid edges 0 to 3, one row over 0-2 and another over 1-3 leave no covering row, though
  // together they touch every column.
  for (const TWrittenRow& row : rows)
    if (row.Format && HasResolvedEdges(*row.Format) && GridIndex(grid, row.Format->LeftEdge) == 0 &&
        GridIndex(grid, row.Format->Cell(row.Format->Count() - 1).Right) == columns)
      coveringRow = true;

  const int32_t noBorder = InternCssText(Build.CellClasses, "border:none");
  Lines.push_back("<table style=\"border-spacing:0;border-collapse:collapse\">");
  for (size_t r = 0; r < rows.size(); ++r) {
    const TWrittenRow& row = rows[r];
    const TTableRowFormat* format = row.Format;
    const int32_t height = format ? std::abs(format->Height) : 0;
    Lines.push_back(height != 0 ? "<tr style=\"height:" + TwipsToEm(height, 22) + "\">" : std::string("<tr>"));
    const bool gridded = format && HasResolvedEdges(*format) && columns > 0;
    if (gridded) {
      // A row whose left edge is grid edge 2 gets one borderless cell with colspan 2, which moves
      // its first real cell into the right column.
      const int32_t skipped = GridIndex(grid, format->LeftEdge);
      if (skipped > 0)
        Lines.push_back("<td colspan=\"" + std::to_string(skipped) + "\" class=\"td" + std::to_string(noBorder) + "\"></td>");
    }
    bool wroteCell = false;
    for (const TWrittenCell& written : CollectRowCells(Doc, row, level)) {
      const int32_t cell = written.Index;
      const TTableCell* cellFormat = written.Format;
      // The rowspan of the cell that starts the merge already takes this place; another cell here
      // would push the rest of the row to the right.
      if (cellFormat && cellFormat->IsContinuation()) continue;
      std::string td = "<td";
      std::string css;
      if (cellFormat) {
        static constexpr const char* kVAlign[3] = {" valign=\"top\"", " valign=\"middle\"", " valign=\"bottom\""};
        // Alignment values above 2 are written as bottom.
        td += kVAlign[std::min<int>(cellFormat->VerticalAlign, 2)];
        if (cellFormat->StartsMerge()) td += " rowspan=\"" + std::to_string(rowSpans[r][static_cast<size_t>(cell)]) + "\"";
        if (gridded) {
          const int32_t from = GridIndex(grid, format->CellLeft(cell));
          const int32_t to = GridIndex(grid, cellFormat->Right);
          // From edge 1 to edge 4 is colspan 3. A single column needs no attribute, and a negative
          // index for the left edge gets none.
          if (from >= 0 && to - from > 1) td += " colspan=\"" + std::to_string(to - from) + "\"";
        }
        const auto margin = [&](size_t side) {
          // Each side falls back to the row's default on its own, so a cell may override just one
          // margin.
          const int32_t own = cellFormat->Margins[side];
          return own != kUndefined32 ? own : format->DefaultMargins[side];
        };
        css = EbookPaddingToCss(margin(0), margin(2), margin(1), margin(3));
        if (cellFormat->Shading != kColorAuto) css += "background:" + HtmlColor(cellFormat->Shading) + ";";
        css += EbookBorderSetToCss(cellFormat->Border(TCellSide::Left), cellFormat->Border(TCellSide::Right),
                                   cellFormat->Border(TCellSide::Top), cellFormat->Border(TCellSide::Bottom));
      }
      Lines.push_back(td + " class=\"td" + std::to_string(InternCssText(Build.CellClasses, css)) + "\">");
      // The cell's paragraphs; a nested table's row ends carry no text.
      for (int32_t p = written.First; p <= written.Last; ++p) {
        const TPar& inner = Doc.Paragraph(p);
        if (inner.Length == 1 && inner.GetLastChar() == SpecialChar::RowEnd) continue;
        WriteParagraph(p);
      }
      // A list or border box may still be open after the last paragraph; both must end inside this
      // cell, or their tags would cross the closing td.
      CloseLists(0);
      CloseBorderBox();
      Lines.push_back("</td>");
      wroteCell = true;
    }
    if (gridded) {
      const int32_t right = GridIndex(grid, format->Cell(format->Count() - 1).Right);
      if (right >= 0 && right < columns)
        Lines.push_back("<td colspan=\"" + std::to_string(columns - right) + "\" class=\"td" + std::to_string(noBorder) +
                        "\"></td>");
    } else if (!wroteCell) {
      Lines.push_back("<td class=\"td" + std::to_string(noBorder) + "\"></td>");  // a row needs a cell
    }
    // Once one row needs the spacer, all rows get it, so their column counts stay equal; the cell
    // carries the height of its own row.
    if (spacerColumn)
      Lines.push_back("<td class=\"td" +
                      std::to_string(InternCssText(Build.CellClasses, "width:0;height:" + TwipsToEm(height, 22) + ";border:none")) +
                      "\"></td>");
    Lines.push_back("</tr>");
  }
  if (!coveringRow && columns > 0) {
    Lines.push_back("<tr style=\"height:0;border:none\">");
    // One borderless cell per grid column, so that at least one row reaches across the whole
    // width.
    for (int32_t c = 0; c < columns; ++c) Lines.push_back("<td class=\"td" + std::to_string(noBorder) + "\"></td>");
    if (spacerColumn)
      Lines.push_back("<td class=\"td" + std::to_string(InternCssText(Build.CellClasses, "width:0;border:none")) + "\"></td>");
    Lines.push_back("</tr>");
  }
  Lines.push_back("</table>");
  ++Blocks;
  return next;
}

}  // namespace qlx
