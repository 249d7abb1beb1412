// The favourites folder's dialogs. Favourites are links to the user's documents kept in the
// favourites folder and its subfolders. Add to Favorites chooses the subfolder a new favourite
// goes into; Organize Favorites shows the folder, adds documents to it and removes the links
// whose documents are gone.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx {

// Every folder of the favourites tree as a path relative to the favourites folder ("a/b"),
// the favourites folder itself as "", sorted. Links to folders are not entered.
std::vector<String> ListFavoriteSubfolders(const String& favoritesFolder);
// The rows of the Add to Favorites list: the favourites folder's own name, then each folder's
// last name indented by five blanks for each level below the favourites folder.
std::vector<std::string> FavoriteFolderRows(const std::vector<String>& subfolders, const String& favoritesFolder);
// Deletes the favourites whose documents no longer exist; the number deleted.
int32_t RemoveObsoleteFavorites(const String& favoritesFolder);

// Add to Favorites: true on OK, with the chosen subfolder in the general options.
bool ExecuteAddToFavoritesDialog();
// Organize Favorites (command 1270).
void ExecuteOrganizeFavorites();

}  // namespace qlx
