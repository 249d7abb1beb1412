// Repairs a table after a structural edit so that it is well formed again: a row left
// unfinished (cells without their row-end paragraph) is closed, a row-end mark whose row is
// missing gets one, rows made only of merge
// continuations go, every row snaps to one column grid, vertical merges stay consistent
// (every continuation under a merged cell, every merged cell with a continuation) and
// header rows stay contiguous from the first row. Every change is recorded into the open
// operation, so it undoes with the command that caused it.
#pragma once

#include <cstdint>

namespace qlx {

class TDoc;

// Repairs the table holding the paragraph. Does nothing (false) while mode flag 142 is set,
// so a multi-step table operation normalises once at its end. Answers whether rows were
// deleted. A paragraph outside tables is left alone.
bool NormalizeTable(TDoc& doc, int32_t par);

// The entry for editing code that changed paragraphs firstPar..lastPar (indexes after the
// change, clamped to the document): repairs every table that holds one of them or touches
// the range from either side, each once, recording into the open operation. Answers whether
// rows were deleted.
bool NormalizeTablesInRange(TDoc& doc, int32_t firstPar, int32_t lastPar);

// Closes the unfinished last row of the paragraph's table: paragraphs after the last
// cell-end mark leave the table; when cells remain, a row-end paragraph follows them with a
// new row that copies the row above (cells spread evenly over its width when their number
// differs) or the template row format. True when anything changed.
bool CloseUnfinishedRow(TDoc& doc, int32_t par);

}  // namespace qlx
