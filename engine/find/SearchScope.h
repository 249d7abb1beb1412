// Where a search looks. A selection becomes the scope when it is more than a few words or
// spans paragraphs (and is not simply the text being searched for); otherwise the whole body
// and notes (or the header or footer being edited) is searched, less the text under
// collapsed headings. After the selection the user may go on with the rest of the document.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TFindSession;

// 0 the whole document, 1 the selection, 2 the rest after the selection (SearchMode).
uint8_t GetSelectionScope(TFindSession& session, TDoc& doc);
// Sets the document's search mode and fragment for a new search, moving the caret to the
// start of a selection that becomes the scope.
void PrepareSearchScope(TFindSession& session, TDoc& doc);
// Whether the selection may be offered as the scope: no range is a single character or a
// part of one word (a range over a whole word or more is fine).
bool SelectionCanBeScope(TDoc& doc);

// The range searched as the whole document: the body and notes, or the header or footer
// being edited.
TDocRange SearchRangeOf(TDoc& doc);
// The first and the last position of the document's search fragment.
TDocPos FirstSearchPosition(TDoc& doc);
TDocPos LastSearchPosition(TDoc& doc);
// Where a backward search starts to find what ends at `pos`: one character before it (the
// previous paragraph's mark at an offset 0; offset -1 before the first paragraph).
TDocPos PositionBefore(TDoc& doc, TDocPos pos);

}  // namespace qlx
