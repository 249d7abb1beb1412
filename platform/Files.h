// Task-level file operations on the Linux file system, for the layers above.
// Paths are UTF-16 inside the program and become UTF-8 only here. Every call reports
// failure by its result, never by an exception.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <string_view>

namespace qlx::platform {

enum class FileError {
  None,
  NotFound,
  AccessDenied,
  InUse,        // another instance of the program holds the file's lock
  NoSpace,
  Other,
};

// Reads the whole file. nullopt when it cannot be opened or read; `error` says why.
std::optional<Bytes> ReadWholeFile(const String& path, FileError* error = nullptr);

// Creates or replaces `path` with `data`: written to a temporary file beside the target,
// flushed, then renamed over it, so that the old file survives any failure. A link at
// `path` is followed, so the file it names is the one replaced. Keeps the old file's mode.
bool ReplaceFileAtomically(const String& path, std::string_view data, FileError* error = nullptr);

bool FileExists(const String& path);       // a regular file (links followed)
bool DirectoryExists(const String& path);  // never changes the current directory
// Creates the folder and any missing parents. True when the folder exists afterwards.
bool CreateDirectories(const String& path);
bool DeleteFileAt(const String& path);

}  // namespace qlx::platform
