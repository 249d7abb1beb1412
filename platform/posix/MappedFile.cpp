#include "platform/MappedFile.h"

#include "platform/Unicode.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlx::platform {

std::unique_ptr<TMappedFile> TMappedFile::Open(const String& path) {
  const int fd = ::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  if (size == 0) {
    ::close(fd);
    return std::unique_ptr<TMappedFile>(new TMappedFile(nullptr, 0));
  }
  void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // The mapping keeps the file alive; the descriptor is no longer needed.
  ::close(fd);
  if (address == MAP_FAILED) return nullptr;
  return std::unique_ptr<TMappedFile>(new TMappedFile(address, size));
}

TMappedFile::~TMappedFile() {
  if (Address_) ::munmap(Address_, Size_);
}

}  // namespace qlx::platform
