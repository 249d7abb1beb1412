/*
 * Runs folder listing, copying, deletion and mount queries against the real file system. Each test
 * asks for a scratch folder and builds its own files there, so it relies on nothing another test
 * left behind. Paths are UTF-16 for the platform calls and turn back to UTF-8 for symlink and
 * lstat, which set up or inspect links directly.
 */
#include "platform/FolderTree.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qlx::platform {
namespace {

TEST(FolderTree, ListsWithoutFollowingLinks) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  // Made before "a", yet expected after it: the entries must come back as a, b.txt, c.
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/b.txt", "12345"));
  ASSERT_TRUE(CreateFolder(folder + u"/a"));
  ASSERT_EQ(::symlink(Utf16ToUtf8(folder + u"/a").c_str(), Utf16ToUtf8(folder + u"/c").c_str()), 0);
  const auto entries = ListFolderEntries(folder);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].Name, u"a");
  EXPECT_EQ((*entries)[0].Kind, EntryKind::Folder);
  EXPECT_EQ((*entries)[1].Kind, EntryKind::File);
  EXPECT_EQ((*entries)[1].Size, 5u);
  // The link leads to a folder, so a listing that followed it would report Folder here.
  EXPECT_EQ((*entries)[2].Kind, EntryKind::Link);
  // A missing folder gives a false result, distinct from an empty list.
  EXPECT_FALSE(ListFolderEntries(folder + u"/missing"));
}

TEST(FolderTree, CopyWithAndWithoutReplacing) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/source", "new"));
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/target", "old"));
  // Without permission to replace, an existing target is Skipped, not Failed, and keeps its old
  // bytes.
  EXPECT_EQ(CopyFileOrLink(folder + u"/source", folder + u"/target", false), CopyResult::Skipped);
  EXPECT_EQ(ReadWholeFile(folder + u"/target").value_or(""), "old");
  EXPECT_EQ(CopyFileOrLink(folder + u"/source", folder + u"/target", true), CopyResult::Copied);
  EXPECT_EQ(ReadWholeFile(folder + u"/target").value_or(""), "new");
  EXPECT_EQ(CopyFileOrLink(folder + u"/source", folder + u"/fresh", false), CopyResult::Copied);
  EXPECT_EQ(CopyFileOrLink(folder + u"/missing", folder + u"/other", true), CopyResult::Failed);
  EXPECT_EQ(CopyFileOrLink(folder + u"/source", folder + u"/no/such/folder", true), CopyResult::Failed);

  // A link is copied as a link; the file it names is not duplicated.
  ASSERT_EQ(::symlink("source", Utf16ToUtf8(folder + u"/link").c_str()), 0);
  EXPECT_EQ(CopyFileOrLink(folder + u"/link", folder + u"/link2", false), CopyResult::Copied);
  struct stat info {};
  // lstat looks at link2 itself; stat would follow it and report a regular file.
  ASSERT_EQ(::lstat(Utf16ToUtf8(folder + u"/link2").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(FolderTree, DeletePathStaysInsideTheTree) {
  const String scratch = Utf8ToUtf16(test::MakeScratchFolder());
  const String outside = scratch + u"/outside";
  ASSERT_TRUE(CreateFolder(outside));
  ASSERT_TRUE(ReplaceFileAtomically(outside + u"/keep", "x"));
  const String tree = scratch + u"/tree";
  ASSERT_TRUE(CreateDirectories(tree + u"/deep/er"));
  ASSERT_TRUE(ReplaceFileAtomically(tree + u"/deep/er/file", "x"));
  // A deletion that descended through this link would remove outside/keep.
  ASSERT_EQ(::symlink(Utf16ToUtf8(outside).c_str(), Utf16ToUtf8(tree + u"/deep/out").c_str()), 0);
  // The trailing slash must not stop the tree from being removed.
  EXPECT_TRUE(DeletePath(tree + u"/"));
  EXPECT_FALSE(DirectoryExists(tree));
  EXPECT_TRUE(FileExists(outside + u"/keep"));
  EXPECT_FALSE(DeletePath(u"/"));
}

TEST(FolderTree, MountsAndMedia) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  EXPECT_FALSE(MountPointOfPath(folder).empty());
  EXPECT_EQ(MountPointOfPath(u"/"), u"/");
  // /proc is a virtual file system: never removable.
  EXPECT_FALSE(IsPathOnRemovableMedia(u"/proc/self"));
  EXPECT_GT(FolderBlockSize(folder), 0u);
  // Two spellings of one folder, so comparing the path text would not be enough.
  EXPECT_TRUE(IsSameFileOrFolder(folder, folder + u"/."));
  EXPECT_FALSE(IsSameFileOrFolder(folder, folder + u"/missing"));
}

}  // namespace
}  // namespace qlx::platform
