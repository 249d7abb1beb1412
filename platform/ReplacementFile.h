// A new version of a file, written beside it and put in its place only when complete: the
// way every document save reaches the disk, so that a failure at any byte leaves the old
// file exactly as it was. The new file is open and locked from its creation on, and the
// handle survives the rename, so the saved file is never unlocked for a moment.
#pragma once

#include "platform/FileHandle.h"

#include <optional>

namespace qlx::platform {

class TReplacementFile {
 public:
  // Creates an empty file with a unique hidden name in the folder of the file `target`
  // names (links followed, so a linked document stays linked), open for reading and
  // writing and write-locked, with the permission bits of the existing file (0644 for a
  // new one). nullopt when the folder does not let us create it; `error` says why.
  static std::optional<TReplacementFile> Create(const String& target, FileError* error = nullptr);

  TReplacementFile(TReplacementFile&& other) noexcept;
  TReplacementFile& operator=(TReplacementFile&& other) noexcept;
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;
  // Abandons the new file unless it was committed.
  ~TReplacementFile();

  // The new file while it is written; after Commit, the file at the target.
  TFileHandle& Handle() { return File; }
  const String& TemporaryPath() const { return TempPath; }
  // The path the new file replaces: the target with its links resolved.
  const String& FinalPath() const { return Target; }
  bool IsCommitted() const { return Committed; }

  // Makes the written bytes durable, renames the new file over the target and makes the
  // rename durable. On failure the target is untouched and the new file still exists, so
  // the caller may retry or abandon.
  bool Commit(FileError* error = nullptr);
  // Closes and deletes the new file; the target is untouched. Does nothing after Commit.
  void Abandon();
  // Hands over the handle on the committed file (open for reading and writing, locked).
  TFileHandle TakeHandle();

  // Deletes the new files that a writer which died before it committed or abandoned them
  // left beside `target`. Only for a target whose every writer is known to have ended (a
  // file of our own, written by a copy of the program that is gone).
  static void RemoveLeftoversBeside(const String& target);

 private:
  TReplacementFile(TFileHandle file, String tempPath, String target);

  TFileHandle File;
  String TempPath;
  String Target;
  bool Committed = false;
};

}  // namespace qlx::platform
