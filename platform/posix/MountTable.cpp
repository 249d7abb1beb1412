/*
 * Turns the kernel's mount table into answers: which mount holds a path, whether it lies on
 * removable media, and which mounts count as drives. A path question first reduces the path to its
 * nearest existing real ancestor and device numbers, then parses the table and picks the best
 * entry by device and path prefix. The list functions take a parsed table and a sysfs root, and
 * their Own variants supply the live ones. Nothing is cached between calls, so a newly mounted
 * disk shows up at the next call.
 */
#include "platform/posix/MountTable.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qlx::platform::posix {

namespace {

// mountinfo writes space, tab, newline and backslash in names as three octal digits.
std::string Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    // Three octal digits must follow, the last at i + 3, so a cut-off escape at the end of the
    // field is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
        isOctal(field[i + 3])) {
      // For "\040" this gives 0 << 6 | 4 << 3 | 0 = 32, a space.
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

// The returned views point into `line`, so its text must outlive them. Splitting has to come
// before Unescape, since a decoded space in a name would otherwise break the field in two.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (start < line.size()) {
    while (start < line.size() && line[start] == ' ') ++start;
    if (start >= line.size()) break;
    size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    fields.push_back(line.substr(start, end - start));
    start = end;
  }
  return fields;
}

bool ParseDevice(std::string_view text, unsigned* major, unsigned* minor) {
  const size_t colon = text.find(':');
  // Both halves need at least one character, so ":1" and "8:" are refused.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
  // strtoul needs a terminated string, which a view into the table text is not.
  const std::string a(text.substr(0, colon)), b(text.substr(colon + 1));
  char* endA = nullptr;
  char* endB = nullptr;
  const unsigned long ma = std::strtoul(a.c_str(), &endA, 10);
  const unsigned long mi = std::strtoul(b.c_str(), &endB, 10);
  // Each number must end exactly at its terminator, so "8:1x" fails. The outputs are written only
  // after both halves pass.
  if (*endA || *endB || ma > 0xFFFFFFFFul || mi > 0xFFFFFFFFul) return false;
  *major = static_cast<unsigned>(ma);
  *minor = static_cast<unsigned>(mi);
  return true;
}

// Tests whole path components: "/media" contains "/media" and "/media/stick" but not
// "/mediafiles".
bool Contains(std::string_view mountPoint, std::string_view path) {
  // The root needs its own case, as the check below would look for a second slash right after it
  // and refuse "/home".
  if (mountPoint == "/") return !path.empty() && path.front() == '/';
  if (path.substr(0, mountPoint.size()) != mountPoint) return false;
  // The prefix matched, so `path` is at least as long as the mount point and the index is in range
  // once the sizes differ.
  return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The nearest existing ancestor of `path` with links resolved, and its device.
std::string ExistingRealPath(std::string path, std::optional<std::pair<unsigned, unsigned>>* device) {
  // Each round drops the last component: with "/a/b/new" missing, "/a/b" is tried, then "/a", then
  // "/".
  for (;;) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved) {
      std::string out = resolved;
      std::free(resolved);
      struct stat info {};
      // When stat fails the device stays unset, and FindMount then goes by the path alone.
      if (::stat(out.c_str(), &info) == 0) *device = std::make_pair(major(info.st_dev), minor(info.st_dev));
      return out;
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || path == "/") return "/";
    // Cutting "/a" at its slash would leave an empty string, so the root is named outright.
    path = slash == 0 ? std::string("/") : path.substr(0, slash);
  }
}

std::vector<TMountEntry> ReadOwnMounts() {
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream text;
  // Copies until end of file, as files under /proc report no useful size. If the file can't be
  // opened the text stays empty, and so does the table.
  text << in.rdbuf();
  return ParseMountInfo(text.str());
}

}  // namespace

std::vector<TMountEntry> ParseMountInfo(std::string_view text) {
  std::vector<TMountEntry> mounts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string_view> fields = SplitFields(text.substr(start, end - start));
    // Moves on before the checks below, so that a `continue` goes to the next line and not round
    // the same one.
    start = end + 1;
    // id, parent, major:minor, root, mount point, options, optional fields..., "-", type, source.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    TMountEntry entry;
    // In "40 29 8:17 / /media/My\040Disk rw shared:5 - ext4 /dev/sdb1 rw" the dash is field 7, the
    // type field 8 and the source field 9. Without a dash the index runs to the end of the fields
    // and the line is skipped here.
    if (fields.size() < 6 || dash + 2 >= fields.size()) continue;
    if (!ParseDevice(fields[2], &entry.Major, &entry.Minor)) continue;
    entry.MountPoint = Unescape(fields[4]);
    // Contains compares from the leading slash, so only absolute mount points are of use.
    if (entry.MountPoint.empty() || entry.MountPoint.front() != '/') continue;
    entry.FsType = Unescape(fields[dash + 1]);
    entry.Source = Unescape(fields[dash + 2]);
    mounts.push_back(std::move(entry));
  }
  return mounts;
}

// The result points into `mounts` and lasts only as long as that vector is unchanged; it is null
// when no entry contains the path.
const TMountEntry* FindMount(const std::vector<TMountEntry>& mounts, std::string_view realPath,
                             std::optional<std::pair<unsigned, unsigned>> device) {
  const TMountEntry* best = nullptr;
  // The device goes first because the path text can mislead: if "/a" was mounted over after
  // "/a/b", the longer "/a/b" is hidden, yet it would win by length. The second pass runs only
  // when the first found nothing, for a device that is unknown or not listed in the table.
  for (int pass = 0; pass < 2 && !best; ++pass) {
    const bool byDevice = pass == 0;
    if (byDevice && !device) continue;
    for (const TMountEntry& entry : mounts) {
      if (byDevice && (entry.Major != device->first || entry.Minor != device->second)) continue;
      if (!Contains(entry.MountPoint, realPath)) continue;
      // With >= the later of two equally long mount points replaces the earlier one.
      if (!best || entry.MountPoint.size() >= best->MountPoint.size()) best = &entry;
    }
  }
  return best;
}

bool IsRemovableMountPoint(std::string_view mountPoint) {
  // Contains also accepts equality, so the parent folders themselves are ruled out separately.
  return (Contains("/media", mountPoint) && mountPoint != "/media") ||
         (Contains("/run/media", mountPoint) && mountPoint != "/run/media");
}

bool DeviceIsRemovable(const std::string& sysfsRoot, unsigned majorNumber, unsigned minorNumber) {
  const std::string link = sysfsRoot + "/dev/block/" + std::to_string(majorNumber) + ":" + std::to_string(minorNumber);
  char* resolved = ::realpath(link.c_str(), nullptr);
  // Mounts without a block device, such as tmpfs, have no entry here and count as not removable.
  if (!resolved) return false;
  const std::string device = resolved;
  std::free(resolved);
  // A disk on a USB or FireWire bus is carried away, even when it calls itself fixed.
  if (device.find("/usb") != std::string::npos || device.find("/firewire") != std::string::npos) return true;
  std::string flag = ReadSmallFile(device + "/removable");
  // A partition's folder has no such flag, but its disk's folder, one level up, does:
  // ".../block/sdb/sdb1" leads to ".../block/sdb".
  if (flag.empty()) flag = ReadSmallFile(device.substr(0, device.rfind('/')) + "/removable");
  return flag == "1";
}

std::string MountPointOf(const std::string& absolutePath) {
  std::optional<std::pair<unsigned, unsigned>> device;
  const std::string real = ExistingRealPath(absolutePath, &device);
  // The table must stay in a local variable, since `entry` points into it until the mount point is
  // copied out.
  const std::vector<TMountEntry> mounts = ReadOwnMounts();
  const TMountEntry* entry = FindMount(mounts, real, device);
  return entry ? entry->MountPoint : std::string();
}

bool IsOnRemovableMedia(const std::string& absolutePath) {
  std::optional<std::pair<unsigned, unsigned>> device;
  const std::string real = ExistingRealPath(absolutePath, &device);
  const std::vector<TMountEntry> mounts = ReadOwnMounts();
  const TMountEntry* entry = FindMount(mounts, real, device);
  if (!entry) return false;
  // The place decides before sysfs is asked, so a mount below /media without a block device still
  // counts.
  if (IsRemovableMountPoint(entry->MountPoint)) return true;
  return DeviceIsRemovable("/sys", entry->Major, entry->Minor);
}

std::vector<std::string> RemovableMountPoints(const std::vector<TMountEntry>& mounts, const std::string& sysfsRoot) {
  std::vector<std::string> points;
  for (const TMountEntry& entry : mounts) {
    if (!IsRemovableMountPoint(entry.MountPoint) && !DeviceIsRemovable(sysfsRoot, entry.Major, entry.Minor)) continue;
    // A linear search keeps the mount order, which a set would lose.
    if (std::find(points.begin(), points.end(), entry.MountPoint) == points.end()) points.push_back(entry.MountPoint);
  }
  return points;
}

std::vector<std::string> OwnRemovableMountPoints() { return RemovableMountPoints(ReadOwnMounts(), "/sys"); }

namespace {

bool IsNetworkFsType(std::string_view type) {
  // Names are compared whole, so other "fuse." types are not taken for network shares.
  return type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "smbfs" ||
         type == "fuse.sshfs" || type == "afs" || type == "ceph" || type == "glusterfs";
}

bool IsOpticalFsType(std::string_view type) { return type == "iso9660" || type == "udf"; }

bool IsSystemTree(std::string_view mountPoint) {
  // Must come before the loop, because "/run" contains "/run/media" and would hide the sticks
  // mounted there.
  if (Contains("/run/media", mountPoint)) return false;
  for (std::string_view tree : {"/proc", "/sys", "/dev", "/run"})
    if (Contains(tree, mountPoint)) return true;
  return false;
}

}  // namespace

std::vector<TDriveMount> DriveMounts(const std::vector<TMountEntry>& mounts, const std::string& sysfsRoot,
                                     const std::function<bool(const std::string&)>& isFolder) {
  std::vector<TDriveMount> drives;
  for (const TMountEntry& entry : mounts) {
    if (IsOpticalFsType(entry.FsType) || IsSystemTree(entry.MountPoint)) continue;
    const bool network = IsNetworkFsType(entry.FsType);
    const bool removablePlace = IsRemovableMountPoint(entry.MountPoint);
    // The root stays whatever its source is, for instance an overlay. Other mounts need a network
    // type, a removable place or a source below /dev/, which drops tmpfs and its like.
    if (entry.MountPoint != "/" && !network && !removablePlace && !entry.Source.starts_with("/dev/")) continue;
    // Asked after the text checks, so the callback sees only mounts that could become drives.
    if (!isFolder(entry.MountPoint)) continue;
    TDriveMount drive{entry.MountPoint, entry.Source, TDriveMountKind::Fixed};
    // Network wins over place: an NFS share below /media is Network, not Removable, and sysfs is
    // not asked about it.
    if (network) drive.Kind = TDriveMountKind::Network;
    else if (removablePlace || DeviceIsRemovable(sysfsRoot, entry.Major, entry.Minor)) drive.Kind = TDriveMountKind::Removable;
    const auto same = std::find_if(drives.begin(), drives.end(),
                                   [&](const TDriveMount& d) { return d.MountPoint == drive.MountPoint; });
    // Replacing in place also takes over the later mount's source and kind, not only its path.
    if (same != drives.end()) *same = std::move(drive);
    else drives.push_back(std::move(drive));
  }
  std::sort(drives.begin(), drives.end(),
            [](const TDriveMount& a, const TDriveMount& b) { return a.MountPoint < b.MountPoint; });
  return drives;
}

std::vector<TDriveMount> OwnDriveMounts() {
  return DriveMounts(ReadOwnMounts(), "/sys", [](const std::string& path) {
    struct stat info {};
    // stat follows links, and a mount point that can't be queried is left out like one that is no
    // folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  });
}

}  // namespace qlx::platform::posix
