// Tables on the page: one HTML table over the grid of all the rows' cell edges, with column
// spans, vertically merged cells as row spans, spacer cells for rows that start or end off
// the grid, and every paragraph of a cell (those of a nested table too) as a paragraph.
#include "engine/writers/html/HtmlWriterState.h"

#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/html/WrittenTables.h"
#include "engine/writers/saving/WriterOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qlx {

// Collects the table's rows first, since the column grid, the width mode and the row that carries
// the widths must be settled before any cell is written. Each row is then matched against the
// grid: edge positions become column indexes, and index differences become spans. When no grid can
// be built, the rows and cells are still written, but without column spans, spacers or grid
// widths. Cell contents go through WriteParagraph, and the position after the table, set while
// collecting rows, is returned to the caller.
int32_t THtmlWriter::WriteTable(int32_t first, int32_t last) {
  const int32_t level = WrittenTableLevel(Doc.Paragraph(first));
  int32_t next = first;
  const std::vector<TWrittenRow> rows = CollectWrittenRows(Doc, first, last, next);

  // The grid over the edges of every row whose cells have their places.
  bool gridded = true;
  const std::vector<int32_t> grid = ColumnGrid(rows, &gridded);
  // One column needs two edges, so a shorter grid counts as none.
  gridded = gridded && grid.size() >= 2;
  const int32_t tableWidth = gridded ? grid.back() - grid.front() : 0;
  const TTableRowFormat* firstFormat = rows.front().Format;
  // The preferred width is in fiftieths of a percent: 2500 gives 50. A result of 0 selects widths
  // in points.
  const int32_t percent = firstFormat ? firstFormat->PreferredWidth / 50 : 0;
  const bool percentMode = percent > 0;

  const auto widthCss = [&](int32_t width) {
    if (!percentMode) return "width:" + PtText(width) + ";";
    char text[32];
    // In percent mode a cell gets its share of the grid width: 2880 of 5760 gives 50.00%. The test
    // avoids dividing by zero when there is no grid.
    std::snprintf(text, sizeof text, "width:%.2f%%;", tableWidth > 0 ? width * 100.0 / tableWidth : 0.0);
    return std::string(text);
  };

  std::string style = "<table style=\"border-spacing:0;border-collapse:collapse;";
  const int32_t alignment = firstFormat ? firstFormat->Alignment : 0;
  if (gridded && alignment == 0 && grid.front() != 0) style += "margin-left:" + PtText(grid.front()) + ";";
  if (percentMode) style += "width:" + std::to_string(percent) + "%";
  else if (gridded) style += "width:" + PtText(tableWidth);
  if (alignment == 1) style += ";margin-left:auto;margin-right:auto";
  if (alignment == 2) style += ";margin-left:auto;margin-right:0";
  Write(style + "\">\r\n");

  // The first row with one cell per grid column carries the column widths.
  int32_t widthRow = -1;
  for (size_t r = 0; r < rows.size() && gridded; ++r)
    if (rows[r].Format && rows[r].Format->Count() + 1 == static_cast<int32_t>(grid.size())) {
      widthRow = static_cast<int32_t>(r);
      break;
    }

  for (size_t r = 0; r < rows.size(); ++r) {
    const TWrittenRow& row = rows[r];
    const TTableRowFormat* format = row.Format;
    const bool rowGridded = gridded && format && HasResolvedEdges(*format);
    // The height's sign is dropped, as CSS accepts no negative height; 0 means no height is
    // written.
    Write(format && format->Height != 0 ? "<tr style=\"height:" + PtText(std::abs(format->Height)) + "\">\r\n"
                                        : std::string("<tr>\r\n"));
    if (rowGridded) {
      // A row starting at grid index 2 gets an empty borderless cell spanning two columns, so its
      // first real cell lands in the right column.
      const int32_t leftIndex = GridIndex(grid, format->LeftEdge);
      if (leftIndex > 0)
        Write("<td colspan=\"" + std::to_string(leftIndex) + "\" style=\"" + widthCss(format->LeftEdge - grid.front()) +
              "border:none\"></td>\r\n");
    }
    for (const TWrittenCell& written : CollectRowCells(Doc, row, level)) {
      const int32_t cell = written.Index;
      const TTableCell* cellFormat = written.Format;
      // The rowspan of the cell that starts the merge already covers this place; another td would
      // push the rest of the row to the right.
      if (cellFormat && cellFormat->IsContinuation()) continue;
      std::string td = "<td";
      if (cellFormat) {
        static constexpr const char* kVAlign[3] = {"top", "middle", "bottom"};
        td += std::string(" valign=\"") + kVAlign[std::min<int>(cellFormat->VerticalAlign, 2)] + "\"";
        if (cellFormat->StartsMerge()) td += " rowspan=\"" + std::to_string(MergedRowSpan(rows, r, cell, false)) + "\"";
        if (rowGridded) {
          const int32_t from = GridIndex(grid, format->CellLeft(cell));
          const int32_t to = GridIndex(grid, cellFormat->Right);
          // A cell from grid index 1 to 3 spans two columns. An edge not found on the grid gives a
          // negative index, and an unknown left edge writes no span.
          if (from >= 0 && to - from > 1) td += " colspan=\"" + std::to_string(to - from) + "\"";
        }
        td += " style=\"";
        // Widths are written in one row only, which is enough to fix the columns for the whole
        // table.
        if (rowGridded && widthRow == static_cast<int32_t>(r)) td += widthCss(cellFormat->Right - format->CellLeft(cell));
        std::string padding = "padding:";
        static constexpr int kMarginOrder[4] = {1, 2, 3, 0};  // top, right, bottom, left
        for (int k = 0; k < 4; ++k) {
          const int side = kMarginOrder[k];
          const int32_t own = cellFormat->Margins[static_cast<size_t>(side)];
          // A margin the cell leaves undefined comes from the row's defaults; an explicit 0 is
          // kept.
          padding += (k ? " " : "") + PtText(own != kUndefined32 ? own : format->DefaultMargins[static_cast<size_t>(side)]);
        }
        td += padding + ";";
        if (cellFormat->Shading != kColorAuto) td += "background:" + HtmlColor(cellFormat->Shading) + ";";
        td += FourBordersCss(cellFormat->Border(TCellSide::Left), cellFormat->Border(TCellSide::Right),
                             cellFormat->Border(TCellSide::Top), cellFormat->Border(TCellSide::Bottom));
        td += "\"";
      }
      Write(td + ">\r\n");
      for (int32_t p = written.First; p <= written.Last; ++p) {
        const TPar& inner = Doc.Paragraph(p);
        // Nested tables are flattened into paragraphs here, so their row ends have nothing to show
        // and would only add empty lines.
        if (inner.Length == 1 && inner.GetLastChar() == SpecialChar::RowEnd) continue;  // a nested row's end
        WriteParagraph(p);
      }
      Write("</td>\r\n");
    }
    if (rowGridded) {
      // Mirrors the spacer on the left: with a last grid index of 4, a row ending at index 3 gets
      // one filler column, so all rows reach the same edge.
      const int32_t rightIndex = GridIndex(grid, format->Cell(format->Count() - 1).Right);
      const int32_t lastIndex = static_cast<int32_t>(grid.size()) - 1;
      if (rightIndex >= 0 && rightIndex < lastIndex)
        Write("<td colspan=\"" + std::to_string(lastIndex - rightIndex) + "\" style=\"" +
              widthCss(grid.back() - grid[static_cast<size_t>(rightIndex)]) + "border:none\"></td>\r\n");
    }
    Write("</tr>\r\n");
  }
  // No row had a cell for every column, so a row of zero height with one empty cell per column
  // states the widths; otherwise the browser would have to guess them from spanned cells.
  if (gridded && widthRow < 0) {
    Write("<tr style=\"height:0;border:none\">\r\n");
    for (size_t c = 1; c < grid.size(); ++c)
      Write("<td style=\"" + widthCss(grid[c] - grid[c - 1]) + "border:none\"></td>\r\n");
    Write("</tr>\r\n");
  }
  Write("</table>\r\n");
  return next;
}

}  // namespace qlx
