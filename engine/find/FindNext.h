// Find Next: the next occurrence in the search direction becomes the selection. At the end of
// the search fragment the user is asked whether to go on at the other end (or, after a
// selection was searched, with the rest of the document); when nothing is found the
// selection and caret come back and the user is told.
#pragma once

#include "platform/Types.h"

namespace qlx {

class TDoc;
class TFindSession;

// True when an occurrence was found and selected.
bool FindNext(TFindSession& session, TDoc& doc);

// Asked at the end of the search fragment; on Yes the scope moves on (selection to the rest
// of the document, the rest to the whole document) and the caret to the other end.
bool AskToContinue(TFindSession& session, TDoc& doc);

// The caret back where the current round of searching began, inside the searched range.
void RestoreCaretInRange(TDoc& doc);

// "No (other) instance of the search item could be found."
String NothingFoundMessage();

}  // namespace qlx
