#include "platform/Files.h"

#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "platform/posix/FileErrors.h"
#include "platform/posix/MountTable.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <ctime>
#include <cstdio>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qlx::platform {

namespace posix {

FileError FileErrorFromErrno(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError::AccessDenied;
    case ENOSPC:
    case EDQUOT:
      return FileError::NoSpace;
    case EEXIST:
    case ENOTEMPTY:
      return FileError::AlreadyExists;
    case ETXTBSY:
    case EBUSY:
      return FileError::InUse;
    default:
      return FileError::Other;
  }
}

}  // namespace posix

namespace {

String ErrnoText(int code) {
  char buffer[256];
  // The GNU form returns the text, in the buffer or in static storage.
  const char* text = ::strerror_r(code, buffer, sizeof buffer);
  return text ? Utf8ToUtf16(text) : String();
}

}  // namespace

void ClearSystemError() { errno = 0; }

String SystemErrorText() { return errno == 0 ? String() : ErrnoText(errno); }

String FileErrorText(FileError error) {
  switch (error) {
    case FileError::NotFound: return ErrnoText(ENOENT);
    case FileError::AccessDenied: return ErrnoText(EACCES);
    case FileError::NoSpace: return ErrnoText(ENOSPC);
    case FileError::AlreadyExists: return ErrnoText(EEXIST);
    case FileError::None:
    case FileError::InUse:
    case FileError::Other: return {};
  }
  return {};
}

namespace {

using posix::SetError;

FileError ErrorFromErrno(int code) { return posix::FileErrorFromErrno(code); }


bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Copies the rest of `from` into `to`. False with errno set on failure.
bool CopyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!WriteAll(to, std::string_view(buffer, static_cast<size_t>(n)))) return false;
  }
}

FileTime ToFileTime(int64_t seconds, int64_t nanoseconds) { return seconds * 1000000000 + nanoseconds; }

timespec ToTimespec(FileTime time) {
  timespec spec{};
  spec.tv_sec = static_cast<time_t>(time / 1000000000);
  spec.tv_nsec = static_cast<long>(time % 1000000000);
  if (spec.tv_nsec < 0) {
    spec.tv_nsec += 1000000000;
    --spec.tv_sec;
  }
  return spec;
}

// The folder part of a native path, for temporary files beside a target.
std::string NativeFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The name of a temporary entry beside `target`: in the same folder, so that a rename can
// replace the target, and named after it, so that a leftover shows what it belonged to.
// The X's are for mkostemp or mkdtemp.
std::string TempPatternBeside(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  return NativeFolderOf(target) + "/.~Qor" + base + ".XXXXXX";
}

// Creates an empty temporary file beside `target`; -1 with errno set on failure.
int CreateTempBeside(const std::string& target, std::string& temp) {
  temp = TempPatternBeside(target);
  return ::mkostemp(temp.data(), O_CLOEXEC);
}

// Ends the writing of the new file `written` (open as `fd`; `ok` and `code` say how the
// writing went): closes it and renames it over `target`, unless `target` is empty because
// the file was written in its place. Any failure removes the new file and sets `error`.
bool FinishWrite(int fd, bool ok, int code, const std::string& written, const std::string& target,
                 FileError* error) {
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && !target.empty() && ::rename(written.c_str(), target.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    ::unlink(written.c_str());
    SetError(error, ErrorFromErrno(code));
    return false;
  }
  SetError(error, FileError::None);
  return true;
}

// The target of a link chain, so that replacing a linked settings file keeps the link.
std::string ResolveTarget(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// Copies the link `from` as a link: the same text at `to`, whatever it names.
bool CopyLinkTo(const std::string& from, const std::string& to, ExistingTarget existing, FileError* error) {
  char text[PATH_MAX];
  const ssize_t n = ::readlink(from.c_str(), text, sizeof text);
  if (n < 0 || static_cast<size_t>(n) >= sizeof text) {
    SetError(error, n < 0 ? ErrorFromErrno(errno) : FileError::Other);
    return false;
  }
  text[n] = '\0';
  if (existing == ExistingTarget::Keep) {
    // symlink never replaces an entry: "exists" and "create" are decided in one step.
    if (::symlink(text, to.c_str()) != 0) {
      SetError(error, ErrorFromErrno(errno));
      return false;
    }
    SetError(error, FileError::None);
    return true;
  }
  // The new link is made in a private folder beside the target and renamed over it, so the
  // old entry survives any failure and no name another process chose is ever touched.
  std::string folder = TempPatternBeside(to);
  if (!::mkdtemp(folder.data())) {
    SetError(error, ErrorFromErrno(errno));
    return false;
  }
  const std::string temp = folder + "/link";
  const bool ok = ::symlink(text, temp.c_str()) == 0 && ::rename(temp.c_str(), to.c_str()) == 0;
  const int code = ok ? 0 : errno;
  if (!ok) ::unlink(temp.c_str());
  ::rmdir(folder.c_str());
  SetError(error, ok ? FileError::None : ErrorFromErrno(code));
  return ok;
}

}  // namespace

std::optional<Bytes> ReadWholeFile(const String& path, FileError* error) {
  const std::string native = Utf16ToUtf8(path);
  // O_NONBLOCK: a named pipe in a file's place must not hang the program on open; for
  // regular files it changes nothing.
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    SetError(error, ErrorFromErrno(errno));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    SetError(error, FileError::Other);
    return std::nullopt;
  }
  Bytes data;
  data.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      SetError(error, ErrorFromErrno(code));
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  SetError(error, FileError::None);
  return data;
}

namespace {
bool ReplaceFileAtomicallyWithMode(const String& path, std::string_view data, FileError* error, bool privateFile) {
  const std::string target = ResolveTarget(Utf16ToUtf8(path));
  // No name names no file: the new version would be made in the current folder and, with
  // nothing to rename it over, taken as written in its place.
  if (target.empty()) {
    SetError(error, FileError::NotFound);
    return false;
  }
  std::string temp;
  int fd = CreateTempBeside(target, temp);
  if (fd < 0) {
    SetError(error, ErrorFromErrno(errno));
    return false;
  }
  struct stat old {};
  const mode_t mode = privateFile ? 0600 : ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  const bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  if (!FinishWrite(fd, ok, ok ? 0 : errno, temp, target, error)) return false;
  // Make the rename itself durable.
  int dir = ::open(NativeFolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
}  // namespace

bool ReplaceFileAtomically(const String& path, std::string_view data, FileError* error) {
  return ReplaceFileAtomicallyWithMode(path, data, error, false);
}

bool ReplacePrivateFileAtomically(const String& path, std::string_view data, FileError* error) {
  return ReplaceFileAtomicallyWithMode(path, data, error, true);
}

bool FileExists(const String& path) {
  struct stat info {};
  return ::stat(Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const String& path) {
  struct stat info {};
  return ::stat(Utf16ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectories(const String& path) {
  std::string native = Utf16ToUtf8(path);
  if (native.empty()) return false;
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i == native.size() || native[i] == '/') {
      std::string prefix = native.substr(0, i);
      if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return DirectoryExists(path);
}

bool RemoveEmptyDirectory(const String& path) { return ::rmdir(Utf16ToUtf8(path).c_str()) == 0; }

bool DeleteFileAt(const String& path) {
  return ::unlink(Utf16ToUtf8(path).c_str()) == 0;
}

bool CreateSymbolicLink(const String& target, const String& linkPath) {
  const std::string link = Utf16ToUtf8(linkPath);
  struct stat info {};
  if (::lstat(link.c_str(), &info) == 0) {
    if (!S_ISLNK(info.st_mode)) return false;
    if (::unlink(link.c_str()) != 0) return false;
  }
  return ::symlink(Utf16ToUtf8(target).c_str(), link.c_str()) == 0;
}

bool CanOpenForReading(const String& path) {
  // O_NONBLOCK: a named pipe without a writer must not hang the program on open.
  const int fd = ::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool IsSameFileOrFolder(const String& a, const String& b) {
  struct stat first {}, second {};
  if (::stat(Utf16ToUtf8(a).c_str(), &first) != 0 || ::stat(Utf16ToUtf8(b).c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool CopyFileTo(const String& source, const String& target, ExistingTarget existing, FileError* error,
                LinkRule links) {
  const std::string sourcePath = Utf16ToUtf8(source);
  const bool follow = links == LinkRule::Follow;
  if (!follow) {
    struct stat info {};
    if (::lstat(sourcePath.c_str(), &info) != 0) {
      SetError(error, ErrorFromErrno(errno));
      return false;
    }
    if (S_ISLNK(info.st_mode)) return CopyLinkTo(sourcePath, Utf16ToUtf8(target), existing, error);
  }
  // O_NOFOLLOW without following: a source swapped for a link since the look is not read through.
  const int from = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
  if (from < 0) {
    SetError(error, ErrorFromErrno(errno));
    return false;
  }
  struct stat info {};
  if (::fstat(from, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(from);
    SetError(error, FileError::Other);
    return false;
  }
  // Keep: O_EXCL creates the name or fails, even when a link stands there. Replace: a
  // temporary file beside the target (link-resolved when following), renamed over it at the end.
  const bool resolve = existing == ExistingTarget::Replace && follow;
  const std::string destination = resolve ? ResolveTarget(Utf16ToUtf8(target)) : Utf16ToUtf8(target);
  std::string written = destination;
  int to = -1;
  if (existing == ExistingTarget::Keep) {
    to = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777);
  } else {
    to = CreateTempBeside(destination, written);
  }
  if (to < 0) {
    const int code = errno;
    ::close(from);
    SetError(error, ErrorFromErrno(code));
    return false;
  }
  const timespec times[2] = {info.st_atim, info.st_mtim};
  const bool ok = CopyContents(from, to) && ::fchmod(to, info.st_mode & 07777) == 0 && ::futimens(to, times) == 0;
  const int code = ok ? 0 : errno;
  ::close(from);
  const bool replacing = existing == ExistingTarget::Replace;
  return FinishWrite(to, ok, code, written, replacing ? destination : std::string(), error);
}

bool MoveFileTo(const String& source, const String& target, ExistingTarget existing, FileError* error) {
  const std::string from = Utf16ToUtf8(source);
  const std::string to = Utf16ToUtf8(target);
  int result = 0;
  if (existing == ExistingTarget::Replace) {
    result = ::rename(from.c_str(), to.c_str());
  } else {
    result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without no-replace renames: a hard link cannot replace either, and
      // the source goes only once the link stands.
      struct stat info {};
      if (::lstat(from.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        result = ::link(from.c_str(), to.c_str());
        if (result == 0) ::unlink(from.c_str());
      } else if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        result = -1;
      } else {
        result = ::rename(from.c_str(), to.c_str());
      }
    }
  }
  if (result == 0) {
    SetError(error, FileError::None);
    return true;
  }
  if (errno != EXDEV) {
    SetError(error, ErrorFromErrno(errno));
    return false;
  }
  // Another file system: copy, and delete the source only when the copy is complete.
  struct stat info {};
  if (::lstat(from.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetError(error, FileError::Other);
    return false;
  }
  if (!CopyFileTo(source, target, existing, error)) return false;
  if (::unlink(from.c_str()) != 0) {
    SetError(error, ErrorFromErrno(errno));
    return false;
  }
  return true;
}

FileTime CurrentFileTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return ToFileTime(now.tv_sec, now.tv_nsec);
}

std::optional<TFileInfo> GetFileInfo(const String& path, LinkRule links) {
  struct statx info {};
  const int flags = links == LinkRule::DontFollow ? AT_SYMLINK_NOFOLLOW : 0;
  if (::statx(AT_FDCWD, Utf16ToUtf8(path).c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
    return std::nullopt;
  TFileInfo result;
  result.IsDirectory = S_ISDIR(info.stx_mode);
  result.IsLink = S_ISLNK(info.stx_mode);
  result.ReadOnly = (info.stx_mode & S_IWUSR) == 0;
  const String name = NamePart(ExcludeTrailingSeparator(path));
  result.Hidden = !name.empty() && name.front() == u'.' && name != u"." && name != u"..";
  result.Size = info.stx_size;
  result.WriteTime = ToFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
  result.CreationTime = (info.stx_mask & STATX_BTIME) ? ToFileTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec)
                                                      : result.WriteTime;
  return result;
}

std::optional<uint64_t> FileSizeOf(const String& path) {
  struct stat info {};
  if (::stat(Utf16ToUtf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

bool SetFileWriteTime(const String& path, FileTime time) {
  const timespec times[2] = {{0, UTIME_OMIT}, ToTimespec(time)};
  return ::utimensat(AT_FDCWD, Utf16ToUtf8(path).c_str(), times, 0) == 0;
}

bool SetReadOnly(const String& path, bool readOnly) {
  const std::string native = Utf16ToUtf8(path);
  struct stat info {};
  if (::stat(native.c_str(), &info) != 0) return false;
  const mode_t mode = readOnly ? (info.st_mode & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH}) : (info.st_mode | S_IWUSR);
  return ::chmod(native.c_str(), mode & 07777) == 0;
}

bool MakeWritable(const String& path) { return SetReadOnly(path, false); }

bool CopyFileMode(const String& from, const String& to) {
  struct stat info {};
  if (::stat(Utf16ToUtf8(from).c_str(), &info) != 0) return false;
  return ::chmod(Utf16ToUtf8(to).c_str(), info.st_mode & 0777) == 0;
}

uint32_t FileTimeToDosDateTime(FileTime time) {
  constexpr uint32_t kFirst = (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
  constexpr uint32_t kLast = ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  const time_t seconds = ToTimespec(time).tv_sec;
  tm local{};
  if (!::localtime_r(&seconds, &local)) return kFirst;
  const int year = local.tm_year + 1900;
  if (year < 1980) return kFirst;
  if (year > 2107) return kLast;
  const uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  // A leap second (60) would give the invalid field value 30; it counts as 58.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  const uint32_t clock = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | second / 2);
  return date << 16 | clock;
}

FileTime DosDateTimeToFileTime(uint32_t dosDateTime) {
  // Fields come from archives and may be out of range; mktime folds them into a real time,
  // and every field is small enough that nothing overflows.
  tm local{};
  local.tm_year = static_cast<int>((dosDateTime >> 25) & 0x7F) + 80;
  local.tm_mon = static_cast<int>((dosDateTime >> 21) & 0x0F) - 1;
  local.tm_mday = static_cast<int>((dosDateTime >> 16) & 0x1F);
  local.tm_hour = static_cast<int>((dosDateTime >> 11) & 0x1F);
  local.tm_min = static_cast<int>((dosDateTime >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(dosDateTime & 0x1F) * 2;
  local.tm_isdst = -1;
  const time_t seconds = ::mktime(&local);
  return ToFileTime(seconds == static_cast<time_t>(-1) ? 0 : seconds, 0);
}

std::optional<TVolumeSpace> GetVolumeSpace(const String& path) {
  struct statvfs info {};
  if (::statvfs(Utf16ToUtf8(path).c_str(), &info) != 0) return std::nullopt;
  TVolumeSpace space;
  space.BlockSize = info.f_frsize ? info.f_frsize : info.f_bsize;
  space.FreeBytes = static_cast<uint64_t>(info.f_bavail) * space.BlockSize;
  space.TotalBytes = static_cast<uint64_t>(info.f_blocks) * space.BlockSize;
  return space;
}

bool IsOnRemovableMedia(const String& path) { return posix::IsOnRemovableMedia(Utf16ToUtf8(AbsolutePath(path))); }

std::vector<String> RemovableMountPoints() {
  std::vector<String> points;
  for (const std::string& point : posix::OwnRemovableMountPoints()) points.push_back(Utf8ToUtf16(point));
  return points;
}

}  // namespace qlx::platform
