// The reference commands that need no dialog: stepping between bookmarks, back through the
// followed links, deactivating hyperlinks or showing their addresses, deactivating tables of
// contents, updating fields, inserting footnotes and endnotes and locking the selection. The
// bookmark, hyperlink, contents, field, note, index, address and clip commands that work
// through a dialog or side panel not in this version are refused with that reason.
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

void InstallReferenceCommands(TCommandManager& manager);

}  // namespace qlx
