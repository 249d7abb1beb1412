/*
 * Tells from a file's mode bits, or separately from its first bytes, whether it looks runnable; a
 * failed lookup answers false.
 */
#include "platform/FileKinds.h"

#include "platform/Unicode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlx::platform {

bool HasExecutePermission(const String& path) {
  struct stat info{};
  if (stat(Utf16ToUtf8(path).c_str(), &info) != 0) return false;
  // One bit of the three suffices, whoever is asking, and folders can pass too.
  return (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool StartsLikeProgram(const String& path) {
  // Never blocks on a pipe or device: only regular files are read.
  const int descriptor = open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return false;
  struct stat info{};
  char head[4] = {};
  const bool regular = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
  const ssize_t count = regular ? read(descriptor, head, sizeof head) : 0;
  close(descriptor);
  // A two-byte file holding just "#!" passes; the ELF mark needs all four.
  if (count >= 2 && head[0] == '#' && head[1] == '!') return true;
  return count == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

}  // namespace qlx::platform
