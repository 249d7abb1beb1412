// Fix-ups that the editing primitives run around an edit: drop caps that the edit made
// invalid are removed, note texts are put back into the order of their references, and
// two recording wrappers of the table operations (moving a block of paragraphs, turning
// one object character into another in place).
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>

namespace qlx {

class TDoc;

// Document mode flag that suppresses the reordering of note texts.
inline constexpr uint8_t kNoNoteReorderingFlag = 133;

// Removes every drop cap of the paragraph that no longer fits it: one that spans
// paragraphs, does not start at offset 0, covers the whole text, lies outside the main text
// or in a table, holds a break or object character, or follows another drop cap there.
void ValidateDropCaps(TDoc& doc, int32_t par);

// Orders two note references by their positions: <0, 0 or >0.
int CompareNoteReferences(const TDocPos& a, const TDocPos& b);
// Moves the note texts of the footnote and endnote stories into the order of their
// references, each move recorded; skipped while marks are lifted out for an edit or
// reordering is suppressed.
void ReorderNotes(TDoc& doc);

// Records the move of paragraphs first..last to before target, then reorders the notes.
void MoveParagraphBlock(TDoc& doc, int32_t first, int32_t last, int32_t target);
// Records the exchange of the object character at (par, offset) for the one a code names
// (2, 6, 7, 8 a paragraph mark or break, 4 a cell end).
void RecordFastReplace(TDoc& doc, int32_t par, int32_t offset, uint8_t code);

}  // namespace qlx
