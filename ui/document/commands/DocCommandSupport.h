// What the document commands share: bringing the document's window up to date after a
// command changed the text, its formatting or the selection.
#pragma once

namespace qlx {

class TDoc;

// Lays out what changed, places and shows the caret, repaints and refreshes the bars.
void RefreshFormAfterCommand(TDoc& doc);

}  // namespace qlx
