#include "platform/DirectoryWalk.h"

#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qlx::platform {

namespace {

// Recursion depth limits: a hostile tree can be nested far deeper than any path a user
// could type, and each level costs a stack frame and a descriptor.
constexpr int kMaxFindDepth = 256;
constexpr int kMaxDeleteDepth = 512;  // well below the usual limit of 1024 descriptors

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The names in an open folder, read before anything below changes it.
std::vector<std::string> ReadNames(int folderFd) {
  std::vector<std::string> names;
  const int copy = ::dup(folderFd);
  if (copy < 0) return names;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return names;
  }
  // The copy shares the read position with `folderFd`: start from the top every time.
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsDotOrDotDot(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

int OpenFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

bool IsDotName(const std::string& name) { return !name.empty() && name[0] == '.'; }

EntryKind KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  return S_ISREG(mode) ? EntryKind::File : EntryKind::Other;
}

// UTF-8 names sort in code-point order, but the program's order is UTF-16 code units.
void SortByCodeUnits(std::vector<TDirEntry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const TDirEntry& a, const TDirEntry& b) { return a.Name < b.Name; });
}

void FindIn(int folderFd, const String& folderPath, StringView mask, EmptyFolders emptyFolders, DotFiles dotFiles,
            int depth, std::vector<String>& out) {
  std::vector<String> files;
  std::vector<std::pair<String, std::string>> subfolders;  // UTF-16 name, native name
  for (const std::string& name : ReadNames(folderFd)) {
    if (dotFiles == DotFiles::Skip && IsDotName(name)) continue;
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const String wide = Utf8ToUtf16(name);
    if (S_ISDIR(info.st_mode)) {
      subfolders.emplace_back(wide, name);
      continue;
    }
    if (S_ISLNK(info.st_mode)) {
      // Only to tell what the link names: a link to a folder is left out, never entered.
      struct stat target {};
      if (::fstatat(folderFd, name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode)) continue;
    }
    if (MatchesMask(wide, mask)) files.push_back(wide);
  }
  std::sort(subfolders.begin(), subfolders.end());
  std::sort(files.begin(), files.end());
  for (const auto& [wide, native] : subfolders) {
    const String path = JoinPath(folderPath, wide);
    const size_t before = out.size();
    if (depth >= kMaxFindDepth) continue;
    const int childFd = ::openat(folderFd, native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (childFd < 0) continue;  // unreadable: neither searched nor reported as empty
    bool hasSubfolders = false;
    for (const std::string& name : ReadNames(childFd)) {
      struct stat info {};
      if (dotFiles == DotFiles::Skip && IsDotName(name)) continue;
      if (::fstatat(childFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
        hasSubfolders = true;
        break;
      }
    }
    FindIn(childFd, path, mask, emptyFolders, dotFiles, depth + 1, out);
    ::close(childFd);
    if (emptyFolders == EmptyFolders::List && !hasSubfolders && out.size() == before) out.push_back(path);
  }
  for (const String& name : files) out.push_back(JoinPath(folderPath, name));
}

// Deletes everything inside the open folder. Each entry is examined without following
// links and opened with O_NOFOLLOW, so a folder swapped for a link meanwhile is not entered.
bool DeleteContents(int folderFd, int depth) {
  if (depth > kMaxDeleteDepth) return false;
  bool ok = true;
  for (const std::string& name : ReadNames(folderFd)) {
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = ok && errno == ENOENT;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      const int childFd = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (childFd >= 0) {
        ok = DeleteContents(childFd, depth + 1) && ok;
        ::close(childFd);
        if (::unlinkat(folderFd, name.c_str(), AT_REMOVEDIR) != 0) ok = false;
        continue;
      }
      if (errno != ELOOP && errno != ENOTDIR) {
        ok = false;
        continue;
      }
    }
    if (::unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) ok = false;
  }
  return ok;
}

}  // namespace

std::vector<TDirEntry> ListFolder(const String& folder, StringView mask, DotFiles dotFiles) {
  std::vector<TDirEntry> entries;
  const int folderFd = OpenFolder(Utf16ToUtf8(folder));
  if (folderFd < 0) return entries;
  for (const std::string& name : ReadNames(folderFd)) {
    if (dotFiles == DotFiles::Skip && IsDotName(name)) continue;
    TDirEntry entry;
    entry.Name = Utf8ToUtf16(name);
    if (!MatchesMask(entry.Name, mask)) continue;
    struct stat info {};
    if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      // Gone since the folder was read: not an entry any more. Otherwise (a folder that can
      // be read but not searched) the name is still there, of an unknown kind.
      if (errno != ENOENT) entries.push_back(std::move(entry));
      continue;
    }
    entry.Kind = KindOf(info.st_mode);
    if (entry.Kind == EntryKind::File) entry.Size = static_cast<uint64_t>(info.st_size);
    entry.WriteTime = static_cast<FileTime>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    entries.push_back(std::move(entry));
  }
  ::close(folderFd);
  SortByCodeUnits(entries);
  return entries;
}

std::vector<String> FindFilesRecursive(const String& folder, StringView mask, EmptyFolders emptyFolders,
                                       DotFiles dotFiles) {
  std::vector<String> out;
  const int folderFd = OpenFolder(Utf16ToUtf8(folder));
  if (folderFd < 0) return out;
  FindIn(folderFd, ExcludeTrailingSeparator(folder), mask, emptyFolders, dotFiles, 0, out);
  ::close(folderFd);
  return out;
}

bool IsFolderEmpty(const String& folder) {
  const int folderFd = OpenFolder(Utf16ToUtf8(folder));
  if (folderFd < 0) return true;
  const bool empty = ReadNames(folderFd).empty();
  ::close(folderFd);
  return empty;
}

bool DeleteTree(const String& path) {
  const String trimmed = ExcludeTrailingSeparator(path);
  const String name = NamePart(trimmed);
  // "/" has an empty name part; "a/.." would empty the parent of "a" before failing.
  if (name.empty() || name == u"." || name == u"..") return false;
  const std::string native = Utf16ToUtf8(trimmed);
  struct stat info {};
  if (::lstat(native.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return ::unlink(native.c_str()) == 0;
  const int folderFd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return false;
  const bool ok = DeleteContents(folderFd, 0);
  ::close(folderFd);
  return ::rmdir(native.c_str()) == 0 && ok;
}

}  // namespace qlx::platform
