/*
 * Turns the mount table's own-drive entries into the program's drive records, keeping their order
 * and converting UTF-8 text to UTF-16.
 */
#include "platform/Drives.h"

#include "platform/Unicode.h"
#include "platform/posix/MountTable.h"

namespace qlx::platform {

std::vector<TDriveInfo> MountedDrives() {
  std::vector<TDriveInfo> drives;
  for (const posix::TDriveMount& mount : posix::OwnDriveMounts()) {
    TDriveInfo drive;
    drive.MountPoint = Utf8ToUtf16(mount.MountPoint);
    // Any kind other than network or removable counts as fixed.
    drive.Kind = mount.Kind == posix::TDriveMountKind::Network     ? TDriveKind::Network
                 : mount.Kind == posix::TDriveMountKind::Removable ? TDriveKind::Removable
                                                                   : TDriveKind::Fixed;
    // Other kinds leave NetworkSource as TDriveInfo initialises it.
    if (drive.Kind == TDriveKind::Network) drive.NetworkSource = Utf8ToUtf16(mount.Source);
    drives.push_back(std::move(drive));
  }
  return drives;
}

}  // namespace qlx::platform
