// The commands of the file and tools range that change the program's own setup rather than
// a document: adding the document to the favourites, the toolbar options (compact spacing,
// names, tooltip style, previews) and the Favorites menu root; Organize Favorites works
// through a dialog this version does not have and says so.
#pragma once

#include "ui/shell/commands/CommandManager.h"

namespace qlx {

void InstallFavoriteToolbarCommands(TCommandManager& manager);

}  // namespace qlx
