/*
 * Lists, copies and deletes file system entries and answers questions about mounts, sizes and
 * times, using direct POSIX and Linux calls. Paths arrive as UTF-16 and are turned into UTF-8
 * before they reach the system, and failures come back in the return value. Copying and deleting
 * act on a symbolic link itself, while the size, time and identity queries follow it to its
 * target. Recursive deletion runs through DeleteAt, and both mount questions go through FindMount.
 * Nothing is cached between calls.
 */
#include "platform/FolderTree.h"

#include "platform/Process.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qlx::platform {

namespace {

// Deeper trees than this are not followed further: each level holds a descriptor open.
constexpr int kMaxDepth = 200;

// write may take fewer bytes than offered, so the loop goes on from where it stopped: if 4096 of
// 65536 bytes are taken, the next call starts at offset 4096 with 61440 left. An interrupted call
// is repeated.
bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Copies from the current position of `from` until read reports the end with 0. After a false
// result the target may hold part of the data, so CopyFileOrLink unlinks it.
bool CopyBytes(int from, int to) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!WriteAll(to, buffer, static_cast<size_t>(n))) return false;
  }
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".". A trailing slash counts as a separator, so
// "/a/" gives "/a"; DeletePath strips such slashes first.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

CopyResult CopyLink(const std::string& source, const std::string& target, bool replace) {
  char text[PATH_MAX];
  // readlink writes no terminator, so one byte of the buffer is held back for it.
  const ssize_t n = ::readlink(source.c_str(), text, sizeof text - 1);
  if (n < 0) return CopyResult::Failed;
  text[n] = '\0';
  struct stat existing {};
  // lstat sees the entry itself: a dangling link counts as existing, and a link to a folder may be
  // replaced where a real folder may not.
  if (::lstat(target.c_str(), &existing) == 0) {
    if (!replace) return CopyResult::Skipped;
    if (S_ISDIR(existing.st_mode)) return CopyResult::Failed;
  }
  // Made beside the target and renamed over it, so a failure leaves the old entry.
  const std::string temp = target + ".~Qorlink";
  ::unlink(temp.c_str());
  // The link text is stored unchanged, so a relative link resolves from its new folder after the
  // copy.
  if (::symlink(text, temp.c_str()) != 0) return CopyResult::Failed;
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return CopyResult::Failed;
  }
  return CopyResult::Copied;
}

// Removes the entry `name` of the open folder `folder`; a folder is emptied first. Links are
// unlinked themselves (AT_SYMLINK_NOFOLLOW and O_NOFOLLOW keep every step inside the tree).
bool DeleteAt(int folder, const char* name, int depth) {
  struct stat info {};
  // An entry that is already gone counts as deleted.
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return ::unlinkat(folder, name, 0) == 0 || errno == ENOENT;
  // DeletePath starts at depth 0, so folders at depths 0 to 199 are opened and one at depth 200
  // makes the deletion fail.
  if (depth >= kMaxDepth) return false;
  const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // On success the stream owns the descriptor and closedir closes it too; only after a failure
  // must it be closed here.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  // The names are collected before anything is removed, because deleting entries while readdir is
  // still walking the folder could disturb the listing.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string entryName = entry->d_name;
    if (entryName != "." && entryName != "..") names.push_back(entryName);
  }
  bool ok = true;
  // The recursive call stands before `&& ok`, so one failed entry does not keep the others from
  // being deleted.
  for (const auto& entryName : names) ok = DeleteAt(::dirfd(dir), entryName.c_str(), depth + 1) && ok;
  ::closedir(dir);
  return ::unlinkat(folder, name, AT_REMOVEDIR) == 0 && ok;
}

// Undoes the octal escapes (\040 for a blank) of /proc/self/mountinfo.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Three characters must follow the backslash. In "my\040disk" the digits 040 are octal for 32,
    // a blank; i moves on by 3 here and by 1 in the loop header. A backslash without three octal
    // digits is kept as it is.
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits = text.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(std::strtol(digits.c_str(), nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// All three fields stay empty when the mount table cannot be opened or no line matches.
struct TMount {
  std::string Point;
  std::string Device;  // "major:minor"
  std::string Type;
};

// The mount holding `path`: the longest mount point that is a prefix of the resolved path.
TMount FindMount(const String& path) {
  std::string native = Utf16ToUtf8(FullPath(path));
  char resolved[PATH_MAX];
  // A path that does not exist yet belongs to the mount of its nearest existing parent.
  while (!::realpath(native.c_str(), resolved)) {
    if (native == "/" || native.empty()) {
      std::snprintf(resolved, sizeof resolved, "/");
      break;
    }
    // For "/data/new/file" with only "/data" present, this tries "/data/new" and then "/data".
    native = FolderOf(native);
  }
  const std::string real = resolved;
  TMount best;
  FILE* file = std::fopen("/proc/self/mountinfo", "re");
  if (!file) return best;
  char* line = nullptr;
  size_t capacity = 0;
  // getline grows the buffer as needed and reuses it for the next line, so it is freed once, after
  // the loop.
  while (::getline(&line, &capacity, file) > 0) {
    // id parent major:minor root mountpoint options [optional...] - type source superoptions
    std::vector<std::string> fields;
    std::string current;
    for (const char* p = line; *p && *p != '\n'; ++p) {
      if (*p == ' ') {
        fields.push_back(current);
        current.clear();
      } else {
        current += *p;
      }
    }
    fields.push_back(current);
    if (fields.size() < 7) continue;
    // The first six fields are fixed, but the number of optional ones varies, so the type can only
    // be found behind the lone dash.
    const auto dash = std::find(fields.begin() + 6, fields.end(), "-");
    if (dash == fields.end() || dash + 1 == fields.end()) continue;
    const std::string point = Unescape(fields[4]);
    // The added slash keeps "/mnt/a" from claiming "/mnt/ab". The root is tested apart, since "//"
    // would match no resolved path.
    const bool contains = point == "/" || real == point || real.rfind(point + "/", 0) == 0;
    // With >= the later line wins between two mounts on the same point.
    if (contains && point.size() >= best.Point.size()) best = {point, fields[2], *(dash + 1)};
  }
  std::free(line);
  std::fclose(file);
  return best;
}

// A missing or empty file gives false, as fgetc then returns EOF.
bool ReadsOne(const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "re");
  if (!f) return false;
  const int c = std::fgetc(f);
  std::fclose(f);
  return c == '1';
}

}  // namespace

// An unreadable folder gives nullopt, an empty one an empty list. Sockets, devices and entries
// whose fstatat fails are still listed, with Kind and Size left at their defaults.
std::optional<std::vector<TFolderEntry>> ListFolderEntries(const String& folder) {
  const std::string native = Utf16ToUtf8(folder);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return std::nullopt;
  std::vector<TFolderEntry> entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    TFolderEntry item;
    item.Name = Utf8ToUtf16(name);
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(info.st_mode)) {
        item.Kind = EntryKind::Link;
      } else if (S_ISDIR(info.st_mode)) {
        item.Kind = EntryKind::Folder;
      } else if (S_ISREG(info.st_mode)) {
        item.Kind = EntryKind::File;
        item.Size = static_cast<uint64_t>(info.st_size);
      }
    }
    entries.push_back(std::move(item));
  }
  ::closedir(dir);
  // readdir has no defined order; sorting makes the result repeatable.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  return entries;
}

// Without `replace` the data goes straight into a newly created target. With it, the data goes
// into a temporary file that is renamed over the target at the end, so a failed copy leaves the
// old file intact.
CopyResult CopyFileOrLink(const String& source, const String& target, bool replace) {
  const std::string from = Utf16ToUtf8(source);
  const std::string to = Utf16ToUtf8(target);
  struct stat info {};
  if (::lstat(from.c_str(), &info) != 0) return CopyResult::Failed;
  if (S_ISLNK(info.st_mode)) return CopyLink(from, to, replace);
  if (!S_ISREG(info.st_mode)) return CopyResult::Failed;
  // O_NOFOLLOW makes the open fail if a link has taken the file's place since lstat.
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return CopyResult::Failed;
  // Only the permission bits are carried over; set-user-id, set-group-id and sticky bits are
  // dropped.
  const mode_t mode = info.st_mode & 0777;

  if (!replace) {
    // O_EXCL decides "exists" and "create" in one step, so nothing existing is overwritten.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) {
      // Saved first, because close may change errno.
      const int code = errno;
      ::close(in);
      return code == EEXIST ? CopyResult::Skipped : CopyResult::Failed;
    }
    bool ok = CopyBytes(in, out);
    // close can report a delayed write error, so its result counts. It comes first in the
    // expression so that it also runs after a failed copy.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok ? CopyResult::Copied : CopyResult::Failed;
  }

  // The temporary file sits in the target's folder because rename cannot cross file systems.
  // mkostemp replaces the X's in this string.
  std::string temp = FolderOf(to) + "/.~Qorcopy.XXXXXX";
  const int out = ::mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    ::close(in);
    return CopyResult::Failed;
  }
  // mkostemp creates the file for its owner only, so the source's permissions are set here; unlike
  // those given to open, they are not narrowed by the umask.
  bool ok = ::fchmod(out, mode) == 0 && CopyBytes(in, out);
  ok = ::close(out) == 0 && ok;
  ::close(in);
  struct stat existing {};
  if (ok && ::lstat(to.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) ok = false;
  if (ok) ok = ::rename(temp.c_str(), to.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok ? CopyResult::Copied : CopyResult::Failed;
}

bool CreateFolder(const String& path) {
  const std::string native = Utf16ToUtf8(path);
  if (::mkdir(native.c_str(), 0777) == 0) return true;
  struct stat info {};
  // errno is tested before stat can overwrite it. An existing folder counts as success, also when
  // reached through a link; a missing parent does not.
  return errno == EEXIST && ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RemoveEmptyFolder(const String& path) { return ::rmdir(Utf16ToUtf8(path).c_str()) == 0; }

bool DeletePath(const String& path) {
  std::string native = Utf16ToUtf8(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // "///" has been stripped to "/" by now, so the root is refused in that spelling too.
  if (native.empty() || native == "/") return false;
  const std::string folder = FolderOf(native);
  const std::string name = native.substr(native.rfind('/') == std::string::npos ? 0 : native.rfind('/') + 1);
  // The parent may be reached through links; only the last name is never followed.
  const int parent = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return false;
  const bool ok = DeleteAt(parent, name.c_str(), 0);
  ::close(parent);
  return ok;
}

uint64_t FolderBlockSize(const String& folder) {
  struct statvfs info {};
  // The fallback means that callers never get 0.
  if (::statvfs(Utf16ToUtf8(folder).c_str(), &info) != 0 || info.f_bsize == 0) return 4096;
  return info.f_bsize;
}

String MountPointOfPath(const String& path) { return Utf8ToUtf16(FindMount(path).Point); }

bool IsPathOnRemovableMedia(const String& path) {
  const TMount mount = FindMount(path);
  if (mount.Point.rfind("/media/", 0) == 0 || mount.Point.rfind("/run/media/", 0) == 0) return true;
  if (mount.Device.empty() || mount.Device.rfind("0:", 0) == 0) return false;  // virtual or network
  char resolved[PATH_MAX];
  // An entry such as /sys/dev/block/8:17 is a link into the device tree. It must be resolved
  // first, or the bus names and the parent folder used below would not be visible in the path.
  if (!::realpath(("/sys/dev/block/" + mount.Device).c_str(), resolved)) return false;
  const std::string device = resolved;
  // A disk on a USB or FireWire bus counts as removable even when it calls itself fixed.
  if (device.find("/usb") != std::string::npos || device.find("/firewire") != std::string::npos) return true;
  // A partition has no flag of its own; its disk is the parent folder in sysfs.
  return ReadsOne(device + "/removable") || ReadsOne(FolderOf(device) + "/removable");
}

// Inode numbers repeat between file systems, so the device must match too. Hard links, and a link
// and its target, count as the same; if either path cannot be examined the answer is false.
bool IsSameFileOrFolder(const String& a, const String& b) {
  struct stat first {}, second {};
  if (::stat(Utf16ToUtf8(a).c_str(), &first) != 0 || ::stat(Utf16ToUtf8(b).c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool CanOpenForReading(const String& path) {
  const int fd = ::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A link to a file gives the size of the file it leads to.
std::optional<uint64_t> RegularFileSize(const String& path) {
  struct stat info {};
  if (::stat(Utf16ToUtf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

std::optional<int64_t> FileTimeOf(const String& path, FileTimeKind kind) {
  const std::string native = Utf16ToUtf8(path);
  struct statx info {};
  if (::statx(AT_FDCWD, native.c_str(), 0, STATX_MTIME | STATX_BTIME | STATX_CTIME, &info) != 0) return std::nullopt;
  if (kind == FileTimeKind::LastWrite) return info.stx_mtime.tv_sec;
  // Not all file systems record a creation time, and the mask tells whether one was delivered.
  // Otherwise the status change time stands in, which a later change of permissions also moves.
  return (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_ctime.tv_sec;
}

// The whole part counts days and the fraction is the time of day, so local noon on 1970-01-01
// gives 25569.5. A failed conversion gives 0.
double UnixTimeToLocalDateTime(int64_t seconds) {
  const std::time_t value = static_cast<std::time_t>(seconds);
  struct tm local {};
  if (!::localtime_r(&value, &local)) return 0;
  // Days from 1899-12-30 to the local civil date (proleptic Gregorian).
  long long y = local.tm_year + 1900LL;
  const unsigned m = static_cast<unsigned>(local.tm_mon + 1);
  const unsigned d = static_cast<unsigned>(local.tm_mday);
  // Years are counted from March, which puts the leap day at the very end; January and February
  // belong to the year before.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down: -1 gives
  // era -1, not 0.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 has y 1969, era 4, yoe 369, doy 306 and doe 135080. 4 * 146097 + 135080 is 719468,
  // which cancels out and leaves 25569, the days from 1899-12-30 to 1970-01-01.
  const long long days = era * 146097 + static_cast<long long>(doe) - 719468 + 25569;
  return static_cast<double>(days) + (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec) / 86400.0;
}

}  // namespace qlx::platform
