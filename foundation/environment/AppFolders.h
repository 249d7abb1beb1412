// The program's own folders (common data, user data, the user folder for documents and
// settings, the spell-check folder), worked out once, created when missing and cached; and
// the folder operations the rest of the program uses: existence and emptiness tests,
// creating a whole path, recursive listing, copying, moving and deleting folder trees.
// Paths use "/"; a folder path handed out here ends with "/".
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

enum class TAppFolder : uint8_t {
  CommonData = 0,    // shared program data: $XDG_DATA_HOME/Quillora/Common/
  CommonHidden = 1,  // CommonData + "Hidden/"
  CommonPublic = 2,  // CommonData + "Public/"
  UserData = 3,      // $XDG_DATA_HOME/Quillora/ (holds "qlx.dat")
  UserFolder = 4,    // UserFolderPath when set and existing, else Documents + "/Quillora/"
  Spellcheck = 5,    // UserFolder + "Spellcheck/"
};

// The user folder chosen by the user (from the data file), as a path; empty: the default.
extern String UserFolderPath;

// The folder of that kind, ending in "/"; created (with its parents) on the first call and
// cached for the run. A portable copy keeps every kind except the spell-check folder in its
// own program folder.
String GetAppFolder(TAppFolder kind);
// Forgets the cached folders, so the next call works them out again (at exit, and after
// the environment they came from has changed).
void ClearAppFolderCache();

// Tests the folder without changing the current directory (links are followed).
bool FolderExists(const String& path);
// Creates the folder and every missing parent. True when it exists afterwards.
bool ForceFolders(const String& path);
// True when the folder holds no entry, or does not exist.
bool IsFolderEmpty(const String& path);

// The separator here is "/"; the names stay those the rest of the program calls.
void IncludeTrailingBackslash(String& path);
String ExcludeTrailingBackslash(const String& path);

// Splits a path into its names, from the front: "/a/b/" and "/a/b" both give "", "a", "b"
// (the empty first item is the root).
void SplitPath(const String& path, std::vector<String>& items);

// Appends the full paths of the files matching `mask` in `folder` and below: in each folder
// the subfolders first (recursively), then its own files. With `withEmptyFolders`, a
// subfolder (never the starting one) with neither subfolders nor matching files is listed
// itself. Masks and links are taken as platform::FindFilesRecursive takes them.
void FindFilesRecursive(const String& folder, StringView mask, std::vector<String>& list, bool withEmptyFolders);

// Removes each direct subfolder that is empty.
void RemoveEmptySubfolders(const String& folder);
// Deletes the folder with everything in it; links are removed, never followed. Failures
// are ignored.
void DeleteFolderTree(const String& folder);

// Moves the file or folder to the desktop's trash, from where the user can put it back.
// False when it could not be moved; it then stays where it was.
bool MoveToRecycleBin(const String& path);

// The desktop's folder dialog over the active window, showing `folder` first; on OK `folder`
// becomes the chosen folder with a trailing "/" and the result is true.
bool BrowseForFolder(StringView title, String& folder);

// Copies the tree below `source` into `target` (see the .cpp for the rules); with `move`,
// then deletes from the source exactly what was copied, so that nothing skipped is lost.
// False when the user cancelled, or when source and target are the same folder.
bool CopyFolderTree(const String& source, const String& target, bool overwrite, bool move);

// The allocation unit of the folder's file system, and the tree's size counted in whole
// units per file.
uint64_t GetClusterSize(const String& folder);
uint64_t GetFolderSizeOnDisk(const String& folder);

}  // namespace qlx
