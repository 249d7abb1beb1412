// The structural table commands: insert rows, columns and cells, insert a row or column at
// the table edge the window points at, delete cells, rows or the table, split the table,
// and merge and split cells. Each works only by inserting and deleting tagged text (cells
// and rows are paragraphs), turning final marks into other marks, moving paragraphs between
// cells and recording new row formats, so one command is one undo step; the table is
// normalised at the end and no row ever holds more than 63 cells.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/text/Memory.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TCompoundFragment;

inline constexpr char kCellLimitMessage[] = "This operation would exceed the maximum number of columns in a table row.";

// Code 67: 0 shift cells up, 1 shift cells left, 2 delete rows, 3 delete the table.
struct TDeleteCellsArgs final : TOperationArgs {
  uint8_t Mode = 2;
};
// Code 75: 0 shift cells right, 1 shift cells down.
struct TInsertCellsArgs final : TOperationArgs {
  uint8_t Direction = 0;
};
// Code 70: where the document window's table insertion marker stands. Kind 1 inserts a
// row before BeforeRow (kNoObject: after the last row) copying CopyRow; any other kind a
// column at Edge (twips, row coordinates). Par is a paragraph of the table.
struct TTableMarkerArgs final : TOperationArgs {
  uint8_t Kind = 1;
  int32_t Par = 0;
  TObjHandle CopyRow = kNoObject;
  TObjHandle BeforeRow = kNoObject;
  int32_t Edge = 0;
};

// The share of b paragraphs that piece a of c receives: at least one.
int32_t DistributeCount(int32_t a, int32_t b, int32_t c);
// False, after the limit message, when a row of the table at the caret already holds 63 cells.
bool CheckRowCellLimit(TDoc& doc);

void MergeCells(TDoc& doc);
// Into the columns and rows the Split Cells dialog stored last ("TblData" bytes 1 and 2).
void SplitCells(TDoc& doc);
// Whether splitting the selected cells (the caret's cell) into that many columns keeps every
// row within 63 cells, counting every cell a row gains.
bool SplitCellsFitRowLimit(TDoc& doc, int32_t columns);
void SplitTable(TDoc& doc);
void DeleteCells(TDoc& doc, uint8_t mode);
bool InsertRows(TDoc& doc, bool above);
void InsertAtTableMarker(TDoc& doc, const TTableMarkerArgs& marker);
// fragment (optional): only that fragment's row. test: only check the limit, silently.
bool InsertColumns(TDoc& doc, bool left, const TCompoundFragment* fragment, bool test);
bool InsertCells(TDoc& doc, uint8_t direction);

// Building blocks for other table edits (pasting into tables). Whole paragraphs (tagged
// text whose every paragraph ends inside it) go in before paragraph par; paragraphs
// first..last go, cell and row marks with them (the caller pushes the table mode flags
// that allow it); count empty rows, copies of the table's last row with its merges
// cleared, are appended to the table of paragraph tablePar.
void InsertTableParagraphs(TDoc& doc, int32_t par, TMemory text);
void DeleteTableParagraphs(TDoc& doc, int32_t first, int32_t last);
void AppendEmptyTableRows(TDoc& doc, int32_t tablePar, int32_t count);

// Registers codes 64-67, 70-75 (start-up).
void RegisterTableEditingOperations();

}  // namespace qlx
