/*
 * Builds a small installation and a user's folders on disk, writes an update log, and checks which
 * files ApplyPostInstallUpdate copies across. The log lists files in groups, each under a stamp;
 * the stamp in the user's data folder decides which groups are still due, and after a run it
 * equals the installation's stamp. Most log entries are paths that must be refused, so the test
 * looks for files that should not appear as much as for those that should. A second test checks
 * the stamp file and the log format alone.
 */
#include "foundation/environment/PostInstallUpdate.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace qlx {
namespace {

namespace fs = std::filesystem;

// A stamp file holds the eight bytes of a double as they lie in memory, not its decimal text.
std::string StampFile(double stamp) { return std::string(reinterpret_cast<const char*>(&stamp), 8); }

// A group line is "*" and then the stamp's eight bytes in hex, in memory order with the high digit
// of each byte first. On a little-endian machine 1.5 gives "*000000000000F83F".
std::string GroupLine(double stamp) {
  static const char* digits = "0123456789ABCDEF";
  std::string line = "*";
  // The loop variable is unsigned so that a byte such as F8 gives the index 15; a signed char
  // could turn negative when shifted and index before the table.
  for (unsigned char byte : StampFile(stamp)) line += {digits[byte >> 4], digits[byte & 15]};
  return line;
}

// Creates the folders on the way and replaces an existing file, which lets a test change a file
// after the first run.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const std::string& path) { return platform::ReadWholeFile(platform::Utf8ToUtf16(path)).value_or("<none>"); }

TEST(PostInstallUpdateTest, CopiesOnlyListedRegularFilesBelowThePublicFolderAndOnlyOnce) {
  const std::string root = test::MakeScratchFolder();
  const std::string common = root + "/Common/", hidden = common + "Hidden/", pub = common + "Public/";
  const std::string userData = root + "/User/", userFolder = root + "/Documents/", outside = root + "/Outside/";
  // With the installation at 2.0 and the user at 1.0, the group stamped 1.5 is due and the one
  // stamped 0.5 is already past.
  Write(hidden + "install_stamp", StampFile(2.0));
  Write(hidden + "Templates.dat", "hidden data");
  Write(userData + "install_stamp", StampFile(1.0));
  Write(pub + "Normal.qst", "new template");
  Write(pub + "Samples/Letter.rtf", "new sample");
  Write(pub + "Kept.txt", "new kept");
  Write(userFolder + "Kept.txt", "the user's own");
  Write(pub + "Old.txt", "from an older group");
  // The folder name begins with "Public" as well, so comparing paths without the separator would
  // wrongly accept it.
  Write(common + "Public2/Sibling.txt", "beside the folder");
  Write(outside + "secret.txt", "secret");
  Write(outside + "victim.txt", "untouched");
  // Link.txt is itself a link, while Via is a linked folder with an ordinary file behind it, so
  // both the last part of a path and the parts before it must be checked.
  fs::create_symlink(outside + "secret.txt", pub + "Link.txt");
  fs::create_directories(pub + "Linked");
  fs::create_symlink(outside, pub + "Via");
  // Opening a pipe for reading waits until a writer appears, so it has to be recognised as not a
  // regular file before it is opened; otherwise the test would hang.
  ASSERT_EQ(::mkfifo((pub + "Pipe.txt").c_str(), 0600), 0);
  // The user folder holds a link where a listed file's folder would go.
  fs::create_directories(userFolder);
  fs::create_symlink(outside, userFolder + "Redirect");
  // The source is an ordinary file inside the public folder, so only the link on the user's side
  // can be the reason to refuse it.
  Write(pub + "Redirect/victim.txt", "overwritten?");

  // Lines end in CRLF, and " !" after a path marks a file that must not replace the user's own.
  // The entries after Kept.txt each try another way out of the folder or around the rules, down to
  // an absolute system path and a bare relative name.
  const std::string log = GroupLine(0.5) + "\r\n" + pub + "Old.txt\r\n" +  // older than the user's stamp
                          GroupLine(1.5) + "\r\n" +
                          pub + "Normal.qst\r\n" + pub + "Samples/Letter.rtf\r\n" + pub + "Kept.txt !\r\n" +
                          common + "Public2/Sibling.txt\r\n" + pub + "../Public2/Sibling.txt\r\n" +
                          pub + "Samples/../Normal.qst\r\n" + pub + "Link.txt\r\n" + pub + "Via/secret.txt\r\n" +
                          pub + "Pipe.txt\r\n" + pub + "Redirect/victim.txt\r\n" + "/etc/hostname\r\n" + "Normal.qst\r\n";
  Write(common + "Update.log", log);

  auto apply = [&] {
    return ApplyPostInstallUpdate(platform::Utf8ToUtf16(common), platform::Utf8ToUtf16(hidden), platform::Utf8ToUtf16(pub),
                                  platform::Utf8ToUtf16(userData), platform::Utf8ToUtf16(userFolder));
  };
  // Only Normal.qst and Samples/Letter.rtf count. Kept.txt is already there, the route through
  // "Samples/.." is not a second copy, and Templates.dat comes across from the hidden folder
  // without being counted.
  EXPECT_EQ(apply(), 2);
  const struct {
    std::string Path, Content;
  } after[] = {
      {userFolder + "Normal.qst", "new template"},
      {userFolder + "Samples/Letter.rtf", "new sample"},
      {userFolder + "Kept.txt", "the user's own"},
      {userFolder + "Old.txt", "<none>"},
      {userFolder + "Sibling.txt", "<none>"},
      {userFolder + "Link.txt", "<none>"},
      {userFolder + "Via/secret.txt", "<none>"},
      {userFolder + "Pipe.txt", "<none>"},
      {outside + "victim.txt", "untouched"},
      {userData + "Templates.dat", "hidden data"},
      {userData + "install_stamp", StampFile(2.0)},
  };
  for (const auto& file : after) EXPECT_EQ(Read(file.Path), file.Content) << file.Path;

  // The installation's stamp came along: the next start copies nothing again.
  Write(pub + "Normal.qst", "changed since");
  // Both stamps are now 2.0, so no group is newer than the user's. The source was changed just
  // before, so a repeated copy would show in the contents.
  EXPECT_EQ(apply(), 0);
  EXPECT_EQ(Read(userFolder + "Normal.qst"), "new template");
}

// A missing stamp file and one shorter than eight bytes both read as 0; bytes after the eighth are
// ignored. 46000.25 has an exact binary form, so plain equality is enough.
TEST(PostInstallUpdateTest, StampsAndGroupsAreReadAsTheInstallerWritesThem) {
  const std::string folder = test::MakeScratchFolder() + "/";
  EXPECT_EQ(ReadInstallStamp(platform::Utf8ToUtf16(folder)), 0);
  Write(folder + "install_stamp", "short");
  EXPECT_EQ(ReadInstallStamp(platform::Utf8ToUtf16(folder)), 0);
  Write(folder + "install_stamp", StampFile(46000.25) + "tail");
  EXPECT_EQ(ReadInstallStamp(platform::Utf8ToUtf16(folder)), 46000.25);
  std::string lower = GroupLine(3.0);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // Tries lowercase hex digits and plain LF line ends. The text before the first group line
  // belongs to no group and is dropped.
  const auto groups = ParseUpdateLog("before any group\n" + lower + "\n/a/b !\n*00\n/c\n");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].Stamp, 3.0);
  // The entries are /a/b, *00 and /c: "*00" is too short for a stamp, so it neither starts a group
  // nor ends the current one.
  ASSERT_EQ(groups[0].Files.size(), 3u);
  // The " !" becomes the flag and is cut off the path.
  EXPECT_TRUE(groups[0].Files[0].KeepExisting);
  EXPECT_EQ(groups[0].Files[0].Path, "/a/b");
  EXPECT_EQ(groups[0].Files[1].Path, "*00");  // not a group line: a path that is refused later
}

}  // namespace
}  // namespace qlx
