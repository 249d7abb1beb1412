// What the document commands share: bringing the document's window up to date after a
// command changed the text, its formatting or the selection, and (from the engine) the
// paragraph format the commands and dialogs start from.
#pragma once

#include "engine/operations/formatting/InsertionFormat.h"

#include <functional>

namespace qlx {

class TDoc;

// Lays out what changed, places and shows the caret, repaints and refreshes the bars.
void RefreshFormAfterCommand(TDoc& doc);

// Copies what `select` selects to the clipboard, then gives the user's own selection and caret
// back without a repaint in between: the panels copy objects they list, not the selection.
void CopyWithSelectionKept(TDoc& doc, const std::function<void()>& select);

}  // namespace qlx
