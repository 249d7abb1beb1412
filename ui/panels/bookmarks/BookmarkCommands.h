// What the user does with bookmarks by name: New bookmark, and the Bookmarks panel's go to,
// rename (with the offer to carry the links to the old name over), delete and link the
// selection. Links that a rename or delete leaves leading nowhere are offered for selection,
// all at once. The name checks every bookmark name editor shares live here too.
#pragma once

#include "platform/Types.h"

namespace qlx {

class TCommandManager;

// True (after telling the user) when the name is one the program keeps for itself.
bool IsReservedBookmarkName(StringView name);
// The checks of a typed name before its duplicates are looked for: not blank, not reserved,
// only the characters the rules allow. False after telling the user why.
bool BookmarkNameFollowsRules(const String& name);

// Installs the bookmark commands in front of their range (start-up).
void InstallBookmarkCommands(TCommandManager& manager);

}  // namespace qlx
