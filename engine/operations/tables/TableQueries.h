// How the editing operations see a table: a run of ordinary paragraphs whose table level
// is not 0, cells closed by cell-end marks and rows closed by a paragraph that holds only
// the row-end mark naming the row's TTableRow. The queries here find cells, rows and tables
// from a paragraph index, the table's column grid (edges within 3 twips are one edge) and
// vertically merged cells. They never change the document; long cells and rows and every
// located table are cached in the document until ClearTableCaches.
#pragma once

#include "engine/model/document/DocPos.h"
#include "engine/model/tables/TableRow.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace qlx {

class TDoc;

// The caches the document keeps for these queries (owned by TDoc::TableCaches).
class TTableCaches {
 public:
  struct TTable {
    TDocRange Range;
    std::vector<TTableRow*> Rows;  // in row order; the document owns them
  };
  struct TCellIndex {
    int32_t First = 0;
    int32_t Last = 0;
    int32_t Index = 0;
  };
  std::vector<TTable> Tables;  // in paragraph order
  std::vector<std::pair<int32_t, int32_t>> Rows;   // first paragraph, row-end paragraph
  std::vector<std::pair<int32_t, int32_t>> Cells;  // first and last paragraph
  std::vector<TCellIndex> CellIndexes;
  // Not a cache (clearing keeps it): the merged cell that Tab or Shift+Tab last entered
  // through one of its continuation cells, so the next move goes on from the
  // continuation's row. -1 when none.
  int32_t NavigationOrigin = -1;
  int32_t NavigationContinuation = -1;
};
// Cells and rows are cached only when their last paragraph lies this far past their first.
inline constexpr int32_t kCachedSpanMinimum = 64;

// Empties all four caches. Every change of paragraphs, their formats or row formats calls it
// (the sub-operations do on each application).
void ClearTableCaches(TDoc& doc);
TTableCaches& TableCachesOf(TDoc& doc);

// --- paragraphs ---
bool IsTableParagraph(const TDoc& doc, int32_t par);
// The last plain-text character of the paragraph (0 for an empty one).
char16_t FinalMarkOf(const TDoc& doc, int32_t par);
// A paragraph whose plain text is exactly the row-end mark.
bool IsRowEndParagraph(const TDoc& doc, int32_t par);
// The row a row-end paragraph's mark names; nullptr when it names none.
TTableRow* RowOfRowEndParagraph(const TDoc& doc, int32_t par);

// --- cells, rows, tables ---
// 0-based index of the paragraph's cell in its row; a row-end paragraph answers the row's
// number of cells.
int32_t CellIndexOfParagraph(TDoc& doc, int32_t par);
// (first paragraph, 0) to (last paragraph, its length). A row-end paragraph is a cell of its own.
TDocRange CellRangeOfParagraph(TDoc& doc, int32_t par);
// The range of the cell n cells after the one holding the paragraph (n = 0: that cell).
TDocRange CellRangeByOffset(TDoc& doc, int32_t par, int32_t n);
bool InSameCell(TDoc& doc, int32_t a, int32_t b);
// (first paragraph, 0) to (row-end paragraph, 1).
TDocRange RowRangeOfParagraph(TDoc& doc, int32_t par);
TTableRow* TableRowOfParagraph(TDoc& doc, int32_t par);
// (first paragraph, 0) to (last paragraph, its length): the maximal run of table paragraphs
// around the paragraph within its story.
TDocRange TableRangeOfParagraph(TDoc& doc, int32_t par);
// The table range; rows (when given) receives the table's rows in order.
TDocRange TableRowsOfParagraph(TDoc& doc, int32_t par, std::vector<TTableRow*>* rows);
// Left edge and right boundary of the paragraph's cell; (kRowEndColumn, kRowEndColumn) for
// the column of row-end marks.
std::pair<int32_t, int32_t> CellBoundsOfParagraph(TDoc& doc, int32_t par);

// One row of a table as the operations walk it.
struct TRowSpan {
  int32_t First = 0;
  int32_t RowEnd = 0;
  TTableRow* Row = nullptr;
  std::vector<int32_t> CellStarts;  // first paragraph of each cell, in cell order
};
// The complete rows of the paragraph's table, in order (paragraphs after the last row-end
// paragraph, an unfinished row, are not listed).
std::vector<TRowSpan> TableRowSpans(TDoc& doc, int32_t par);

// --- geometry ---
// The table's distinct edges (every row's left edge and every cell's right boundary) in
// ascending order. With merge, of two near-equal neighbours the one more rows share stays
// (on a tie the smaller). Rows come from the list when given, else from the table.
std::vector<int32_t> CollectTableGrid(TDoc& doc, int32_t par, const std::vector<TTableRow*>* rows, bool merge);
// The cell of the row whose right boundary is near-equal to right, searched from the last
// cell; -1 when none.
int32_t FindCellByRight(const TTableRowFormat& row, int32_t right);
// True when the cells aFirst..aLast of a and bFirst..bLast of b have the same edges.
bool SameCellEdges(const TTableRowFormat& a, int32_t aFirst, int32_t aLast, const TTableRowFormat& b,
                   int32_t bFirst, int32_t bLast);
// True when the range lies in one paragraph and ends at offset 1 (a paragraph holding
// only its mark).
bool IsEmptyMarkRange(const TDocRange& range);

// --- vertical merges ---
// The cell indexes, one per following row, of the continuation cells under the paragraph's
// cell when that cell starts a vertical merge.
std::vector<int32_t> MergedCellsBelow(TDoc& doc, int32_t par);
bool IsMergedCellContinuation(TDoc& doc, int32_t par);
// The first paragraph of the cell that starts the merge the paragraph's cell continues;
// the paragraph itself outside a continuation cell, the table's first paragraph when the
// walk up finds no start.
int32_t VerticalMergeOrigin(TDoc& doc, int32_t par);

}  // namespace qlx
