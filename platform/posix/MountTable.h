// The mount table of this process (/proc/self/mountinfo) and what it tells about a path:
// the mount point that holds it (the Linux form of a drive root) and whether that mount
// lies on removable media. Internal to the POSIX backend; tests reach it directly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::platform::posix {

struct TMountEntry {
  unsigned Major = 0;  // device numbers as stat reports them in st_dev
  unsigned Minor = 0;
  std::string MountPoint;
  std::string FsType;
  std::string Source;  // "/dev/sdb1", "tmpfs", ...
};

// Parses mountinfo text. Malformed lines are skipped; octal escapes ("\040") are decoded.
std::vector<TMountEntry> ParseMountInfo(std::string_view text);

// The entry that holds `realPath` (an absolute path without links): among the entries of
// the given device, else among all, the one with the longest mount point that contains the
// path; the later of equal ones, as a later mount hides an earlier one.
const TMountEntry* FindMount(const std::vector<TMountEntry>& mounts, std::string_view realPath,
                             std::optional<std::pair<unsigned, unsigned>> device);

// True for mount points where desktops mount removable media: below /media or /run/media.
bool IsRemovableMountPoint(std::string_view mountPoint);

// Asks sysfs (`sysfsRoot` is "/sys" outside tests) whether the block device major:minor is
// removable: its "removable" flag (or its disk's, for a partition) is 1, or it hangs below
// a USB or FireWire controller, as such a disk that calls itself fixed is still carried away.
bool DeviceIsRemovable(const std::string& sysfsRoot, unsigned major, unsigned minor);

// For a real file path (need not exist; its nearest existing ancestor decides).
std::string MountPointOf(const std::string& absolutePath);
bool IsOnRemovableMedia(const std::string& absolutePath);

// The mount points of removable media in the table, in mount order, each once.
std::vector<std::string> RemovableMountPoints(const std::vector<TMountEntry>& mounts, const std::string& sysfsRoot);
std::vector<std::string> OwnRemovableMountPoints();

// A mount the user may keep files on: the Linux form of a drive.
enum class TDriveMountKind : uint8_t { Fixed, Removable, Network };
struct TDriveMount {
  std::string MountPoint;
  std::string Source;
  TDriveMountKind Kind = TDriveMountKind::Fixed;
};
// The drives of the table, sorted by mount point, each mount point once (a later mount hides
// an earlier one): the root, file systems on block devices, network shares and removable
// media. Optical discs (read-only by nature), the system's own trees (/proc, /sys, /dev,
// /run except /run/media) and mounts that `isFolder` rejects (a bind-mounted file) are left out.
std::vector<TDriveMount> DriveMounts(const std::vector<TMountEntry>& mounts, const std::string& sysfsRoot,
                                     const std::function<bool(const std::string&)>& isFolder);
std::vector<TDriveMount> OwnDriveMounts();

}  // namespace qlx::platform::posix
