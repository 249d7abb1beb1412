#include "platform/MappedFile.h"

#include "platform/FileHandle.h"
#include "platform/Unicode.h"
#include "platform/posix/FileErrors.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qlx::platform {

TMappedFile::~TMappedFile() { Close(); }

TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : Address(std::exchange(other.Address, nullptr)),
      Length(std::exchange(other.Length, 0)),
      Opened(std::exchange(other.Opened, false)) {}

TMappedFile& TMappedFile::operator=(TMappedFile&& other) noexcept {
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
  MapDescriptor(file.Fd, error, mapped.Address, mapped.Length, mapped.Opened);
  return mapped;
}

}  // namespace qlx::platform
