// What a selection inside a table covers: the selection cut into pieces of one row each,
// into whole cells, the cells of a column span, and its kind (a column block, whole rows or
// the whole table). Merge Cells, Convert Table to Text, Distribute and the row and column
// commands read these; none of them changes the document.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocPos.h"

#include <cstdint>

namespace qlx {

class TDoc;

enum class TTableSelectionKind : uint8_t { None = 0, ColumnBlock = 1, WholeRows = 2, WholeTable = 3 };

// True when every range of the fragment starts and ends in one and the same table.
bool IsFragmentInOneTable(TDoc& doc, const TCompoundFragment& fragment);

// The fragment's ranges cut at every row boundary, row-end paragraphs left out; a range
// inside one paragraph that stops before its end stays as it is. A result of one empty range
// means only row-end marks were selected.
TPooledFragment SplitFragmentByRows(TDoc& doc, const TCompoundFragment& fragment);
// In place: every range widened to whole cells and cut into one range per cell; ranges that
// start in the same cell are joined.
void SplitFragmentByCells(TDoc& doc, TCompoundFragment& fragment);

// The whole-cell ranges, in document order, of the cells of the table whose horizontal
// extent meets the span left..right (left kRowEndColumn: the column of row-end marks). With
// firstRow not kUndefined32 only rows firstRow..lastRow (indexes in the table) count.
TPooledFragment ColumnCellsFragment(TDoc& doc, const TDocRange& table, int32_t firstRow, int32_t left, int32_t right,
                                    int32_t lastRow);

// The kind of the document's selection (the caret's cell without one).
TTableSelectionKind TableSelectionType(TDoc& doc);

// The selection as one range of whole cells per row when it forms a rectangular block of
// cells in consecutive rows (merged cells taken with their continuations), else a cleared
// fragment. A selection of only row-end marks comes back as it is.
TPooledFragment RectangularCellBlock(TDoc& doc, const TDocRange& table);

// Whether Merge Cells applies to the selection, with the merged block's edges and rows;
// Reason is what the command state shows while it does not (45 not in one table, 8 only
// row-end marks, 46 not a block of touching cells).
struct TMergeCellsInfo {
  bool Mergeable = false;
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t FirstRow = 0;
  int32_t LastRow = 0;
  int32_t Reason = 45;
};
TMergeCellsInfo CanMergeCells(TDoc& doc);

}  // namespace qlx
