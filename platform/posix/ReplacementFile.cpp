#include "platform/ReplacementFile.h"

#include "platform/Unicode.h"
#include "platform/posix/FileErrors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qlx::platform {

namespace {

using posix::SetError;

// The file a save really replaces: a linked document keeps its link, and the new version
// must be made in the folder of the file the link names, or the rename could not replace it.
std::string ResolveTarget(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  return path;  // a new file: its folder decides, and a missing folder fails below
}

// Hidden and named after the target, so that a leftover after a crash shows what it was for.
std::string TempPatternBeside(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  return folder + "/.~Qor" + base + ".XXXXXX";
}

}  // namespace

TReplacementFile::TReplacementFile(TFileHandle file, String tempPath, String target)
    : File(std::move(file)), TempPath(std::move(tempPath)), Target(std::move(target)) {}

TReplacementFile::TReplacementFile(TReplacementFile&& other) noexcept
    : File(std::move(other.File)),
      TempPath(std::exchange(other.TempPath, String())),
      Target(std::exchange(other.Target, String())),
      Committed(std::exchange(other.Committed, false)) {}

TReplacementFile& TReplacementFile::operator=(TReplacementFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    File = std::move(other.File);
    TempPath = std::exchange(other.TempPath, String());
    Target = std::exchange(other.Target, String());
    Committed = std::exchange(other.Committed, false);
  }
  return *this;
}

TReplacementFile::~TReplacementFile() { Abandon(); }

std::optional<TReplacementFile> TReplacementFile::Create(const String& target, FileError* error) {
  const std::string resolved = ResolveTarget(Utf16ToUtf8(target));
  struct stat old {};
  const bool exists = ::stat(resolved.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    SetError(error, FileError::Other);
    return std::nullopt;
  }
  std::string temp = TempPatternBeside(resolved);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(error, posix::FileErrorFromErrno(errno));
    return std::nullopt;
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
  const bool moded = ::fchmod(fd, mode) == 0;
  const int code = moded ? 0 : errno;
  // The handle opens the same file again to own the lock; mkostemp's descriptor only made
  // the name exclusively ours.
  TFileHandle handle;
  if (moded) handle = TFileHandle::Open(Utf8ToUtf16(temp), FileAccess::ReadWrite, FileShare::DenyWriters,
                                        FileCreation::OpenExisting, error);
  ::close(fd);
  if (!handle.IsOpen()) {
    ::unlink(temp.c_str());
    if (!moded) SetError(error, posix::FileErrorFromErrno(code));
    return std::nullopt;
  }
  SetError(error, FileError::None);
  return TReplacementFile(std::move(handle), Utf8ToUtf16(temp), Utf8ToUtf16(resolved));
}

bool TReplacementFile::Commit(FileError* error) {
  if (Committed) {
    SetError(error, FileError::None);
    return true;
  }
  if (!File.IsOpen()) {
    SetError(error, FileError::Other);
    return false;
  }
  if (!File.Flush()) {
    SetError(error, posix::FileErrorFromErrno(errno));
    return false;
  }
  if (!File.RenameOver(Target, error)) return false;
  Committed = true;
  return true;
}

void TReplacementFile::Abandon() {
  if (Committed || TempPath.empty()) return;
  File.Close();
  ::unlink(Utf16ToUtf8(TempPath).c_str());
  TempPath.clear();
}

void TReplacementFile::RemoveLeftoversBeside(const String& target) {
  // The pattern's six random characters follow the prefix.
  const std::string pattern = TempPatternBeside(ResolveTarget(Utf16ToUtf8(target)));
  const std::string prefix = pattern.substr(0, pattern.size() - 6);
  const size_t slash = prefix.rfind('/');
  const std::string folder = prefix.substr(0, slash);
  const std::string namePrefix = prefix.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() == namePrefix.size() + 6 && name.compare(0, namePrefix.size(), namePrefix) == 0)
      ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

TFileHandle TReplacementFile::TakeHandle() {
  if (!Committed) return {};
  return std::move(File);
}

}  // namespace qlx::platform
