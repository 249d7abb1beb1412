/*
 * Runs the temp-file functions against real scratch folders and checks the result on disk through
 * lstat, which looks at a link itself and not at its target. The tests share one pattern: they put
 * links, open permissions or similar names in the way, make the call, then check both its answer
 * and that whatever lay outside the folder is unchanged. Clean-up also depends on a lock file in
 * the same folder, so registration, the test for other instances and deletion are exercised
 * together, in that order.
 */
#include "platform/TempFiles.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qlx::platform {
namespace {

// A failed lstat fails the test but does not stop it. The zeroed struct then gives mode 0, which
// matches none of the modes expected here.
mode_t ModeOf(const String& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(Utf16ToUtf8(path).c_str(), &info), 0);
  return info.st_mode;
}

// A dangling link counts as existing, so a link that should be gone is noticed whatever has become
// of its target.
bool Exists(const String& path) {
  struct stat info {};
  return ::lstat(Utf16ToUtf8(path).c_str(), &info) == 0;
}

// ASSERT_EQ returns from this helper alone. A failed link marks the test as failed, but the caller
// runs on.
void MakeLink(const String& target, const String& link) {
  ASSERT_EQ(::symlink(Utf16ToUtf8(target).c_str(), Utf16ToUtf8(link).c_str()), 0);
}

TEST(TempFiles, PrivateFolderHasMode0700AndIsTightened) {
  const String scratch = Utf8ToUtf16(test::MakeScratchFolder());
  const String folder = scratch + u"/state/Quillora/tmp";
  // Nothing has made the levels in between, so the call has to create the parents as well.
  ASSERT_TRUE(MakePrivateFolder(folder));
  EXPECT_TRUE(S_ISDIR(ModeOf(folder)));
  EXPECT_EQ(ModeOf(folder) & 0777, 0700u);

  // A folder of ours left open to others is closed again.
  ::chmod(Utf16ToUtf8(folder).c_str(), 0777);
  ASSERT_TRUE(MakePrivateFolder(folder));
  EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
}

TEST(TempFiles, PrivateFolderRefusesPlantedLinks) {
  const String scratch = Utf8ToUtf16(test::MakeScratchFolder());
  const String elsewhere = scratch + u"/elsewhere";
  ASSERT_TRUE(CreateDirectories(elsewhere));
  ::chmod(Utf16ToUtf8(elsewhere).c_str(), 0755);
  const String planted = scratch + u"/tmp";
  MakeLink(elsewhere, planted);
  EXPECT_FALSE(MakePrivateFolder(planted));
  // What the link points to is left as it was.
  EXPECT_EQ(ModeOf(elsewhere) & 0777, 0755u);

  // A dangling link is refused as well, and nothing is created at its target.
  const String dangling = scratch + u"/dangling";
  MakeLink(scratch + u"/nowhere", dangling);
  EXPECT_FALSE(MakePrivateFolder(dangling));
  EXPECT_FALSE(Exists(scratch + u"/nowhere"));

  // A path that does not start at the root is refused, as its meaning would change with the
  // working directory.
  EXPECT_FALSE(MakePrivateFolder(u"relative/folder"));
}

TEST(TempFiles, PrivateTempFolderFollowsXdgStateHome) {
  const std::string scratch = test::MakeScratchFolder();
  const char* oldState = std::getenv("XDG_STATE_HOME");
  // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards
  // oldState only tells whether the variable was set at all.
  const std::string saved = oldState ? oldState : "";
  ::setenv("XDG_STATE_HOME", (scratch + "/state").c_str(), 1);
  EXPECT_EQ(PrivateTempFolder(), Utf8ToUtf16(scratch + "/state/Quillora/tmp"));
  // When the state folder has been replaced by a link, the runtime folder is used instead.
  ASSERT_EQ(::rmdir((scratch + "/state/Quillora/tmp").c_str()), 0);
  // The link leads to a real, usable folder, so being a link is the only ground for refusing it.
  // The rmdir before it succeeds only on an empty folder, which shows that the first call created
  // one.
  ASSERT_EQ(::symlink(scratch.c_str(), (scratch + "/state/Quillora/tmp").c_str()), 0);
  const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
  const std::string savedRuntime = oldRuntime ? oldRuntime : "";
  ::setenv("XDG_RUNTIME_DIR", (scratch + "/run").c_str(), 1);
  ::mkdir((scratch + "/run").c_str(), 0700);
  EXPECT_EQ(PrivateTempFolder(), Utf8ToUtf16(scratch + "/run/Quillora"));
  // A variable that was unset is unset again, not set to an empty string, so later tests in this
  // process see the same environment.
  if (oldRuntime) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1); else ::unsetenv("XDG_RUNTIME_DIR");
  if (oldState) ::setenv("XDG_STATE_HOME", saved.c_str(), 1); else ::unsetenv("XDG_STATE_HOME");
}

TEST(TempFiles, NamesAreNewAndNeverFollowPlantedLinks) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  const auto first = CreateTempFileIn(folder, u"~Qor", u".tmp");
  ASSERT_TRUE(first);
  EXPECT_EQ(ModeOf(*first) & 0777, 0600u);
  // The first name was removed again, yet the next call gives a different one.
  DeleteFileAt(*first);
  const auto second = CreateTempFileIn(folder, u"~Qor", u".tmp");
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);

  // Plant links under the next few names: they are skipped, their targets never created.
  const size_t digits = second->find(u".tmp");
  // The number sits between the prefix and the suffix, and the 5 skips the slash and "~Qor". With
  // folder "/t/a" and name "/t/a/~Qor12.tmp" it starts at 9, ".tmp" is found at 11, two digits
  // give 12, and next is 13. The folder's own path must not contain ".tmp", as find takes the
  // first match.
  const int next = std::stoi(Utf16ToUtf8(second->substr(folder.size() + 5, digits - folder.size() - 5))) + 1;
  for (int i = next; i < next + 3; ++i)
    MakeLink(folder + u"/victim" + Widen(std::to_string(i)), folder + u"/~Qor" + Widen(std::to_string(i)) + u".tmp");
  const auto third = CreateTempFileIn(folder, u"~Qor", u".tmp");
  ASSERT_TRUE(third);
  EXPECT_TRUE(S_ISREG(ModeOf(*third)));
  for (int i = next; i < next + 3; ++i) EXPECT_FALSE(Exists(folder + u"/victim" + Widen(std::to_string(i))));

  // A slash in the suffix or the prefix could lead out of the folder, so both calls must return
  // nothing.
  EXPECT_FALSE(CreateTempFileIn(folder, u"~Qor", u"/../escape"));
  EXPECT_FALSE(CreateTempFileIn(folder, u"../", u".tmp"));
}

TEST(TempFiles, LeftoverCleanupRemovesOnlyTildeNamesAndNeverFollowsLinks) {
  const String scratch = Utf8ToUtf16(test::MakeScratchFolder());
  const String folder = scratch + u"/tmp";
  ASSERT_TRUE(MakePrivateFolder(folder));
  const String outside = scratch + u"/outside";
  ASSERT_TRUE(CreateDirectories(outside));
  ASSERT_TRUE(ReplaceFileAtomically(outside + u"/precious", "keep"));

  ASSERT_TRUE(CreateTempFileIn(folder, u"~Qor", u".rtf"));
  const auto sub = CreateTempSubfolderIn(folder);
  ASSERT_TRUE(sub);
  EXPECT_EQ(ModeOf(*sub) & 0777, 0700u);
  // With a file and a link inside, the subfolder can't go by a plain rmdir: the clean-up has to
  // empty it first, removing the link but not entering it.
  ASSERT_TRUE(ReplaceFileAtomically(*sub + u"/inner", "x"));
  MakeLink(outside, *sub + u"/link-to-outside");
  MakeLink(outside, folder + u"/~Qorlink");
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/Qor5.tmp", "not ours to delete"));
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/~qor-lower", "case matters"));
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/Setup.bin", "downloaded"));

  // Setup.bin lacks the tilde prefix and goes only because it is named here as an extra file.
  EXPECT_TRUE(DeleteLeftoverTempFilesIn(folder, u"Setup.bin"));
  EXPECT_FALSE(Exists(*sub));
  EXPECT_FALSE(Exists(folder + u"/~Qorlink"));
  EXPECT_FALSE(Exists(folder + u"/Setup.bin"));
  EXPECT_TRUE(Exists(folder + u"/Qor5.tmp"));
  EXPECT_TRUE(Exists(folder + u"/~qor-lower"));
  // A missing file reads as "" and so fails the comparison just as changed text would.
  EXPECT_EQ(ReadWholeFile(outside + u"/precious").value_or(""), "keep");
}

TEST(TempFiles, CleanupWaitsForOtherInstances) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  RegisterRunningInstance(folder);
  // The lock this process holds through its own registration must not count as another instance.
  EXPECT_FALSE(IsOtherInstanceRunning(folder));
  const auto leftover = CreateTempFileIn(folder, u"~Qor", u".tmp");
  ASSERT_TRUE(leftover);

  // Another instance: a separate open of the lock file holding its shared lock.
  const int other = ::open(Utf16ToUtf8(folder + u"/instances.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // Zeroed l_start and l_len make the lock cover the whole file, and l_pid has to be 0 for
  // F_OFD_SETLK.
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  // An OFD lock belongs to this open of the file, not to the process, so it can stand for a second
  // instance within one test. A plain F_SETLK lock would never conflict with the process's own.
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);

  EXPECT_TRUE(IsOtherInstanceRunning(folder));
  EXPECT_FALSE(DeleteLeftoverTempFilesIn(folder));
  EXPECT_TRUE(Exists(*leftover));

  ::close(other);
  EXPECT_FALSE(IsOtherInstanceRunning(folder));
  EXPECT_TRUE(DeleteLeftoverTempFilesIn(folder));
  EXPECT_FALSE(Exists(*leftover));
  // Our own registration survives the clean-up.
  EXPECT_TRUE(Exists(folder + u"/instances.lock"));
}

}  // namespace
}  // namespace qlx::platform
