// How a save reaches a file without ever risking the user's copy: the bytes go into a new
// file beside the target, which is flushed and renamed over the target only when complete.
// Any failure (a full disk, a lost device, a cancelled retry) leaves the old file exactly
// as it was and leaves no new file behind; a file that existed before is never deleted.
// After a successful save, the owner of the document's kept-open file takes a handle on the
// saved file, already open and locked, so the file is never unlocked for a moment.
#pragma once

#include "platform/FileHandle.h"
#include "platform/ReplacementFile.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qlx {

// The side that keeps a document's file open for the document's lifetime (the document).
class IKeptOpenFileOwner {
 public:
  virtual ~IKeptOpenFileOwner() = default;
  // The handle kept open on the document's file, or null when none is kept (a new
  // document, a file on removable media).
  virtual const platform::TFileHandle* KeptOpenFile() const = 0;
  // The save has put the new file in place: `saved` is open for reading and writing and
  // locked. The owner drops its old handle (it names the replaced file, which has no name
  // any more) and keeps this one, or closes it when it keeps no files open.
  virtual void AdoptSavedFile(platform::TFileHandle saved) = 0;
};

// The plain owner: one handle, reopened on the saved file after every successful save.
class TKeptOpenFile : public IKeptOpenFileOwner {
 public:
  const platform::TFileHandle* KeptOpenFile() const override { return Handle.IsOpen() ? &Handle : nullptr; }
  void AdoptSavedFile(platform::TFileHandle saved) override;

  platform::TFileHandle Handle;
  // False for files on removable media: the saved file is closed instead of kept.
  bool KeepOpen = true;
};

// One save to a file. The bytes written through it land in the new file; Commit puts that
// file in the target's place, and destroying an uncommitted save deletes the new file.
class TSafeFileSave {
 public:
  // Starts a save to `target`. When the target exists and is not the owner's kept-open
  // file, it is locked for the duration of the save, so that a file another instance of
  // the program holds (InUse) or one we may not write (AccessDenied) is never replaced.
  // `keptOpen` is the document's kept-open file, or null.
  static std::optional<TSafeFileSave> Begin(const String& target, const platform::TFileHandle* keptOpen,
                                            platform::FileError* error = nullptr);
  // The same, asking "Cannot create file \"%s\"." with Retry and Cancel after each failure;
  // nullopt when the user cancels.
  static std::optional<TSafeFileSave> BeginWithRetry(const String& target, const platform::TFileHandle* keptOpen);

  TSafeFileSave(TSafeFileSave&&) noexcept = default;
  TSafeFileSave& operator=(TSafeFileSave&&) noexcept = default;
  ~TSafeFileSave() = default;

  // The name the user knows the file by, for messages.
  const String& Target() const { return TargetName; }
  // The new file, for writers that must write by name (it is locked by this save).
  const String& TemporaryPath() const { return Replacement.TemporaryPath(); }

  // Writes the bytes at `offset` of the new file. On failure asks "Error writing file
  // \"%s\"." with Retry and Cancel; Retry writes the whole block again. False when the user
  // cancelled: the save then fails and the old file stays as it was.
  bool WriteAt(uint64_t offset, std::string_view data);
  // Flushes the new file to the disk and renames it over the target, with the same Retry
  // and Cancel question on failure. On success the owner (when given) adopts the handle on
  // the saved file; without an owner the file is closed. False when cancelled.
  bool Commit(IKeptOpenFileOwner* owner);
  // Gives up: the new file is deleted, the target untouched. Also what destruction does.
  void Abandon() { Replacement.Abandon(); }

 private:
  TSafeFileSave(platform::TReplacementFile replacement, platform::TFileHandle guard, String targetName);

  bool TryWriteAt(uint64_t offset, std::string_view data);
  bool TryCommit(platform::FileError& error);

  platform::TReplacementFile Replacement;
  // The lock on an existing target that is not the document's own kept-open file.
  platform::TFileHandle Guard;
  String TargetName;
};

// The program's own texts of the save path.
inline constexpr const char* kErrorWritingFile = "Error writing file \"%s\".";
inline constexpr const char* kCannotCreateFile = "Cannot create file \"%s\".";
// One of those texts for the file, then the system's reason on a line of its own ("\r"),
// when there is one.
std::string MessageWithReason(const char* format, const String& name, const String& reason);

}  // namespace qlx
