/*
 * Gives read-only views of files through memory mappings, made from a path or from an open handle,
 * and can share one mapping among callers asking for the same unchanged file. A TMappedFile owns
 * its mapping and unmaps it when closed, destroyed or assigned over. An empty file counts as
 * opened, with a null address and length zero, which sets it apart from a failure.
 */
#include "platform/MappedFile.h"

#include "platform/FileHandle.h"
#include "platform/Unicode.h"
#include "platform/posix/FileErrors.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qlx::platform {

TMappedFile::~TMappedFile() { Close(); }

// The source is left empty, so its destructor does not unmap what this object now owns.
TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : Address(std::exchange(other.Address, nullptr)),
      Length(std::exchange(other.Length, 0)),
      Opened(std::exchange(other.Opened, false)) {}

TMappedFile& TMappedFile::operator=(TMappedFile&& other) noexcept {
  // Without this test, assigning an object to itself would unmap the view and lose it.
  if (this != &other) {
    Close();
    Address = std::exchange(other.Address, nullptr);
    Length = std::exchange(other.Length, 0);
    Opened = std::exchange(other.Opened, false);
  }
  return *this;
}

void TMappedFile::Close() {
  if (Address) ::munmap(Address, Length);
  Address = nullptr;
  Length = 0;
  Opened = false;
}

namespace {

// Maps the regular file open on `fd`; the caller keeps or closes the descriptor.
void MapDescriptor(int fd, FileError* error, void*& address, size_t& length, bool& opened) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > SIZE_MAX) {
    posix::SetError(error, FileError::Other);
    return;
  }
  length = static_cast<size_t>(info.st_size);
  // mmap refuses a length of zero, so an empty file skips it and is only marked as opened.
  if (length > 0) {
    // A private mapping: the view never changes through our own writes, and the mapping
    // keeps the file's data reachable after the descriptor is closed.
    void* at = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
      length = 0;
      posix::SetError(error, posix::FileErrorFromErrno(errno));
      return;
    }
    address = at;
  }
  opened = true;
  posix::SetError(error, FileError::None);
}

}  // namespace

TMappedFile TMappedFile::Open(const String& path, FileError* error) {
  TMappedFile mapped;
  // O_NONBLOCK keeps a pipe at this path from blocking the open; MapDescriptor then refuses it as
  // not a regular file.
  const int fd = ::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    posix::SetError(error, posix::FileErrorFromErrno(errno));
    return mapped;
  }
  MapDescriptor(fd, error, mapped.Address, mapped.Length, mapped.Opened);
  ::close(fd);
  return mapped;
}

TMappedFile TMappedFile::Map(const TFileHandle& file, FileError* error) {
  TMappedFile mapped;
  if (!file.IsOpen()) {
    posix::SetError(error, FileError::Other);
    return mapped;
  }
  // The descriptor still belongs to the handle and stays open.
  MapDescriptor(file.Fd, error, mapped.Address, mapped.Length, mapped.Opened);
  return mapped;
}

namespace {

// What tells a file on disk from the one mapped earlier under the same path.
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  int64_t ModifiedNs = 0;
  bool operator==(const TFileIdentity&) const = default;
};

TFileIdentity IdentityOf(const struct stat& info) {
  // Seconds are widened before multiplying: 5 s and 7 ns give 5000000007.
  return {info.st_dev, info.st_ino, info.st_size, int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

struct TSharedMapping {
  // Weak, so the table does not keep a file mapped after its last user has let go.
  std::weak_ptr<const TMappedFile> File;
  TFileIdentity Identity;
};

}  // namespace

// Returns null for an empty file as well as for one that cannot be opened or mapped.
std::shared_ptr<const TMappedFile> TMappedFile::Shared(const String& path) {
  static std::mutex guard;
  // Never destroyed, so calls made while static objects are being torn down still find the table.
  static auto* mappings = new std::map<String, TSharedMapping>;
  const int fd = ::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  // The identity comes from the descriptor that is mapped below, not from a second look at the
  // path, which might name another file by then.
  const bool known = ::fstat(fd, &info) == 0;
  // Held through lookup, mapping and insertion, so two threads asking for the same file at once
  // get one mapping.
  const std::lock_guard<std::mutex> lock(guard);
  if (known) {
    if (auto found = mappings->find(path); found != mappings->end() && found->second.Identity == IdentityOf(info))
      if (std::shared_ptr<const TMappedFile> file = found->second.File.lock()) {
        ::close(fd);
        return file;
      }
  }
  auto file = std::make_shared<TMappedFile>();
  MapDescriptor(fd, nullptr, file->Address, file->Length, file->Opened);
  ::close(fd);
  if (!file->Opened || file->Length == 0 || !known) return nullptr;
  // Entries whose users are gone are dropped before each insertion. A changed file replaces its
  // path's entry, while holders of the earlier mapping keep theirs.
  std::erase_if(*mappings, [](const auto& entry) { return entry.second.File.expired(); });
  (*mappings)[path] = {file, IdentityOf(info)};
  return file;
}

}  // namespace qlx::platform
