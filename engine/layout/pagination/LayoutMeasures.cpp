#include "engine/layout/pagination/LayoutMeasures.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>
#include <limits>
#include <map>

namespace qlx {

int32_t CountPagesAfterFullLayout(TDoc& doc) {
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) ResetLines(doc.Paragraph(i), false, 0);
  // From the first page on, whatever the layout thought complete before.
  Paginate(doc, 0, std::numeric_limits<int32_t>::max());
  return DocLayout(doc).PageCount();
}

namespace {

// The height the lines of a cell box take, from the top of its first line to the bottom of
// its last.
int32_t CellContentHeight(const TBox& cell) {
  int32_t top = 0, bottom = 0;
  bool any = false;
  for (const TLine* line : cell.CollectLines()) {
    if (!line) continue;
    const int32_t lineTop = line->Box->OffsetToAncestor(&cell).Y + line->Top;
    top = any ? std::min(top, lineTop) : lineTop;
    bottom = any ? std::max(bottom, lineTop + line->Height) : lineTop + line->Height;
    any = true;
  }
  return any ? bottom - top : 0;
}

// One row's piece on one page: its tallest cell box and tallest content.
struct TRowPiece {
  int32_t Height = 0;
  int32_t Content = 0;
};

void CollectRowPieces(TDoc& doc, const TBox& box, std::map<const TTableRow*, std::map<const TBox*, TRowPiece>>& pieces) {
  for (const TBox* child : box.Children) {
    if (!child) continue;
    if (child->Kind == TBoxKind::Cell) {
      const auto& cell = static_cast<const TCellBox&>(*child);
      if (cell.CellIndex >= 0) {
        const TTableRow* row = TableRowOfParagraph(doc, cell.RowRange.End.Par);
        // The table box the cell sits in is the piece: a row split over two pages has two.
        TRowPiece& piece = pieces[row][cell.Parent];
        piece.Height = std::max(piece.Height, cell.Height());
        piece.Content = std::max(piece.Content, CellContentHeight(cell));
      }
    }
    CollectRowPieces(doc, *child, pieces);
  }
}

}  // namespace

std::vector<TRowMeasure> TLayoutRowMeasurer::MeasureRowHeights(TDoc& doc, int32_t, const std::vector<TTableRow*>& rows) {
  PaginateToEnd(doc);
  std::map<const TTableRow*, std::map<const TBox*, TRowPiece>> pieces;
  const TDocLayout& layout = DocLayout(doc);
  for (int32_t i = 0; i < layout.PageCount(); ++i)
    if (const TPage* page = layout.Page(i)) CollectRowPieces(doc, *page, pieces);
  std::vector<TRowMeasure> result;
  result.reserve(rows.size());
  for (const TTableRow* row : rows) {
    TRowMeasure measure;
    if (const auto found = pieces.find(row); found != pieces.end() && row)
      for (const auto& [part, piece] : found->second) {
        measure.Height += piece.Height;
        measure.ContentHeight += piece.Content;
        ++measure.Pieces;
      }
    result.push_back(measure);
  }
  return result;
}

TLayoutRowMeasurer& LayoutRowMeasurer() {
  static TLayoutRowMeasurer measurer;
  return measurer;
}

}  // namespace qlx
