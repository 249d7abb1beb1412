/*
 * Moves a file or folder into a trash folder by renaming it, which works only within one file
 * system. MoveToTrash therefore picks a trash on the item's own device, makes its files and info
 * subfolders, claims a free name by creating the information file, fills that in and only then
 * renames the item. When writing or renaming fails, the information file is removed again and the
 * item stays where it was.
 */
#include "platform/Trash.h"

#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qlx::platform {
namespace {

// The trash's own folders are made private; an existing one must be a real folder of ours.
bool EnsurePrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info{};
  // lstat does not follow links, so a symbolic link standing under this name is refused even when
  // it leads to a folder of ours.
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

// mkdir makes one level at a time, so the parents come first: "/a/b/c" makes "/a", then "/a/b",
// and leaves the last folder to EnsurePrivateFolder. Only that last one must belong to us;
// existing parents may be anyone's.
bool EnsureFolderPath(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  return EnsurePrivateFolder(path);
}

std::string PercentEncodedPath(const std::string& path) {
  std::string encoded;
  // The bytes are taken as unsigned so that those above 127 print as two hex digits: "é" in UTF-8
  // becomes "%C3%A9". Slashes stay as they are.
  for (const unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      encoded += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      encoded += escape;
    }
  }
  return encoded;
}

std::string DeletionDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The trash folder for an item on device `device`: the user's own when it is on the same
// file system, else the per-user trash at the top of the item's file system.
std::string TrashFolderFor(const std::string& path, dev_t device) {
  const std::string home = Utf16ToUtf8(GetSpecialFolder(SpecialFolder::UserData)) + "/Trash";
  struct stat info{};
  if (EnsureFolderPath(home) && stat(home.c_str(), &info) == 0 && info.st_dev == device) return home;
  const std::string top = Utf16ToUtf8(MountPointOf(Utf8ToUtf16(path)));
  if (top.empty()) return {};
  // A top of "/" is dropped to avoid a double slash: user 1000 gets "/.Trash-1000" there.
  const std::string perUser = (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(geteuid());
  if (!EnsurePrivateFolder(perUser) || stat(perUser.c_str(), &info) != 0 || info.st_dev != device) return {};
  return perUser;
}

// Claims a free name in the trash by creating its information file exclusively.
bool ClaimTrashName(const std::string& trash, const std::string& name, std::string& claimed, int& descriptor) {
  for (int number = 1; number < 10000; ++number) {
    // A second "report.txt" becomes "report.txt.2", the next "report.txt.3".
    claimed = number == 1 ? name : name + "." + std::to_string(number);
    const std::string info = trash + "/info/" + claimed + ".trashinfo";
    descriptor = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat existing{};
    // An item may lie in files without an information file, and the later rename could replace it.
    // Such a name is given back and the next number tried. On success the descriptor stays open,
    // for the caller to write to and close.
    if (lstat((trash + "/files/" + claimed).c_str(), &existing) != 0) return true;
    close(descriptor);
    unlink(info.c_str());
  }
  return false;
}

}  // namespace

bool MoveToTrash(const String& pathIn) {
  const String absolute = AbsolutePath(pathIn);
  const std::string path = Utf16ToUtf8(absolute);
  struct stat item{};
  // lstat again: a symbolic link is itself moved to the trash, not what it points to.
  if (path.empty() || path == "/" || lstat(path.c_str(), &item) != 0) return false;
  const std::string trash = TrashFolderFor(path, item.st_dev);
  if (trash.empty() || !EnsurePrivateFolder(trash + "/files") || !EnsurePrivateFolder(trash + "/info")) return false;
  std::string name;
  int descriptor = -1;
  if (!ClaimTrashName(trash, Utf16ToUtf8(NamePart(absolute)), name, descriptor)) return false;
  const std::string info = "[Trash Info]\nPath=" + PercentEncodedPath(path) + "\nDeletionDate=" + DeletionDateNow() + "\n";
  const std::string infoPath = trash + "/info/" + name + ".trashinfo";
  const bool written = write(descriptor, info.data(), info.size()) == static_cast<ssize_t>(info.size());
  close(descriptor);
  if (!written || rename(path.c_str(), (trash + "/files/" + name).c_str()) != 0) {
    unlink(infoPath.c_str());
    return false;
  }
  return true;
}

}  // namespace qlx::platform
