// Every change of a table row's geometry or properties goes through FormatTableRows, which
// snaps the new formats to the table's column grid and records one TFormatRowsOperation
// holding the formats to exchange. Also the even spreading of cell widths (Distribute
// Columns Evenly) and the document mode flags the table operations share.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/SubOperation.h"

#include <cstdint>
#include <vector>

namespace qlx {

// Document mode flags of the table operations.
namespace TableMode {
inline constexpr uint8_t CellNavigation = 17;
inline constexpr uint8_t Normalizing = 142;           // nested normalisations do nothing
inline constexpr uint8_t NormalizeAfterRowFormat = 143;  // set by the Table Properties dialog
inline constexpr uint8_t StructureEdit = 146;         // normalisation, merge, split and delete
}  // namespace TableMode

// Exchanges the formats of listed rows (by handle) with the held ones.
class TFormatRowsOperation final : public TSubOperation {
 public:
  using TSubOperation::TSubOperation;
  void Undo() override;
  std::vector<TObjHandle> Rows;
  std::vector<TTableRowFormat> Formats;  // one per row
  int32_t TablePar = 0;                  // re-layout starts at the table
};

// The argument of operation code 63: new formats for listed rows.
struct TRowFormatRequest final : TOperationArgs {
  std::vector<TObjHandle> Rows;
  std::vector<TTableRowFormat> Formats;  // one complete format per row, same order
  int32_t Alignment = -1;                // paragraph alignment for the cells; -1 none
  int32_t TablePar = 0;                  // a paragraph of the table
  int32_t Reserved1 = kUndefined32;
  int32_t Reserved2 = kUndefined32;
};

// Applies the alignment (when not -1) to the selected cells' paragraphs, snaps every new
// format to the table's grid and records the formats that differ. True when a row format
// changed; with mode flag 143 the table is normalised afterwards.
bool FormatTableRows(TDoc& doc, const TRowFormatRequest& request);
bool ApplyRowFormat(TDoc& doc, TObjHandle row, int32_t tablePar, const TTableRowFormat& format);

// Gives the cells first..last (last -1: the row's last cell) equal widths between the first
// cell's left edge and the last cell's right boundary; the last cell keeps its boundary.
void EqualizeCellWidths(const TTableRowFormat& row, int32_t first, int32_t last, TTableRowFormat& out);
// Every row of the table at the caret gets equal cell widths (with a selection, each row of
// the selected rectangular block of cells spreads those cells); then the table is
// normalised. Answers whether rows were deleted.
bool DistributeColumnsEvenly(TDoc& doc);

// The laid-out heights of table rows, summed over the pieces a row is split into across
// pages: what the layout measures for Distribute Rows Evenly. The layout installs it.
struct TRowMeasure {
  int32_t Height = 0;         // summed height of the row's tallest cell box per piece
  int32_t ContentHeight = 0;  // summed tallest content (lines) of a cell per piece
  int32_t Pieces = 0;         // 0: not laid out
};
class ITableRowMeasurer {
 public:
  virtual ~ITableRowMeasurer() = default;
  // One entry per listed row, in order.
  virtual std::vector<TRowMeasure> MeasureRowHeights(TDoc& doc, int32_t tablePar,
                                                     const std::vector<TTableRow*>& rows) = 0;
};
// Not owned; nullptr removes it. Without one Distribute Rows Evenly does nothing.
void SetTableRowMeasurer(ITableRowMeasurer* measurer);
ITableRowMeasurer* TableRowMeasurer();

// The selected rows (or all rows of the table at the caret) get one height: the average of
// their laid-out heights, at least the tallest content; exact heights stay exact.
void DistributeRowsEvenly(TDoc& doc);

// Codes 62, 63, 68 and 69 (start-up).
void RegisterTableOperations();

}  // namespace qlx
