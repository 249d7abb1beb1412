// The commands that act on the range objects at the selection: hyperlinks (open, history
// forward, select, copy, delete), the table of contents (update, update page numbers,
// select, copy, delete), fields (update, select, copy, convert to text, delete), notes
// (convert, delete, select references or texts, go to), indexes (select, copy, delete, the
// order of the entry list) and locking the selection.
#pragma once

#include "ui/shell/CommandManager.h"

namespace qlx {

// Whether the index-entry list is sorted alphabetically (else by location).
bool& SortIndexEntriesByName();

void InstallRangeObjectCommands(TCommandManager& manager);

}  // namespace qlx
