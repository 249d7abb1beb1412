// What editing operations ask of the layout when they must see the laid-out document: the
// page count of a document laid out afresh ("shrink page count") and the laid-out heights of
// table rows (Distribute Rows Evenly). The engine's start-up installs both.
#pragma once

#include "engine/operations/tables/TableRowFormats.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// Lays every paragraph and page out again and returns the page count. Formats may have
// changed inside an operation that has not ended yet, so no line is trusted.
int32_t CountPagesAfterFullLayout(TDoc& doc);

// Row heights from the cell boxes of the paginated document: per row and page piece the
// tallest cell box and the tallest content of a cell.
class TLayoutRowMeasurer final : public ITableRowMeasurer {
 public:
  std::vector<TRowMeasure> MeasureRowHeights(TDoc& doc, int32_t tablePar, const std::vector<TTableRow*>& rows) override;
};
TLayoutRowMeasurer& LayoutRowMeasurer();

}  // namespace qlx
