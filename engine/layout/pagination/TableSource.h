// What table layout needs to know about a table: its rows in order, each with its paragraph
// range, row-end mark, height rule, split and header-repeat flags, alignment and cells (right
// boundary, paragraphs, margins, vertical alignment). The table queries of the editing layer
// answer it from the model's table rows; layout only reads.
#pragma once

#include "engine/model/document/DocPos.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

inline constexpr int32_t kCellMarginFromRow = static_cast<int32_t>(0x80000000);
// A right boundary not set yet: layout spreads such a row's cells evenly over the width.
inline constexpr int32_t kCellBoundaryUnset = static_cast<int32_t>(0x80000000);
inline constexpr int32_t kCellBorderNone = 255;

// One side of a cell's border as layout weighs it against its neighbours.
struct TCellBorderInfo {
  int32_t Width = 0;  // twips
  int32_t Style = 0;  // kCellBorderNone (and 0 for the sides between cells) draw nothing
};

struct TTableCellInfo {
  int32_t RightBoundary = 0;  // twips from the table's left origin
  TDocRange Range{};          // first paragraph to the cell-end mark (end offset: its length)
  // Left, top, right, bottom; kCellMarginFromRow takes the row's default.
  std::array<int32_t, 4> Margins{kCellMarginFromRow, kCellMarginFromRow, kCellMarginFromRow, kCellMarginFromRow};
  uint8_t VerticalAlignment = 0;  // 0 top, 1 centre, 2 bottom
  std::array<TCellBorderInfo, 4> Borders{};  // left, top, right, bottom
  bool MergeFirst = false;         // the first cell of a vertical merge
  bool MergeContinuation = false;  // continues the merged cell above it; shows no text
};

struct TTableRowInfo {
  uint8_t Alignment = 0;  // 0 left, 1 centre, 2 right
  int32_t LeftEdge = 0;   // x of the first cell's left boundary
  int32_t Height = 0;     // above 0 the least height, below 0 the exact height, 0 automatic
  std::array<int32_t, 4> DefaultMargins{};  // left, top, right, bottom
  bool CannotSplit = false;
  bool RepeatAsHeader = false;
  std::vector<TTableCellInfo> Cells;
  int32_t RowEndPar = 0;  // the paragraph holding the row-end mark
  TDocRange Range{};      // the row's paragraphs up to its row-end mark
  int32_t PreferredWidth = 0;  // fiftieths of a percent of the available width; 0 none
};

struct TTableInfo {
  int32_t FirstPar = 0;
  int32_t LastPar = 0;  // the last row's row-end mark
  std::vector<TTableRowInfo> Rows;
};

class ITableSource {
 public:
  virtual ~ITableSource() = default;
  // The table (outermost level) that holds the paragraph; false when it is in none.
  virtual bool GetTable(TDoc& doc, int32_t par, TTableInfo& out) = 0;
};

}  // namespace qlx
