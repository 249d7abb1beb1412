// Pasting a column block: each copied line goes into the next line down, at the horizontal
// position the start has in its line, so that the block keeps its shape. Lines come from the
// layout; where the story (or the starting cell) runs out of lines, empty paragraphs are
// added for the rest.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// The places the lines of a block go to, from start down through `count` lines: the
// character nearest the start's x in each following line (row ends and merged cell
// continuations passed over). Fewer than count when the story or the starting cell ends.
std::vector<TDocPos> ColumnBlockTargets(TDoc& doc, const TDocPos& start, int32_t count);

// Pastes the source's paragraphs as a column block at the selection's start (or the caret);
// the selection is cleared. False when the source has nothing to paste.
bool PasteColumnBlock(TDoc& doc, TDoc& source, int32_t separators);
// The same for plain text: each line of the text goes in, as text typed there, at its place.
bool PasteColumnBlockText(TDoc& doc, StringView text);

}  // namespace qlx
