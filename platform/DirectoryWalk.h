// Listing and deleting folder trees. Walks never follow links: a link is reported (or
// deleted) as the link itself, so a link loop or a link to a folder outside the tree can
// neither trap a walk nor let a recursive delete reach beyond the tree.
#pragma once

#include "platform/Files.h"

#include <vector>

namespace qlx::platform {

enum class DotFiles { Include, Skip };

// What an entry is in itself: a link is a Link wherever it points. Other stands for pipes,
// sockets and devices, and for an entry that cannot be examined.
enum class EntryKind : uint8_t { File, Folder, Link, Other };

struct TDirEntry {
  String Name;
  EntryKind Kind = EntryKind::Other;
  uint64_t Size = 0;  // bytes of a regular file; 0 for everything else
  FileTime WriteTime = 0;
};

// The entries of one folder whose names match `mask` (see MatchesMask in Paths.h), sorted
// by name in code-unit order; never "." or "..". Empty when the folder cannot be read.
std::vector<TDirEntry> ListFolder(const String& folder, StringView mask = u"*", DotFiles dotFiles = DotFiles::Include);

enum class EmptyFolders { Omit, List };

// The full paths of the files below `folder` whose names match `mask`: in each folder its
// subfolders first (recursively, whatever their names), then its own matching files, each
// group in name order. With EmptyFolders::List, a subfolder (never `folder` itself) that
// has neither subfolders nor matching files is listed as well. Links to files count as
// files; links to folders are neither listed nor entered. Folders that cannot be read, and
// trees deeper than 256 levels, are left out.
std::vector<String> FindFilesRecursive(const String& folder, StringView mask, EmptyFolders emptyFolders,
                                       DotFiles dotFiles = DotFiles::Include);

// True when the folder has no entries, or does not exist.
bool IsFolderEmpty(const String& folder);

// Deletes `path` with everything below it. A link (at the top or anywhere inside) is
// removed, never followed. True when nothing is left; trees deeper than 512 levels are
// not deleted completely. The root folder, an empty path and a path that ends in "." or
// ".." are refused (false, nothing touched): they name no tree the caller can mean whole.
bool DeleteTree(const String& path);

}  // namespace qlx::platform
