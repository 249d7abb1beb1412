// What the user does with index entries: New index entry (the Mark Index Entry dialog on the
// selected text or the word at the caret, marking it or all its occurrences), and the Index
// panel's go to, edit and delete of the chosen entries, each change one undo step.
#pragma once

#include "platform/Types.h"

namespace qlx {

class TCommandManager;
class TDoc;

// The code New index entry starts the dialog from: the selection's first range when it lies
// in one paragraph (else nothing), or the word at the caret, trimmed, as an XE code.
String NewIndexEntryCode(TDoc& doc);

// Installs the index-entry commands in front of their range (start-up).
void InstallIndexEntryCommands(TCommandManager& manager);

}  // namespace qlx
