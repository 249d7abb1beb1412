// The shape of a table as the page writers (the web page and the eBook chapters) walk it: its
// rows with their paragraphs and row formats, each row's cells with their paragraphs, and the
// column grid over every row's cell edges, edges within 3 twips being one column.
#pragma once

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;
class TPar;
struct TTableCell;
struct TTableRowFormat;

struct TWrittenRow {
  int32_t First = 0;  // first paragraph of the row
  int32_t End = 0;    // its row-end paragraph (or the last paragraph when the row is cut off)
  const TTableRowFormat* Format = nullptr;
};

struct TWrittenCell {
  int32_t Index = 0;  // in the row's format
  int32_t First = 0, Last = 0;
  const TTableCell* Format = nullptr;  // none when the row has no format for it
};

int32_t WrittenTableLevel(const TPar& par);
// The rows of the table holding paragraph `first` (at its nesting level), up to `last`;
// `next` becomes the paragraph after the table.
std::vector<TWrittenRow> CollectWrittenRows(const TDoc& doc, int32_t first, int32_t last, int32_t& next);
// The row's cells at the table's level, continuations of vertical merges included.
std::vector<TWrittenCell> CollectRowCells(const TDoc& doc, const TWrittenRow& row, int32_t level);
// Every cell of the row has its right edge.
bool HasResolvedEdges(const TTableRowFormat& format);
bool EdgesNearlyEqual(int32_t a, int32_t b);
// The sorted edges of the rows whose cells have their places, and whether every row does.
std::vector<int32_t> ColumnGrid(const std::vector<TWrittenRow>& rows, bool* allRowsGridded = nullptr);
// The index of an edge in the grid, or -1.
int32_t GridIndex(const std::vector<int32_t>& grid, int32_t edge);
// How many rows the vertically merged cell `cell` of row `row` covers: itself and the rows
// below with a continuation cell at the same right edge (or, asked so, the same left edge).
int32_t MergedRowSpan(const std::vector<TWrittenRow>& rows, size_t row, int32_t cell, bool byLeftEdge);

}  // namespace qlx
