// A file kept open for the life of a document, with the lock that tells other instances of
// the program that it is in use. "Deny writers" is an advisory lock on the open file
// description (an OFD lock): every instance of the program honours it, other programs are
// not stopped by it.
#pragma once

#include "platform/Files.h"

#include <optional>
#include <string_view>

namespace qlx::platform {

enum class FileAccess { Read, ReadWrite };

enum class FileShare {
  DenyNone,     // no lock; a writer still refuses to open a file another instance holds
  DenyWriters,  // a write lock (a read lock for a read-only handle): writers see InUse
};

enum class FileCreation { OpenExisting, OpenOrCreate };

class TFileHandle {
 public:
  TFileHandle() = default;
  ~TFileHandle();
  TFileHandle(TFileHandle&& other) noexcept;
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  // Opens `path` (a regular file). Fails with InUse when another open of the program holds
  // a conflicting lock, AccessDenied when the permissions forbid the access, NotFound when
  // it is missing. The lock is taken before the call returns, never later.
  static TFileHandle Open(const String& path, FileAccess access, FileShare share,
                          FileCreation creation = FileCreation::OpenExisting, FileError* error = nullptr);

  bool IsOpen() const { return Fd >= 0; }
  bool IsLocked() const { return Locked; }
  FileAccess Access() const { return Mode; }
  const String& Path() const { return OpenedPath; }
  void Close();

  // Turns the handle into a read-only one on the same file (even if it was renamed
  // meanwhile); a write lock becomes a read lock with no moment without a lock.
  bool ReopenReadOnly(FileError* error = nullptr);

  std::optional<uint64_t> Size() const;
  // Reads up to `count` bytes at `offset`: the number read, fewer at the end of the file.
  std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t count) const;
  // True only when all `count` bytes were there.
  bool ReadExactlyAt(uint64_t offset, void* buffer, size_t count) const;
  std::optional<Bytes> ReadAll() const;

  bool WriteAt(uint64_t offset, std::string_view data);
  bool Resize(uint64_t size);
  bool Flush();  // to the disk, not only to the kernel

  // Renames the open file to `path`, replacing what is there, and makes the rename durable.
  // The descriptor and its lock stay as they are; Path() becomes `path`.
  bool RenameOver(const String& path, FileError* error = nullptr);

 private:
  TFileHandle(int fd, FileAccess access, bool locked, String path);
  friend class TMappedFile;  // maps the open file by its descriptor

  int Fd = -1;
  FileAccess Mode = FileAccess::Read;
  bool Locked = false;
  String OpenedPath;
};

}  // namespace qlx::platform
