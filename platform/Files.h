// Task-level file operations on the Linux file system, for the layers above: whole-file
// reads and atomic replacement, copies and moves, times and attributes, free space and the
// removable-media test. Paths are UTF-16 inside the program and become UTF-8 only here.
// Every call reports failure by its result, never by an exception. Kept-open files are in
// FileHandle.h, directory walks in DirectoryWalk.h, memory maps in MappedFile.h.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <string_view>
#include <vector>

namespace qlx::platform {

enum class FileError {
  None,
  NotFound,
  AccessDenied,
  InUse,        // another instance of the program holds the file's lock
  NoSpace,
  Other,
  AlreadyExists,  // the target of a copy, move or creation exists and must not be replaced
};

// The system's own words for why a file call failed ("No space left on device", "Read-only
// file system"), for messages that tell the user more than that it failed. Clear before the
// call, and ask at once after it fails: any later call may leave words of its own.
void ClearSystemError();
// Empty when the calls since the last clearing left no error.
String SystemErrorText();
// The system's words for an error known only by its kind (a disk-full stand-in, an error a
// call returned after others ran); empty for kinds that have none (a file our lock holds).
String FileErrorText(FileError error);

// Reads the whole file. nullopt when it cannot be opened or read; `error` says why.
std::optional<Bytes> ReadWholeFile(const String& path, FileError* error = nullptr);

// Creates or replaces `path` with `data`: written to a temporary file beside the target,
// flushed, then renamed over it, so that the old file survives any failure. A link at
// `path` is followed, so the file it names is the one replaced. Keeps the old file's mode.
bool ReplaceFileAtomically(const String& path, std::string_view data, FileError* error = nullptr);
// The same for a file only its owner may read (mode 0600, whatever the old file's mode was).
bool ReplacePrivateFileAtomically(const String& path, std::string_view data, FileError* error = nullptr);

bool FileExists(const String& path);       // a regular file (links followed)
bool DirectoryExists(const String& path);  // never changes the current directory
// Creates the folder and any missing parents. True when the folder exists afterwards.
bool CreateDirectories(const String& path);
// Removes a folder only when it is empty.
bool RemoveEmptyDirectory(const String& path);
bool DeleteFileAt(const String& path);
// Makes `linkPath` a symbolic link naming `target`. An older link there is replaced; any other
// file there is left alone and the call fails.
bool CreateSymbolicLink(const String& target, const String& linkPath);

// True when the file can be opened for reading now. Never waits, even for a named pipe.
bool CanOpenForReading(const String& path);
// True when both paths name the same existing file or folder (same device and inode, links
// followed), however they are spelt.
bool IsSameFileOrFolder(const String& a, const String& b);

// What to do when the target of a copy or move exists.
enum class ExistingTarget { Keep, Replace };

enum class LinkRule { Follow, DontFollow };

// Copies a regular file with its permission bits and write time. With Keep, an existing
// target (or a link in its place) is left alone and the call fails with AlreadyExists; with
// Replace, the new copy is written beside the target and renamed over it, so the old
// target survives any failure. A failed copy leaves no partial file.
// Links: with Follow, a link at the source is read through and a link at the target is
// replaced by writing the file it names. With DontFollow (for copying trees), a link at the
// source is copied as a link (its text, not what it names) and a link at the target is
// itself replaced, so that nothing outside the target's folder is written.
bool CopyFileTo(const String& source, const String& target, ExistingTarget existing,
                FileError* error = nullptr, LinkRule links = LinkRule::Follow);

// Renames or moves a file or folder. Across file systems a file is copied and the source
// deleted only after the copy succeeded; a folder cannot be moved across them.
bool MoveFileTo(const String& source, const String& target, ExistingTarget existing,
                FileError* error = nullptr);

// File times: nanoseconds since 1970-01-01 00:00 UTC.
using FileTime = int64_t;

FileTime CurrentFileTime();

// What the program asks about a file or folder. Read-only means "not writable by its
// owner"; hidden means the name starts with a dot. The creation time is the birth time
// where the file system keeps one, else the write time.
struct TFileInfo {
  bool IsDirectory = false;
  bool IsLink = false;  // only with LinkRule::DontFollow
  bool ReadOnly = false;
  bool Hidden = false;
  uint64_t Size = 0;
  FileTime WriteTime = 0;
  FileTime CreationTime = 0;
};

std::optional<TFileInfo> GetFileInfo(const String& path, LinkRule links = LinkRule::Follow);
std::optional<uint64_t> FileSizeOf(const String& path);
bool SetFileWriteTime(const String& path, FileTime time);

// Read-only is the owner's write permission; making a file writable gives it back.
bool SetReadOnly(const String& path, bool readOnly);
bool MakeWritable(const String& path);
// Gives `to` the access mode (read, write, run for owner, group, others) that `from` has.
bool CopyFileMode(const String& from, const String& to);

// DOS date and time as zip archives store them: date in the high word (years from 1980,
// month, day), time in the low word (hours, minutes, seconds / 2), in local time. Times
// before 1980 give 1980-01-01 00:00, times after 2107 the last representable second.
uint32_t FileTimeToDosDateTime(FileTime time);
FileTime DosDateTimeToFileTime(uint32_t dosDateTime);

// The file system that holds `path`: space the user may still fill, its size and its
// allocation unit (the Linux form of the cluster size).
struct TVolumeSpace {
  uint64_t FreeBytes = 0;
  uint64_t TotalBytes = 0;
  uint64_t BlockSize = 0;
};
std::optional<TVolumeSpace> GetVolumeSpace(const String& path);

// True when `path` lies on removable media: mounted below /media or /run/media, or on a
// block device that says it is removable or hangs on a USB bus. The path need not exist.
bool IsOnRemovableMedia(const String& path);
// The mount points of the removable media mounted now (the Linux form of the removable drives).
std::vector<String> RemovableMountPoints();

}  // namespace qlx::platform
