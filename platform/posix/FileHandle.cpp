#include "platform/FileHandle.h"

#include "platform/Unicode.h"
#include "platform/posix/FileErrors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <new>
#include <utility>

namespace qlx::platform {

namespace {

using posix::SetError;

// A whole-file OFD lock request. OFD locks belong to the open file description, so two
// opens conflict even inside one process, and closing another descriptor of the same file
// never drops them (unlike classic POSIX record locks).
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

enum class LockResult { Taken, Conflict, Unsupported, Failed };

LockResult TryLock(int fd, short type) {
  struct flock lock = WholeFile(type);
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return LockResult::Taken;
  if (errno == EAGAIN || errno == EACCES) return LockResult::Conflict;
  // Some file systems (a few FUSE ones) keep no locks: opening matters more than locking.
  if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return LockResult::Unsupported;
  return LockResult::Failed;
}

// True when another open holds a lock that a writer would conflict with.
bool WriterWouldConflict(int fd) {
  struct flock probe = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

}  // namespace

TFileHandle::TFileHandle(int fd, FileAccess access, bool locked, String path)
    : Fd(fd), Mode(access), Locked(locked), OpenedPath(std::move(path)) {}

TFileHandle::~TFileHandle() { Close(); }

TFileHandle::TFileHandle(TFileHandle&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)),
      Mode(other.Mode),
      Locked(std::exchange(other.Locked, false)),
      OpenedPath(std::move(other.OpenedPath)) {}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    Fd = std::exchange(other.Fd, -1);
    Mode = other.Mode;
    Locked = std::exchange(other.Locked, false);
    OpenedPath = std::move(other.OpenedPath);
  }
  return *this;
}

void TFileHandle::Close() {
  if (Fd >= 0) ::close(Fd);  // closing the last descriptor of the description drops the lock
  Fd = -1;
  Locked = false;
}

TFileHandle TFileHandle::Open(const String& path, FileAccess access, FileShare share, FileCreation creation,
                              FileError* error) {
  // O_NONBLOCK only for the open itself: a named pipe in a document's place must not hang
  // the program; it is refused below as not a regular file.
  int flags = (access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (creation == FileCreation::OpenOrCreate) flags |= O_CREAT;
  const int fd = ::open(Utf16ToUtf8(path).c_str(), flags, 0666);
  if (fd < 0) {
    SetError(error, posix::FileErrorFromErrno(errno));
    return {};
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    SetError(error, FileError::Other);
    return {};
  }
  bool locked = false;
  if (share == FileShare::DenyWriters) {
    // A write lock needs a writable descriptor; a read-only holder still keeps writers out
    // with a read lock, while other readers may share it.
    switch (TryLock(fd, access == FileAccess::ReadWrite ? F_WRLCK : F_RDLCK)) {
      case LockResult::Taken: locked = true; break;
      case LockResult::Unsupported: break;
      case LockResult::Conflict:
        ::close(fd);
        SetError(error, FileError::InUse);
        return {};
      case LockResult::Failed:
        ::close(fd);
        SetError(error, FileError::Other);
        return {};
    }
  } else if (access == FileAccess::ReadWrite && WriterWouldConflict(fd)) {
    ::close(fd);
    SetError(error, FileError::InUse);
    return {};
  }
  SetError(error, FileError::None);
  return TFileHandle(fd, access, locked, path);
}

bool TFileHandle::ReopenReadOnly(FileError* error) {
  if (!IsOpen()) {
    SetError(error, FileError::Other);
    return false;
  }
  if (Mode == FileAccess::Read) {
    SetError(error, FileError::None);
    return true;
  }
  // Through /proc the same file opens again whatever became of its name.
  const std::string self = "/proc/self/fd/" + std::to_string(Fd);
  int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    SetError(error, posix::FileErrorFromErrno(errno));
    return false;
  }
  if (Locked) {
    // Our own write lock would block the new read lock: weaken it first (a conversion on
    // the same description never leaves the file unlocked), then lock the new descriptor.
    struct flock weaker = WholeFile(F_RDLCK);
    if (::fcntl(Fd, F_OFD_SETLK, &weaker) != 0 || TryLock(fd, F_RDLCK) != LockResult::Taken) {
      struct flock back = WholeFile(F_WRLCK);
      ::fcntl(Fd, F_OFD_SETLK, &back);
      ::close(fd);
      SetError(error, FileError::Other);
      return false;
    }
  }
  ::close(Fd);
  Fd = fd;
  Mode = FileAccess::Read;
  SetError(error, FileError::None);
  return true;
}

std::optional<uint64_t> TFileHandle::Size() const {
  struct stat info {};
  if (Fd < 0 || ::fstat(Fd, &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

std::optional<size_t> TFileHandle::ReadAt(uint64_t offset, void* buffer, size_t count) const {
  if (Fd < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  size_t done = 0;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    const uint64_t position = offset + done;
    if (position > static_cast<uint64_t>(INT64_MAX)) break;
    const ssize_t n = ::pread(Fd, bytes + done, count - done, static_cast<off_t>(position));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool TFileHandle::ReadExactlyAt(uint64_t offset, void* buffer, size_t count) const {
  const std::optional<size_t> read = ReadAt(offset, buffer, count);
  return read && *read == count;
}

std::optional<Bytes> TFileHandle::ReadAll() const {
  const std::optional<uint64_t> size = Size();
  if (!size || *size > Bytes().max_size()) return std::nullopt;
  Bytes data;
  try {
    data.assign(static_cast<size_t>(*size), '\0');
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  const std::optional<size_t> read = ReadAt(0, data.data(), data.size());
  if (!read) return std::nullopt;
  data.resize(*read);  // the file may have shrunk since
  return data;
}

bool TFileHandle::WriteAt(uint64_t offset, std::string_view data) {
  if (Fd < 0 || Mode != FileAccess::ReadWrite) return false;
  size_t done = 0;
  while (done < data.size()) {
    const uint64_t position = offset + done;
    if (position > static_cast<uint64_t>(INT64_MAX)) return false;
    const ssize_t n = ::pwrite(Fd, data.data() + done, data.size() - done, static_cast<off_t>(position));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool TFileHandle::Resize(uint64_t size) {
  if (Fd < 0 || Mode != FileAccess::ReadWrite || size > static_cast<uint64_t>(INT64_MAX)) return false;
  return ::ftruncate(Fd, static_cast<off_t>(size)) == 0;
}

bool TFileHandle::Flush() { return Fd >= 0 && ::fsync(Fd) == 0; }

bool TFileHandle::RenameOver(const String& path, FileError* error) {
  if (Fd < 0 || OpenedPath.empty()) {
    SetError(error, FileError::Other);
    return false;
  }
  const std::string target = Utf16ToUtf8(path);
  if (::rename(Utf16ToUtf8(OpenedPath).c_str(), target.c_str()) != 0) {
    SetError(error, posix::FileErrorFromErrno(errno));
    return false;
  }
  OpenedPath = path;
  // The new name is durable only once its folder is flushed too.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  SetError(error, FileError::None);
  return true;
}

}  // namespace qlx::platform
