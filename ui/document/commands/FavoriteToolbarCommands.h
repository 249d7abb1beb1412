// The commands of the file and tools range that change the program's own setup rather than
// a document: adding the document to the favourites, the toolbar options (compact spacing,
// names, tooltip style, previews), the Favorites menu root and Organize Favorites.
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

void InstallFavoriteToolbarCommands(TCommandManager& manager);

}  // namespace qlx
