// Duplicate Selection: the selection's copy goes right after it, as one undo step. A copy of
// whole paragraphs that end a story (or stand just before a table) gets a paragraph of its
// own to go into.
#pragma once

namespace qlx {

class TDoc;

void DuplicateSelection(TDoc& doc);

}  // namespace qlx
