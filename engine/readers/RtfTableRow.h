// The table rows the RTF reader builds: a row's format (alignment, position, height, default
// cell margins, preferred width, shading, six row borders, split and header flags) with up to
// 63 cell records. The reader hands finished rows to the document through a row store, which
// the table model installs; until then the rows stay with the read result and the row-end
// tags name them by their 1-based place there.
#pragma once

#include "engine/model/BorderSets.h"
#include "engine/model/ModelConstants.h"
#include "engine/readers/ReaderSupport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;

struct TRtfTableCell {
  int32_t Right = kUndefined32;  // right boundary, twips from the table's left origin
  // Margins; kUndefined32 = the row's default.
  int32_t LeftMargin = kUndefined32;
  int32_t TopMargin = kUndefined32;
  int32_t RightMargin = kUndefined32;
  int32_t BottomMargin = kUndefined32;
  std::array<TBorder, 4> Borders{};  // left, top, right, bottom
  int32_t ShadingColor = static_cast<int32_t>(kColorAuto);
  int32_t PatternColor = kUndefined32;
  int32_t ShadingPercent = -1;
  uint8_t VerticalAlign = 0;  // 0 top, 1 centre, 2 bottom
  uint8_t MergeKind = 0;      // 1 first cell of a vertical merge
  uint8_t Merged = 0;         // takes part in a vertical merge
  uint8_t RelativeWidth = 0;
};

// Every border of a new cell: no width, no line, automatic colour.
TRtfTableCell NewRtfTableCell();

struct TRtfTableRowFormat {
  uint8_t Alignment = 0;  // 0 left, 1 centre, 2 right
  int32_t Left = 0;
  int32_t Height = 0;     // above 0 at least, below 0 exactly, 0 automatic
  int32_t DefaultLeftMargin = 0, DefaultTopMargin = 0, DefaultRightMargin = 0, DefaultBottomMargin = 0;
  int32_t PreferredWidth = 0;
  int32_t PreferredWidthUnit = 0;
  int32_t ShadingColor = static_cast<int32_t>(kColorAuto);
  int32_t PatternColor = kUndefined32;
  int32_t ShadingPercent = kUndefined32;
  std::array<TBorder, 6> Borders{};  // left, top, right, bottom, inside horizontal, inside vertical
  uint8_t CannotSplit = 0;
  uint8_t RepeatAsHeader = 0;
  std::vector<TRtfTableCell> Cells;  // at most kMaxTableRowCells
};

struct TRtfTableRow {
  TRtfTableRowFormat Format;
  // The nesting level of the row's paragraphs (1 for a top-level table).
  int32_t NestingLevel = 1;
};

// A fresh row: automatic border and shading colours, undefined pattern and percentage.
std::unique_ptr<TRtfTableRow> NewRtfTableRow();

// Where finished rows go: the table model takes the row and returns the handle that the
// row-end tag stores. Unset, the reader keeps the rows itself (see TRtfReadResult).
using TTableRowStore = std::function<int32_t(TDoc& doc, std::unique_ptr<TRtfTableRow> row)>;
void SetTableRowStore(TTableRowStore store);
const TTableRowStore& TableRowStore();

// Runs after a document's tables were read, before the loader's other fix-ups: the table
// normalisation of the table model. Unset, nothing happens.
using TTableNormalizer = std::function<void(TDoc& doc)>;
void SetTableNormalizer(TTableNormalizer normalizer);
void NormalizeLoadedTables(TDoc& doc);

}  // namespace qlx
