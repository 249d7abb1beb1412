// Folder contents and whole-tree operations for the program's folder features: listing
// without following links, copying a file with or without replacing, deleting a tree
// that never follows a link out of it, sizes, times, and the removable-media test.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <vector>

namespace qlx::platform {

enum class EntryKind : uint8_t { File, Folder, Link, Other };

struct TFolderEntry {
  String Name;
  EntryKind Kind = EntryKind::Other;
  uint64_t Size = 0;  // bytes of a file; 0 for everything else
};

// The entries of `folder` sorted by name, without "." and "..". A link is reported as a link,
// whatever it points to. nullopt when the folder cannot be read.
std::optional<std::vector<TFolderEntry>> ListFolderEntries(const String& folder);

// What became of one copy.
enum class CopyResult : uint8_t {
  Copied,
  Skipped,  // the target exists and replacing was not asked for
  Failed,
};

// Copies a file's bytes and permission bits to `target`. A link is copied as a link (its
// text, not what it points to). With `replace`, an existing target file or link is replaced
// in one rename, so that a failed copy leaves it as it was; without, an existing target is
// left alone and the result is Skipped.
CopyResult CopyFileOrLink(const String& source, const String& target, bool replace);

// Creates one folder level (the parent must exist). True when it exists afterwards.
bool CreateFolder(const String& path);
// Removes a folder only when it is empty.
bool RemoveEmptyFolder(const String& path);
// Deletes a file or link, or a folder with everything below it. Links inside the tree are
// removed themselves; what they point to is never touched. True when nothing is left.
bool DeletePath(const String& path);

// True when the file can be opened for reading now.
bool CanOpenForReading(const String& path);
// The size of a regular file (links followed); nullopt when there is none.
std::optional<uint64_t> RegularFileSize(const String& path);

// True when both paths name the same existing file or folder (same device and inode, links
// followed), however they are spelt.
bool IsSameFileOrFolder(const String& a, const String& b);

// The allocation unit of the file system holding `folder`, in bytes (4096 when unknown).
uint64_t FolderBlockSize(const String& folder);

// True when `path` lies on removable media: a mount below /media or /run/media, or a block
// device whose disk reports itself removable. Network and virtual file systems answer false.
bool IsPathOnRemovableMedia(const String& path);
// The mount point of the file system holding `path` ("" when unknown), so that callers can
// cache answers per mount as the program caches them per drive.
String MountPointOfPath(const String& path);

enum class FileTimeKind : uint8_t { LastWrite, Creation };
// The file's time as seconds since 1970-01-01 UTC (links followed); nullopt when there is
// no such file. A file system that keeps no creation time answers the last change instead.
std::optional<int64_t> FileTimeOf(const String& path, FileTimeKind kind);
// Seconds since 1970-01-01 UTC as a local date-time: days since 1899-12-30 with the time of
// day as the fraction.
double UnixTimeToLocalDateTime(int64_t seconds);

}  // namespace qlx::platform
