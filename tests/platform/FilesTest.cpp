/*
 * Checks the file helpers on real files: atomic replacing, copying, moving, folder operations,
 * attributes and times, DOS time stamps and volume queries. Many tests look first at the result
 * and the FileError of a call and then at the content on disk, so that a refused operation is also
 * shown to have left the old file as it was. Links and pipes are made with plain POSIX calls, and
 * link texts are read back with LinkText, independently of the functions under test. Counting the
 * entries of a folder reveals temporary files left behind.
 */
#include "platform/Files.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>

namespace qlx::platform {
namespace {

// The text of a link; empty when `path` is no link.
std::string LinkText(const std::string& path) {
  char text[4096];
  const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
  // readlink writes no terminating zero, so the length has to come from its result. It fails on
  // anything but a link, and that gives the empty string.
  return n < 0 ? std::string() : std::string(text, static_cast<size_t>(n));
}

// The number of entries in `folder`.
size_t CountEntries(const String& folder) {
  // The iterator leaves out . and .. but does report other names that start with a dot, so a
  // hidden temporary file is counted too. It throws if the folder cannot be opened.
  const std::filesystem::directory_iterator entries(Utf16ToUtf8(folder));
  return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

TEST(Files, ReplaceAtomicallyCreatesAndReplaces) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  // The space and the accented letter make the name pass through the UTF-16 to UTF-8 conversion
  // with more than plain ASCII.
  const String path = folder + u"/settings \u00e9.ini";
  ASSERT_TRUE(ReplaceFileAtomically(path, "first"));
  ASSERT_TRUE(ReplaceFileAtomically(path, "second"));
  EXPECT_EQ(ReadWholeFile(path).value_or("<none>"), "second");
}

TEST(Files, ReplaceKeepsModeOfOldFile) {
  const String path = Utf8ToUtf16(test::MakeScratchFolder()) + u"/private";
  ASSERT_TRUE(ReplaceFileAtomically(path, "x"));
  ::chmod(Utf16ToUtf8(path).c_str(), 0600);
  // The new content must not bring default permissions with it: a file narrowed to its owner would
  // otherwise become readable by others on the next save.
  ASSERT_TRUE(ReplaceFileAtomically(path, "y"));
  struct stat info {};
  ASSERT_EQ(::stat(Utf16ToUtf8(path).c_str(), &info), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Files, FailedReplaceLeavesOldFile) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  const String path = folder + u"/kept";
  ASSERT_TRUE(ReplaceFileAtomically(path, "old"));
  FileError error = FileError::None;
  EXPECT_FALSE(ReplaceFileAtomically(folder + u"/missing/dir/file", "new", &error));
  EXPECT_EQ(error, FileError::NotFound);
  EXPECT_EQ(ReadWholeFile(path).value_or(""), "old");
  // An empty name fails too, and leaves no new version behind in the current folder.
  const size_t inCurrentFolder = CountEntries(u".");
  // Reset, because the call before left NotFound here and the next check expects that same value.
  error = FileError::None;
  EXPECT_FALSE(ReplaceFileAtomically(u"", "new", &error));
  EXPECT_EQ(error, FileError::NotFound);
  EXPECT_EQ(CountEntries(u"."), inCurrentFolder);
}

TEST(Files, MissingFileReportsNotFound) {
  FileError error = FileError::None;
  EXPECT_FALSE(ReadWholeFile(u"/nonexistent/qlx", &error).has_value());
  EXPECT_EQ(error, FileError::NotFound);
}

TEST(Files, NamedPipeIsRefusedWithoutWaiting) {
  const std::string pipe = test::MakeScratchFolder() + "/pipe.rtf";
  // Nothing ever writes to this pipe, so a plain blocking open for reading would never return.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  FileError error = FileError::None;
  EXPECT_FALSE(ReadWholeFile(Utf8ToUtf16(pipe), &error).has_value());
  EXPECT_EQ(error, FileError::Other);
  EXPECT_FALSE(CopyFileTo(Utf8ToUtf16(pipe), Utf8ToUtf16(pipe + ".copy"), ExistingTarget::Keep, &error));
}

TEST(Files, CopyWithoutOverwriteKeepsTheTarget) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/source", "new"));
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/target", "old"));
  // The source is given a time far in the past, so the check on fresh below can pass only if the
  // copy took the time over; a time set at the moment of copying would differ.
  ASSERT_TRUE(SetFileWriteTime(folder + u"/source", FileTime{1600000000} * 1000000000));
  FileError error = FileError::None;
  EXPECT_FALSE(CopyFileTo(folder + u"/source", folder + u"/target", ExistingTarget::Keep, &error));
  EXPECT_EQ(error, FileError::AlreadyExists);
  EXPECT_EQ(ReadWholeFile(folder + u"/target").value_or(""), "old");

  // A link in the target's place is not written through either.
  ASSERT_EQ(::symlink(Utf16ToUtf8(folder + u"/target").c_str(), Utf16ToUtf8(folder + u"/link").c_str()), 0);
  // Keep goes by the entry that stands at the target path. The link itself is enough for a
  // refusal, and the file it names stays "old".
  EXPECT_FALSE(CopyFileTo(folder + u"/source", folder + u"/link", ExistingTarget::Keep, &error));
  EXPECT_EQ(ReadWholeFile(folder + u"/target").value_or(""), "old");

  ASSERT_TRUE(CopyFileTo(folder + u"/source", folder + u"/fresh", ExistingTarget::Keep, &error));
  EXPECT_EQ(ReadWholeFile(folder + u"/fresh").value_or(""), "new");
  EXPECT_EQ(GetFileInfo(folder + u"/fresh")->WriteTime, FileTime{1600000000} * 1000000000);

  ASSERT_TRUE(CopyFileTo(folder + u"/source", folder + u"/target", ExistingTarget::Replace, &error));
  EXPECT_EQ(ReadWholeFile(folder + u"/target").value_or(""), "new");
  EXPECT_FALSE(CopyFileTo(folder + u"/missing", folder + u"/other", ExistingTarget::Replace, &error));
  EXPECT_EQ(error, FileError::NotFound);
  // Even under Replace, a missing source must not leave an empty target behind.
  EXPECT_FALSE(FileExists(folder + u"/other"));
}

// The cases every copy shares, whichever way links are treated.
TEST(Files, CopyKeepsOrReplacesUnderBothLinkRules) {
  for (const LinkRule links : {LinkRule::Follow, LinkRule::DontFollow}) {
    SCOPED_TRACE(links == LinkRule::Follow ? "follow" : "don't follow");
    // Each pass gets its own folder, so the second starts without the files of the first and the
    // count of 4 at the end holds for both.
    const String folder = Utf8ToUtf16(test::MakeScratchFolder());
    ASSERT_TRUE(ReplaceFileAtomically(folder + u"/source", "new"));
    ASSERT_TRUE(ReplaceFileAtomically(folder + u"/target", "old"));
    FileError error = FileError::None;
    EXPECT_FALSE(CopyFileTo(folder + u"/source", folder + u"/target", ExistingTarget::Keep, &error, links));
    EXPECT_EQ(error, FileError::AlreadyExists);
    EXPECT_EQ(ReadWholeFile(folder + u"/target").value_or(""), "old");
    EXPECT_TRUE(CopyFileTo(folder + u"/source", folder + u"/target", ExistingTarget::Replace, &error, links));
    EXPECT_EQ(ReadWholeFile(folder + u"/target").value_or(""), "new");
    // Keep refuses just when something is already there; with a free name it copies as usual.
    EXPECT_TRUE(CopyFileTo(folder + u"/source", folder + u"/fresh", ExistingTarget::Keep, &error, links));
    EXPECT_EQ(ReadWholeFile(folder + u"/fresh").value_or(""), "new");
    EXPECT_FALSE(CopyFileTo(folder + u"/missing", folder + u"/other", ExistingTarget::Replace, &error, links));
    EXPECT_EQ(error, FileError::NotFound);
    EXPECT_FALSE(CopyFileTo(folder + u"/source", folder + u"/no/such/folder", ExistingTarget::Replace, &error, links));
    EXPECT_FALSE(CopyFileTo(folder + u"/source", folder + u"/no/such/folder", ExistingTarget::Keep, &error, links));
    EXPECT_EQ(error, FileError::NotFound);
    // A folder in the target's place is never replaced by a file.
    ASSERT_TRUE(CreateDirectories(folder + u"/dir"));
    EXPECT_FALSE(CopyFileTo(folder + u"/source", folder + u"/dir", ExistingTarget::Replace, &error, links));
    EXPECT_TRUE(DirectoryExists(folder + u"/dir"));
    EXPECT_EQ(CountEntries(folder), 4u);  // source, target, fresh, dir: no temporary file left
  }
}

TEST(Files, CopyWithoutFollowingLinksCopiesAndReplacesLinksThemselves) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  const std::string native = Utf16ToUtf8(folder);
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/source", "new"));
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/elsewhere", "precious"));
  // The link text is relative and is resolved from the folder that holds the link. A copy in the
  // same folder therefore names the same file with the same text.
  ASSERT_EQ(::symlink("source", (native + "/link").c_str()), 0);

  // A link is copied as a link: the same text, and the file it names is not duplicated.
  FileError error = FileError::None;
  ASSERT_TRUE(CopyFileTo(folder + u"/link", folder + u"/link2", ExistingTarget::Keep, &error, LinkRule::DontFollow));
  EXPECT_EQ(LinkText(native + "/link2"), "source");
  // link2 now exists, and Keep protects a link in the target's place just as it protects a file.
  EXPECT_FALSE(CopyFileTo(folder + u"/link", folder + u"/link2", ExistingTarget::Keep, &error, LinkRule::DontFollow));
  EXPECT_EQ(error, FileError::AlreadyExists);

  // Replacing a file with a link, and a link with a file: the entry itself changes, the
  // file a replaced link named is left alone.
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/plain", "plain"));
  ASSERT_TRUE(CopyFileTo(folder + u"/link", folder + u"/plain", ExistingTarget::Replace, &error, LinkRule::DontFollow));
  EXPECT_EQ(LinkText(native + "/plain"), "source");
  // This link points at elsewhere, whose content "precious" would change if the replace wrote
  // through the link.
  ASSERT_EQ(::symlink((native + "/elsewhere").c_str(), (native + "/pointer").c_str()), 0);
  ASSERT_TRUE(
      CopyFileTo(folder + u"/source", folder + u"/pointer", ExistingTarget::Replace, &error, LinkRule::DontFollow));
  // An empty text means that pointer is no longer a link; the entry was exchanged for a regular
  // file.
  EXPECT_EQ(LinkText(native + "/pointer"), "");
  EXPECT_EQ(ReadWholeFile(folder + u"/pointer").value_or(""), "new");
  EXPECT_EQ(ReadWholeFile(folder + u"/elsewhere").value_or(""), "precious");

  // Following, the same replace writes the file the link names and keeps the link.
  ASSERT_EQ(::symlink((native + "/elsewhere").c_str(), (native + "/pointer2").c_str()), 0);
  // The link rule is left out here, and the result shows that following is the default.
  ASSERT_TRUE(CopyFileTo(folder + u"/source", folder + u"/pointer2", ExistingTarget::Replace, &error));
  EXPECT_EQ(LinkText(native + "/pointer2"), native + "/elsewhere");
  EXPECT_EQ(ReadWholeFile(folder + u"/elsewhere").value_or(""), "new");

  // A link never replaces a folder, and a failed replace leaves no temporary entry behind.
  ASSERT_TRUE(CreateDirectories(folder + u"/dir"));
  EXPECT_FALSE(CopyFileTo(folder + u"/link", folder + u"/dir", ExistingTarget::Replace, &error, LinkRule::DontFollow));
  EXPECT_TRUE(DirectoryExists(folder + u"/dir"));
  // The eight are source, elsewhere, link, link2, plain, pointer, pointer2 and dir.
  EXPECT_EQ(CountEntries(folder), 8u);
}

TEST(Files, FolderHelpers) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  // Both levels are created by one call, since a does not exist yet.
  ASSERT_TRUE(CreateDirectories(folder + u"/a/b"));
  EXPECT_FALSE(RemoveEmptyDirectory(folder + u"/a"));  // not empty
  // Only b is removed; a has to stay for the comparisons below.
  EXPECT_TRUE(RemoveEmptyDirectory(folder + u"/a/b"));
  EXPECT_FALSE(DirectoryExists(folder + u"/a/b"));
  EXPECT_FALSE(RemoveEmptyDirectory(folder + u"/missing"));

  EXPECT_TRUE(IsSameFileOrFolder(folder, folder + u"/."));
  // The two texts differ but lead to the same folder, so comparing the strings would not be
  // enough.
  EXPECT_TRUE(IsSameFileOrFolder(folder + u"/a", folder + u"/a/../a/"));
  EXPECT_FALSE(IsSameFileOrFolder(folder, folder + u"/a"));
  // A path that does not exist is not the same as anything that does.
  EXPECT_FALSE(IsSameFileOrFolder(folder, folder + u"/missing"));

  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/f", "x"));
  EXPECT_TRUE(CanOpenForReading(folder + u"/f"));
  EXPECT_FALSE(CanOpenForReading(folder + u"/missing"));
  // A named pipe without a writer would block a plain open for good.
  ASSERT_EQ(::mkfifo(Utf16ToUtf8(folder + u"/pipe").c_str(), 0600), 0);
  // The test also has to get past this line: it would hang here if the check waited for a writer.
  EXPECT_TRUE(CanOpenForReading(folder + u"/pipe"));
}

TEST(Files, MoveWithAndWithoutReplacing) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/a", "a"));
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/b", "b"));
  FileError error = FileError::None;
  EXPECT_FALSE(MoveFileTo(folder + u"/a", folder + u"/b", ExistingTarget::Keep, &error));
  EXPECT_EQ(error, FileError::AlreadyExists);
  EXPECT_EQ(ReadWholeFile(folder + u"/b").value_or(""), "b");
  // With no file at c, Keep lets the move through. The content "a" then travels from a to c and on
  // to b, where it replaces "b".
  EXPECT_TRUE(MoveFileTo(folder + u"/a", folder + u"/c", ExistingTarget::Keep, &error));
  EXPECT_FALSE(FileExists(folder + u"/a"));
  EXPECT_TRUE(MoveFileTo(folder + u"/c", folder + u"/b", ExistingTarget::Replace, &error));
  EXPECT_EQ(ReadWholeFile(folder + u"/b").value_or(""), "a");
}

TEST(Files, AttributesAndTimes) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  const String path = folder + u"/.settings";
  ASSERT_TRUE(ReplaceFileAtomically(path, "12345"));
  auto info = GetFileInfo(path);
  ASSERT_TRUE(info);
  // The file counts as hidden because its name begins with a dot; no attribute was set.
  EXPECT_TRUE(info->Hidden);
  EXPECT_FALSE(info->ReadOnly);
  EXPECT_FALSE(info->IsDirectory);
  EXPECT_EQ(info->Size, 5u);
  EXPECT_LE(info->CreationTime, CurrentFileTime());
  EXPECT_EQ(FileSizeOf(path).value_or(0), 5u);

  ASSERT_TRUE(SetReadOnly(path, true));
  EXPECT_TRUE(GetFileInfo(path)->ReadOnly);
  ASSERT_TRUE(MakeWritable(path));
  EXPECT_FALSE(GetFileInfo(path)->ReadOnly);

  // The extra 500 nanoseconds are less than a microsecond, so a time stored in microseconds or
  // coarser steps would not come back equal.
  const FileTime when = FileTime{1234567890} * 1000000000 + 500;
  ASSERT_TRUE(SetFileWriteTime(path, when));
  EXPECT_EQ(GetFileInfo(path)->WriteTime, when);

  EXPECT_TRUE(GetFileInfo(folder)->IsDirectory);
  EXPECT_FALSE(GetFileInfo(folder + u"/missing"));
  // A folder has no file size to report: the result is empty, not 0.
  EXPECT_FALSE(FileSizeOf(folder));
  ASSERT_EQ(::symlink("nowhere", Utf16ToUtf8(folder + u"/dangling").c_str()), 0);
  // Following the link finds nothing, so there is no information at all. With DontFollow the link
  // itself is described, whether or not its target exists.
  EXPECT_FALSE(GetFileInfo(folder + u"/dangling"));
  EXPECT_TRUE(GetFileInfo(folder + u"/dangling", LinkRule::DontFollow)->IsLink);
}

// Sets the time zone for one test and puts the old one back.
class ScopedTimeZone {
 public:
  // The old value is copied before setenv runs, since the pointer from getenv may not outlive a
  // change of the variable. The environment belongs to the whole process, so other threads would
  // see the new zone too.
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    HadOld = old != nullptr;
    if (old) Old = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // tzset has to follow the change, because the C library may otherwise keep using the zone it
  // read earlier.
  ~ScopedTimeZone() {
    if (HadOld)
      ::setenv("TZ", Old.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string Old;
  // Tells a TZ that was not set from one that was set to an empty text; Old is empty in both
  // cases, but only the second is to be set again.
  bool HadOld = false;
};

TEST(Files, DosDateTime) {
  // The expected stamps are written out for UTC, so the zone is pinned to keep the machine's own
  // setting out of the result.
  ScopedTimeZone utc("UTC0");
  constexpr FileTime kSecond = 1000000000;
  // The upper 16 bits hold the year since 1980, the month and the day; the lower 16 hold hours,
  // minutes and seconds divided by two. 0x2B29 is 21, 9, 9 for 2001-09-09, and 0x0DD4 is 1, 46, 20
  // for 01:46:40. One second later, 41 / 2 is again 20, so the stamp stays the same.
  struct Case {
    FileTime time;
    uint32_t dos;
  } cases[] = {
      {FileTime{315532800} * kSecond, 0x00210000},           // 1980-01-01 00:00:00
      {FileTime{1000000000} * kSecond, 0x2B290DD4},           // 2001-09-09 01:46:40
      {FileTime{1000000001} * kSecond, 0x2B290DD4},           // odd seconds round down
      {FileTime{0}, 0x00210000},                             // before 1980: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time / kSecond);
    EXPECT_EQ(FileTimeToDosDateTime(c.time), c.dos);
  }
  EXPECT_EQ(DosDateTimeToFileTime(0x2B290DD4), FileTime{1000000000} * kSecond);
  // Time 0 was clamped to this same stamp, so the way back gives the start of 1980 and not the
  // original time.
  EXPECT_EQ(DosDateTimeToFileTime(0x00210000), FileTime{315532800} * kSecond);
  // Nonsense fields from a damaged archive still give some time, without failing.
  (void)DosDateTimeToFileTime(0xFFFFFFFF);
  (void)DosDateTimeToFileTime(0);
}

TEST(Files, VolumeSpaceAndRemovableMedia) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  // The result is optional: a folder that exists has to give a value, and the missing one below
  // gives none.
  const auto space = GetVolumeSpace(folder);
  ASSERT_TRUE(space);
  EXPECT_GT(space->TotalBytes, 0u);
  EXPECT_LE(space->FreeBytes, space->TotalBytes);
  EXPECT_GT(space->BlockSize, 0u);
  EXPECT_FALSE(GetVolumeSpace(folder + u"/missing"));
  EXPECT_FALSE(IsOnRemovableMedia(u"/proc/self"));  // no block device behind it
}

}  // namespace
}  // namespace qlx::platform
