// Menus as a view of the command manager: binding gives every item a click handler that runs
// its command and puts the hot key into its caption; updating, just before a menu shows, sets
// every item's enabled, checked, visible and default state and the captions that follow the
// document; the favourites, recent documents and open windows are listed between placeholder
// items when their sources changed; access keys that clash are repaired.
#pragma once

#include "foundation/interface/MenuResources.h"
#include "platform/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace qlx {

// Placeholders (hidden, never run) that mark where the three lists stand.
namespace MenuPlaceholder {
inline constexpr int32_t FavoritesStart = 1250, FavoritesEnd = 1251;
inline constexpr int32_t RecentStart = 1300, RecentEnd = 1301;
inline constexpr int32_t WindowsStart = 90300, WindowsEnd = 90301;
}  // namespace MenuPlaceholder

// Bits of the command unit's flag word that say a list must be built again.
namespace CommandFlag {
inline constexpr uint32_t ClipboardChanged = 0x1;
inline constexpr uint32_t FavoritesChanged = 0x20;
inline constexpr uint32_t RecentChanged = 0x40;
inline constexpr uint32_t WindowsChanged = 0x80;
inline constexpr uint32_t FromPopupMenu = 0x100;
}  // namespace CommandFlag
// The program-wide flag word; all list bits start set so the first refresh builds every list.
uint32_t& CommandUnitFlags();

void BindMenu(TMenuNode* menu);
void UpdateMenu(TMenuNode& menu);
// The click handler binding installs: runs the item's command through the command manager.
void MenuItemClick(TMenuNode& item);

// The upper-cased character after the first single "&"; 0 when there is none.
char32_t GetAccessKey(const std::string& caption);
// Gives the item another access key when an item of its level already uses its key.
void FixAccessKey(TMenuNode& item);

// Where the lists come from; the main window installs the windows source.
struct TOpenWindowEntry {
  String Caption;
  bool Active = false;
};
struct TMenuListSources {
  std::function<std::vector<String>()> Favorites;     // full paths below the favourites folder
  String FavoritesFolder;                             // ending in "/"
  std::function<std::vector<String>()> RecentDocuments;
  std::function<std::vector<TOpenWindowEntry>()> OpenWindows;
  std::function<void(const String&)> OpenFile;        // opening a favourite or recent document
  std::function<bool()> FullPaths;                   // whether files show with their folders
  // View Side by Side's caption as the open documents make it (SideBySideMenuCaption); the
  // start-up installs it; without it no pair is shown and no document is open.
  std::function<std::string()> SideBySideCaption;
};
TMenuListSources& MenuListSources();
// Whether the lists of files show them with their folders (the option the sources give).
bool FullPathsShown();

void RebuildFavoritesMenu(TMenuNode& mainMenu);
void RebuildRecentDocumentsMenu(TMenuNode& mainMenu);
void RebuildWindowMenu(TMenuNode& mainMenu);

// The caption menus show for a file: "&" doubled so it is no access key.
std::string MenuSafeCaption(const String& text);
// The caption of entry `index` of a list of recent files: its file name, or its path when the
// lists show folders or another entry has the same name.
std::string FileListEntryCaption(const std::vector<String>& entries, std::size_t index);

// View Side by Side's caption (without its hot key): it ends the pair while two documents are
// shown side by side; with exactly two open it names the other one; else the user chooses.
std::string SideBySideMenuCaption(bool sideBySideOn, std::size_t openDocuments, const String& otherFileName);

}  // namespace qlx
