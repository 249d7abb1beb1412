/*
 * Checks how mount table text becomes entries, how a path is matched to its mount, and which
 * mounts are offered as drives. The text is passed in as constants and the device tree is faked in
 * a scratch folder, so results do not depend on the disks of the machine running the tests.
 * ParseMountInfo feeds both FindMount and DriveMounts, and the latter also consults the fake tree
 * to tell removable disks from fixed ones.
 */
#include "platform/posix/MountTable.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx::platform::posix {
namespace {

// The rows carry zero, one or two optional fields before the lone hyphen, so file system type and
// source must be located from the hyphen, not by column number. The doubled backslash leaves \040
// in the text, the octal escape for a space in a mount point.
constexpr char kMountInfo[] =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "40 22 8:17 / /media/ann/MY\\040STICK rw,nosuid shared:7 master:2 - vfat /dev/sdb1 rw\n"
    "41 22 8:33 / /data rw - ext4 /dev/sdc1 rw\n"
    "42 41 8:49 / /data/deep rw - ext4 /dev/sdd1 rw\n"
    "broken line\n"
    "43 22 8:65 / relative rw - ext4 /dev/sde1 rw\n";

TEST(MountTable, ParsesMountInfo) {
  const auto mounts = ParseMountInfo(kMountInfo);
  // Seven lines give five entries: the broken line and the one with a relative mount point are
  // dropped. The assertion also guards the indexing below.
  ASSERT_EQ(mounts.size(), 5u);
  EXPECT_EQ(mounts[2].MountPoint, "/media/ann/MY STICK");
  EXPECT_EQ(mounts[2].FsType, "vfat");
  EXPECT_EQ(mounts[2].Source, "/dev/sdb1");
  EXPECT_EQ(mounts[2].Major, 8u);
  EXPECT_EQ(mounts[2].Minor, 17u);
}

TEST(MountTable, FindsTheInnermostMount) {
  const auto mounts = ParseMountInfo(kMountInfo);
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/home/ann/a.rtf", "/"},
      {"/data/deep/x", "/data/deep"},
      {"/data/deeper", "/data"},  // a name that merely starts like a mount point
      {"/data", "/data"},
      {"/media/ann/MY STICK/doc.rtf", "/media/ann/MY STICK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Without a device number the path alone decides, and the longest mount point that ends at a
    // path separator wins.
    const TMountEntry* entry = FindMount(mounts, c.path, std::nullopt);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->MountPoint, c.expected);
  }
  // The device decides first: a bind mount elsewhere does not capture the path.
  const TMountEntry* entry = FindMount(mounts, "/data/deep/x", std::make_pair(8u, 33u));
  // By path alone /data/deep would win, but it is device 8:49; the requested 8:33 is mounted on
  // /data.
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->MountPoint, "/data");
}

TEST(MountTable, RemovableMountPoints) {
  EXPECT_TRUE(IsRemovableMountPoint("/media/ann/STICK"));
  EXPECT_TRUE(IsRemovableMountPoint("/run/media/ann/STICK"));
  // The media folder itself is no stick; a mount point has to lie below it, and whole path
  // components are compared, so /mediaX does not count either.
  EXPECT_FALSE(IsRemovableMountPoint("/media"));
  EXPECT_FALSE(IsRemovableMountPoint("/mediaX/a"));
  EXPECT_FALSE(IsRemovableMountPoint("/"));
}

// A small fake /sys: a SATA disk with a partition, a card reader flagged removable, and a
// USB and a FireWire disk that say they are fixed.
TEST(MountTable, RemovableFlagOfBlockDevice) {
  namespace fs = std::filesystem;
  const fs::path sys = test::MakeScratchFolder();
  auto makeDevice = [&](const std::string& devicePath, const char* flag) {
    fs::create_directories(sys / devicePath);
    // The temporary stream closes at the end of the statement, so the flag is on disk before it is
    // read. A null flag writes no file.
    if (flag) std::ofstream(sys / devicePath / "removable") << flag << "\n";
  };
  makeDevice("devices/pci0/ata1/block/sda", "0");
  // The partition has no flag of its own, so the lookup has to climb to the disk above it.
  makeDevice("devices/pci0/ata1/block/sda/sda1", nullptr);
  makeDevice("devices/pci0/mmc0/block/mmcblk0", "1");
  makeDevice("devices/pci0/mmc0/block/mmcblk0/mmcblk0p1", nullptr);
  makeDevice("devices/pci0/usb2/2-1/block/sdb", "0");
  makeDevice("devices/pci0/usb2/2-1/block/sdb/sdb1", nullptr);
  makeDevice("devices/pci0/firewire0/fw1/block/sdc", "0");
  makeDevice("devices/pci0/firewire0/fw1/block/sdc/sdc1", nullptr);
  fs::create_directories(sys / "dev/block");
  // Links are named major:minor, which is how a device number from the mount table leads to its
  // device folder.
  fs::create_directory_symlink(sys / "devices/pci0/ata1/block/sda/sda1", sys / "dev/block/8:1");
  fs::create_directory_symlink(sys / "devices/pci0/mmc0/block/mmcblk0/mmcblk0p1", sys / "dev/block/179:1");
  fs::create_directory_symlink(sys / "devices/pci0/usb2/2-1/block/sdb/sdb1", sys / "dev/block/8:17");
  fs::create_directory_symlink(sys / "devices/pci0/firewire0/fw1/block/sdc/sdc1", sys / "dev/block/8:33");
  EXPECT_FALSE(DeviceIsRemovable(sys, 8, 1));
  EXPECT_TRUE(DeviceIsRemovable(sys, 179, 1));
  // The flag of this disk reads 0, so the usb2 part of its device path must decide; the FireWire
  // disk below works the same way.
  EXPECT_TRUE(DeviceIsRemovable(sys, 8, 17));
  EXPECT_TRUE(DeviceIsRemovable(sys, 8, 33));
  EXPECT_FALSE(DeviceIsRemovable(sys, 0, 44));  // no block device: tmpfs and the like
}

// The drive lists are built from such a table: what a user may keep files on, each mount
// point once, and a fixed USB disk counted as removable.
TEST(MountTable, DrivesOfTheTable) {
  namespace fs = std::filesystem;
  const fs::path sys = test::MakeScratchFolder();
  fs::create_directories(sys / "devices/pci0/usb2/2-1/block/sdb/sdb1");
  std::ofstream(sys / "devices/pci0/usb2/2-1/block/sdb/removable") << "0\n";
  fs::create_directories(sys / "dev/block");
  fs::create_directory_symlink(sys / "devices/pci0/usb2/2-1/block/sdb/sdb1", sys / "dev/block/8:17");
  // Just 8:17 exists in the fake tree. The card on 8:33 must therefore be recognised by its place
  // under /run/media, and the disk at /srv/backup by its USB path.
  constexpr char kTable[] =
      "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
      "21 27 0:20 / /proc rw - proc proc rw\n"
      "23 27 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
      "28 27 0:25 / /run/user/1000 rw - tmpfs tmpfs rw\n"
      "29 27 0:26 / /tmp rw - tmpfs tmpfs rw\n"
      "30 27 254:0 /hosts /etc/hosts rw - ext4 /dev/vda rw\n"
      "31 27 8:17 / /srv/backup rw - ext4 /dev/sdb1 rw\n"
      "32 27 11:0 / /media/ann/DVD ro - iso9660 /dev/sr0 ro\n"
      "33 27 0:40 / /mnt/share rw - cifs //server/docs rw\n"
      "34 27 8:33 / /run/media/ann/CARD rw - vfat /dev/sdc1 rw\n"
      "35 27 8:1 / /home rw - ext4 /dev/sda1 rw\n"
      "36 27 8:2 / /home rw - ext4 /dev/sda2 rw\n";
  // The callback turns down /etc/hosts, where a single file is mounted rather than a folder.
  const auto drives = DriveMounts(ParseMountInfo(kTable), sys, [](const std::string& path) { return path != "/etc/hosts"; });
  std::vector<std::string> points;
  for (const TDriveMount& drive : drives) points.push_back(drive.MountPoint);
  // The result is ordered by mount point, not by table position: /srv/backup comes last although
  // its row precedes /mnt/share.
  EXPECT_EQ(points, (std::vector<std::string>{"/", "/home", "/mnt/share", "/run/media/ann/CARD", "/srv/backup"}));
  ASSERT_EQ(drives.size(), 5u);
  EXPECT_EQ(drives[0].Kind, TDriveMountKind::Fixed);
  EXPECT_EQ(drives[1].Source, "/dev/sda2");  // the later mount hides the earlier
  EXPECT_EQ(drives[2].Kind, TDriveMountKind::Network);
  EXPECT_EQ(drives[2].Source, "//server/docs");
  EXPECT_EQ(drives[3].Kind, TDriveMountKind::Removable);
  EXPECT_EQ(drives[4].Kind, TDriveMountKind::Removable);  // a USB disk that says it is fixed
}

}  // namespace
}  // namespace qlx::platform::posix
