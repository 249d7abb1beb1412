/*
 * Reads a whole regular file into memory, up to a limit set by the caller, and gives the reason
 * for a failure through an optional pointer. Type and size are checked by path before opening; the
 * type is checked again on the descriptor and the limit while reading, since the file can change
 * in between.
 */
#include "platform/LinkedFiles.h"

#include "platform/Unicode.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlx::platform {

namespace {

void Report(TLinkedFileError* error, TLinkedFileError value) {
  if (error) *error = value;
}

}  // namespace

std::optional<Bytes> ReadLinkedFile(const String& path, uint64_t maxBytes, TLinkedFileError* error) {
  const std::string native = Utf16ToUtf8(path);
  // A null inside the path would end it early for the system calls: "a\0b" would open "a".
  if (native.empty() || native.find('\0') != std::string::npos) {
    Report(error, TLinkedFileError::NotFound);
    return std::nullopt;
  }
  struct stat before {};
  if (::stat(native.c_str(), &before) != 0) {
    Report(error, TLinkedFileError::NotFound);
    return std::nullopt;
  }
  // Opening a device or a pipe can block or have effects of its own: never open one.
  if (!S_ISREG(before.st_mode)) {
    Report(error, TLinkedFileError::NotRegularFile);
    return std::nullopt;
  }
  // A file of exactly maxBytes is accepted.
  if (static_cast<uint64_t>(before.st_size) > maxBytes) {
    Report(error, TLinkedFileError::TooLarge);
    return std::nullopt;
  }
  // Should a pipe have taken the path's place since the check, O_NONBLOCK keeps open from waiting
  // for a writer.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    Report(error, errno == ENOENT ? TLinkedFileError::NotFound : TLinkedFileError::Unreadable);
    return std::nullopt;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    Report(error, TLinkedFileError::NotRegularFile);
    return std::nullopt;
  }
  Bytes data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      Report(error, TLinkedFileError::Unreadable);
      return std::nullopt;
    }
    if (n == 0) break;
    // Files that report no size (or grow while read) are bounded here as well.
    if (data.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      Report(error, TLinkedFileError::TooLarge);
      return std::nullopt;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  Report(error, TLinkedFileError::None);
  return data;
}

}  // namespace qlx::platform
