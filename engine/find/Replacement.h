// One replacement: the found part rewritten from the compiled replace pattern, segment by
// segment, so that text a back-reference keeps in place is not touched and keeps its
// formatting, text it moves keeps its formatting too, and only new text is typed with the
// match's common format; then the replace format is applied. Runs inside an open operation
// of the document and records its edits there.
#pragma once

#include "engine/model/document/DocPos.h"

namespace qlx {

class TDoc;
class TFindSession;
struct TPatternMatch;

// The replace pattern must be compiled; `match` is the match whose found part is `found`, as
// the search gave it (its groups are where that match's groups lie, whatever searched since).
// Returns the new text's range (from the found start to the caret); the caret stands at its
// end. The document's search fragment and find start follow the edit.
TDocRange ApplyReplacement(TFindSession& session, TDoc& doc, const TDocRange& found, const TPatternMatch& match);

// The character the document's text insertion understands for a replace-pattern code.
char16_t ReplacementCharacter(char16_t code);

// Moves a position for an edit that replaced `removed` by text now spanning `inserted`.
// Positions after the edit follow it; one at its end moves past the new text unless
// `stayBefore` (the end of a range that ends where the edit starts).
TDocPos ShiftForEdit(const TDocPos& pos, const TDocRange& removed, const TDocRange& inserted, bool stayBefore);

// The document's search fragment, its find start and the fragment's last range follow an edit
// that replaced `removed` by text now spanning `inserted`.
void FollowEditInSearchState(TDoc& doc, const TDocRange& removed, const TDocRange& inserted);

}  // namespace qlx
