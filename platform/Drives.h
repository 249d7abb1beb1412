// The drives of this computer in their Linux form: the mounted file systems a user may keep
// files on, read from the process's mount table.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx::platform {

// A drive: its mount point, and for a network share the share it is mapped to.
enum class TDriveKind : uint8_t { Fixed, Removable, Network };
struct TDriveInfo {
  String MountPoint;
  String NetworkSource;
  TDriveKind Kind = TDriveKind::Fixed;
  friend bool operator==(const TDriveInfo&, const TDriveInfo&) = default;
};

// The drives mounted now, sorted by mount point: the root, disks, network shares and
// removable media; optical discs and the system's own trees are left out.
std::vector<TDriveInfo> MountedDrives();

}  // namespace qlx::platform
