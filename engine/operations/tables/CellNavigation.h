// Tab and Shift+Tab in tables: the caret moves to the next or previous cell and selects its
// content; Tab in the last cell of the last row appends a row (the only move that changes
// the document). A merged cell is entered through its continuation cells as its origin,
// and the next move goes on from the row it was entered through.
#pragma once

#include "engine/operations/undo/OperationDispatcher.h"

#include <cstdint>

namespace qlx {

class TDoc;

// The argument of operation code 62: the caret's paragraph.
struct TCellMoveArgs final : TOperationArgs {
  int32_t Par = 0;
};

void MoveToNextCell(TDoc& doc, int32_t par);
// Called by the document window directly; records nothing and never adds rows.
void MoveToPreviousCell(TDoc& doc, int32_t par);
// Before typing: a caret on a row-end paragraph moves to the start of the next paragraph,
// and on past paragraphs that lie in continuation cells.
void SkipMergedCellsAfterRowEnd(TDoc& doc);

}  // namespace qlx
