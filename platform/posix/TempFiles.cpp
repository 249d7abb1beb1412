#include "platform/TempFiles.h"

#include "platform/DirectoryWalk.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Unicode.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qlx::platform {

namespace {

// Counts up for the whole run, shared by files and folders, so names are never reused.
unsigned gTempCounter = 0;
// Enough tries to get past any number of leftovers another instance could have made.
constexpr unsigned kMaxTries = 100000;

// The descriptors that hold the shared instance lock, one per folder, kept to the end.
std::map<std::string, int>& InstanceLocks() {
  static std::map<std::string, int> locks;
  return locks;
}

bool IsPlainName(StringView name) {
  return name.find(u'/') == StringView::npos && name.find(u'\0') == StringView::npos;
}

int OpenLockFile(const std::string& folder) {
  return ::open((folder + "/instances.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Open-file-description locks: they belong to the descriptor, not the process, so a second
// descriptor in the same process conflicts as another process would, and converting a
// shared lock to an exclusive one is atomic.
bool SetLock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool MakePrivateFolder(const String& path) {
  if (path.empty() || path[0] != u'/') return false;
  std::string native = Utf16ToUtf8(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  const size_t slash = native.rfind('/');
  if (slash > 0 && !CreateDirectories(Utf8ToUtf16(native.substr(0, slash)))) return false;
  if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // The checks run on the opened folder itself, so nothing can be swapped in between.
  const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
  if (ok && (info.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return ok;
}

String PrivateTempFolder() {
  const String state = GetSpecialFolder(SpecialFolder::UserState) + u"/Quillora/tmp";
  if (MakePrivateFolder(state)) return state;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    const String folder = Utf8ToUtf16(runtime) + u"/Quillora";
    if (MakePrivateFolder(folder)) return folder;
  }
  return {};
}

std::optional<String> CreateTempFileIn(const String& folder, StringView prefix, StringView extension) {
  if (folder.empty() || !IsPlainName(prefix) || !IsPlainName(extension)) return std::nullopt;
  for (unsigned tries = 0; tries < kMaxTries; ++tries) {
    const String name = String(prefix) + Widen(std::to_string(gTempCounter++)) + String(extension);
    const String path = folder + u"/" + name;
    const int fd = ::open(Utf16ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<String> CreateTempFile(StringView extension) {
  const String folder = PrivateTempFolder();
  if (folder.empty()) return std::nullopt;
  return CreateTempFileIn(folder, u"~Qor", extension);
}

bool CanCreateFileExclusively(const String& path) {
  const std::string native = Utf16ToUtf8(path);
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(native.c_str());
  return true;
}

std::optional<String> CreateTempSubfolderIn(const String& folder) {
  if (folder.empty()) return std::nullopt;
  for (unsigned tries = 0; tries < kMaxTries; ++tries) {
    const String path = folder + u"/~Qor" + Widen(std::to_string(gTempCounter++));
    if (::mkdir(Utf16ToUtf8(path).c_str(), 0700) == 0) return path;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<String> CreateTempSubfolder() {
  const String folder = PrivateTempFolder();
  if (folder.empty()) return std::nullopt;
  return CreateTempSubfolderIn(folder);
}

void RegisterRunningInstance(const String& folder) {
  const std::string native = Utf16ToUtf8(folder);
  if (native.empty() || InstanceLocks().count(native)) return;
  const int fd = OpenLockFile(native);
  if (fd < 0) return;
  // Another instance may be in the middle of its exit clean-up: wait for it, but never
  // without end, so that a hung process cannot stop this one from starting.
  bool locked = SetLock(fd, F_RDLCK);
  for (int tries = 0; !locked && tries < 300; ++tries) {
    ::usleep(10000);
    locked = SetLock(fd, F_RDLCK);
  }
  if (!locked) {
    ::close(fd);
    return;
  }
  InstanceLocks()[native] = fd;
}

bool IsOtherInstanceRunning(const String& folder) {
  const std::string native = Utf16ToUtf8(folder);
  const auto kept = InstanceLocks().find(native);
  if (kept != InstanceLocks().end()) {
    // Our own shared lock becomes exclusive only when no one else shares it.
    if (!SetLock(kept->second, F_WRLCK)) return true;
    SetLock(kept->second, F_RDLCK);
    return false;
  }
  const int fd = OpenLockFile(native);
  if (fd < 0) return false;
  const bool other = !SetLock(fd, F_WRLCK);
  ::close(fd);
  return other;
}

bool DeleteLeftoverTempFilesIn(const String& folder, StringView extraName) {
  if (folder.empty()) return false;
  const std::string native = Utf16ToUtf8(folder);
  // Hold the lock exclusively for the whole clean-up, so that an instance starting meanwhile
  // waits instead of seeing its new files deleted.
  const auto kept = InstanceLocks().find(native);
  const bool own = kept != InstanceLocks().end();
  const int fd = own ? kept->second : OpenLockFile(native);
  if (fd < 0) return false;
  if (!SetLock(fd, F_WRLCK)) {
    if (!own) ::close(fd);
    return false;
  }
  // The mask is case-sensitive: "~qor" names are not the program's.
  for (const auto& entry : ListFolder(folder, u"~Qor*")) DeleteTree(folder + u"/" + entry.Name);
  if (!extraName.empty() && IsPlainName(extraName)) DeleteTree(folder + u"/" + String(extraName));
  if (own) {
    SetLock(fd, F_RDLCK);
  } else {
    ::close(fd);
  }
  return true;
}

void DeleteLeftoverTempFiles() {
  const String folder = PrivateTempFolder();
  if (!folder.empty()) DeleteLeftoverTempFilesIn(folder);
}

}  // namespace qlx::platform
