// The find and replace commands: Find, Replace and the repeat commands with their hot keys,
// the find panel's options (whole words, exact match, wildcards, the choice of search tool),
// saved searches and batches, the format buttons of both format patterns, the browse-by-find
// step, and the search state's settings read at start and written at exit.
#pragma once

#include <cstdint>

namespace qlx {

class TCommandManager;

// Puts the find executors in front of the edit, paragraph, font and view areas (start-up,
// after the areas those commands used to fall to).
void InstallFindCommands(TCommandManager& manager);
// The search state from the loaded settings, and back before they are written.
void LoadFindSettings();
void StoreFindSettings();
// The find windows go before the main window does.
void FreeFindWindows();
// Browse next or previous by find: Find Next without messages in that direction; the Find
// window opens when there is nothing to look for yet.
void BrowseByFind(bool forward);

}  // namespace qlx
