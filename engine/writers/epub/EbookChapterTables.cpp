// Tables in eBook chapters: one XHTML table over the grid of every row's cell edges, with row
// spans for vertical merges, column spans, leading and trailing spacer cells for rows that
// start or end off the grid, a spacer column for fixed-height rows that hold merged cells and
// a spacer row when no row covers every column. Cell styles are interned as classes.
#include "engine/writers/epub/EbookChapterWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableRow.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/epub/EbookBuild.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

namespace {

int32_t EbookTableLevel(const TPar& par) {
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  return level == kUndefined32 ? 0 : level;
}

bool EbookEdgesNear(int32_t a, int32_t b) { return std::abs(a - b) <= 3; }

int32_t EbookGridIndex(const std::vector<int32_t>& grid, int32_t edge) {
  for (size_t i = 0; i < grid.size(); ++i)
    if (EbookEdgesNear(grid[i], edge)) return static_cast<int32_t>(i);
  return -1;
}

struct TEbookTableRow {
  int32_t First = 0;
  int32_t End = 0;
  const TTableRowFormat* Format = nullptr;
};

bool EbookRowIsGridded(const TTableRowFormat* format) {
  if (!format || format->Count() == 0) return false;
  for (int32_t c = 0; c < format->Count(); ++c)
    if (format->Cell(c).Right == kUndefined32) return false;
  return true;
}

}  // namespace

int32_t TEbookChapterWriter::WriteTable(int32_t first, int32_t last) {
  const int32_t level = EbookTableLevel(Doc.Paragraph(first));
  std::vector<TEbookTableRow> rows;
  int32_t next = first;
  while (next <= last && EbookTableLevel(Doc.Paragraph(next)) >= level) {
    TEbookTableRow row{next, next, nullptr};
    for (; next <= last && EbookTableLevel(Doc.Paragraph(next)) >= level; ++next) {
      const TPar& par = Doc.Paragraph(next);
      row.End = next;
      if (EbookTableLevel(par) == level && par.Length == 1 && par.GetLastChar() == SpecialChar::RowEnd) {
        const TTableRow* model =
            Doc.TableRowOf(LastTagValue(par.Text.Data(), par.Text.Size(), static_cast<uint8_t>(TTagKind::RowEnd)));
        row.Format = model ? &model->Format : nullptr;
        ++next;
        break;
      }
    }
    rows.push_back(row);
  }

  std::vector<int32_t> grid;
  for (const TEbookTableRow& row : rows) {
    if (!EbookRowIsGridded(row.Format)) continue;
    grid.push_back(row.Format->LeftEdge);
    for (int32_t c = 0; c < row.Format->Count(); ++c) grid.push_back(row.Format->Cell(c).Right);
  }
  std::sort(grid.begin(), grid.end());
  grid.erase(std::unique(grid.begin(), grid.end(), EbookEdgesNear), grid.end());
  const int32_t columns = std::max<int32_t>(0, static_cast<int32_t>(grid.size()) - 1);

  // Row spans of the first cells of vertical merges; a spacer column keeps fixed-height rows
  // from stretching when merged cells span them.
  bool spacerColumn = false;
  std::vector<std::vector<int32_t>> rowSpans(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const TTableRowFormat* format = rows[r].Format;
    if (!format) continue;
    rowSpans[r].assign(static_cast<size_t>(format->Count()), 1);
    for (int32_t c = 0; c < format->Count(); ++c) {
      if (!format->Cell(c).StartsMerge()) continue;
      const int32_t left = format->CellLeft(c);
      int32_t span = 1;
      for (size_t below = r + 1; below < rows.size(); ++below) {
        const TTableRowFormat* under = rows[below].Format;
        bool continued = false;
        for (int32_t k = 0; under && k < under->Count(); ++k)
          if (under->Cell(k).IsContinuation() && EbookEdgesNear(under->CellLeft(k), left)) continued = true;
        if (!continued) break;
        ++span;
      }
      rowSpans[r][static_cast<size_t>(c)] = span;
      if (format->Height < 0) spacerColumn = true;
    }
  }
  bool coveringRow = false;
  for (const TEbookTableRow& row : rows)
    if (EbookRowIsGridded(row.Format) && EbookGridIndex(grid, row.Format->LeftEdge) == 0 &&
        EbookGridIndex(grid, row.Format->Cell(row.Format->Count() - 1).Right) == columns)
      coveringRow = true;

  const int32_t noBorder = InternCssText(Build.CellClasses, "border:none");
  Lines.push_back("<table style=\"border-spacing:0;border-collapse:collapse\">");
  for (size_t r = 0; r < rows.size(); ++r) {
    const TEbookTableRow& row = rows[r];
    const TTableRowFormat* format = row.Format;
    const int32_t height = format ? std::abs(format->Height) : 0;
    Lines.push_back(height != 0 ? "<tr style=\"height:" + TwipsToEm(height, 22) + "\">" : std::string("<tr>"));
    const bool gridded = EbookRowIsGridded(format) && columns > 0;
    if (gridded) {
      const int32_t skipped = EbookGridIndex(grid, format->LeftEdge);
      if (skipped > 0)
        Lines.push_back("<td colspan=\"" + std::to_string(skipped) + "\" class=\"td" + std::to_string(noBorder) + "\"></td>");
    }
    bool wroteCell = false;
    int32_t cell = 0;
    for (int32_t par = row.First; par <= row.End;) {
      int32_t cellEnd = par;
      while (cellEnd < row.End) {
        const TPar& p = Doc.Paragraph(cellEnd);
        if (EbookTableLevel(p) == level && p.GetLastChar() == SpecialChar::CellEnd) break;
        ++cellEnd;
      }
      const TPar& endPar = Doc.Paragraph(cellEnd);
      if (cellEnd == row.End && endPar.Length == 1 && endPar.GetLastChar() == SpecialChar::RowEnd) break;
      const TTableCell* cellFormat = format && cell < format->Count() ? &format->Cell(cell) : nullptr;
      if (cellFormat && cellFormat->IsContinuation()) {
        par = cellEnd + 1;
        ++cell;
        continue;
      }
      std::string td = "<td";
      std::string css;
      if (cellFormat) {
        static constexpr const char* kVAlign[3] = {" valign=\"top\"", " valign=\"middle\"", " valign=\"bottom\""};
        td += kVAlign[std::min<int>(cellFormat->VerticalAlign, 2)];
        if (cellFormat->StartsMerge()) td += " rowspan=\"" + std::to_string(rowSpans[r][static_cast<size_t>(cell)]) + "\"";
        if (gridded) {
          const int32_t from = EbookGridIndex(grid, format->CellLeft(cell));
          const int32_t to = EbookGridIndex(grid, cellFormat->Right);
          if (from >= 0 && to - from > 1) td += " colspan=\"" + std::to_string(to - from) + "\"";
        }
        const auto margin = [&](size_t side) {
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
      for (int32_t p = par; p <= cellEnd; ++p) {
        const TPar& inner = Doc.Paragraph(p);
        if (inner.Length == 1 && inner.GetLastChar() == SpecialChar::RowEnd) continue;
        WriteParagraph(p);
      }
      CloseLists(0);
      CloseBorderBox();
      Lines.push_back("</td>");
      wroteCell = true;
      par = cellEnd + 1;
      ++cell;
    }
    if (gridded) {
      const int32_t right = EbookGridIndex(grid, format->Cell(format->Count() - 1).Right);
      if (right >= 0 && right < columns)
        Lines.push_back("<td colspan=\"" + std::to_string(columns - right) + "\" class=\"td" + std::to_string(noBorder) +
                        "\"></td>");
    } else if (!wroteCell) {
      Lines.push_back("<td class=\"td" + std::to_string(noBorder) + "\"></td>");  // a row needs a cell
    }
    if (spacerColumn)
      Lines.push_back("<td class=\"td" +
                      std::to_string(InternCssText(Build.CellClasses, "width:0;height:" + TwipsToEm(height, 22) + ";border:none")) +
                      "\"></td>");
    Lines.push_back("</tr>");
  }
  if (!coveringRow && columns > 0) {
    Lines.push_back("<tr style=\"height:0;border:none\">");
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
