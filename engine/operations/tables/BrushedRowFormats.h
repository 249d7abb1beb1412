// The table half of the format brush: the row formats it picks up from selected table rows,
// and how they are painted on the rows of another selection. Whole rows (or a whole table)
// carry the row's own settings (alignment, left edge, height, default margins, keeping and
// header flags); any selection of cells carries its cells' margins, vertical alignment,
// borders and shading.
#pragma once

#include "engine/model/tables/TableRow.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

struct TBrushedRows {
  std::vector<TTableRowFormat> Rows;  // one per selected row, in order
  uint8_t Kind = 0;                   // the table selection's kind (TTableSelectionKind)
};

// The rows of the selection when it lies in one table; none otherwise.
TBrushedRows PickUpBrushedRows(TDoc& doc);

// Paints the brushed rows on the selection's rows (the caret's cell without a selection)
// when the selection lies in one table; records the row formats that change.
void PaintBrushedRows(TDoc& doc, const TBrushedRows& brushed);

}  // namespace qlx
