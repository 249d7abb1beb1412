/*
 * Checks folder listing, recursive search, emptiness and tree deletion against a small real tree
 * on disk. The fixture makes two scratch folders before each test: one is the tree under test, the
 * other lies outside it and hangs on it by a link, so a walk that followed links would show up as
 * extra names or a lost file. Listing and search results are compared as whole vectors, so their
 * order is checked along with their content. After a deletion the disk is examined through
 * std::filesystem, not through the functions under test.
 */
#include "platform/DirectoryWalk.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace qlx::platform {
namespace {

namespace fs = std::filesystem;

// One byte is written rather than none, so that the size 1 expected of a.rtf differs from the 0
// expected of a link.
void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

// root/
//   a.rtf  b.txt  .hidden.rtf
//   sub/  c.rtf  deeper/ d.rtf
//   empty/
//   loop -> root (a link loop)
//   outside -> another folder with precious.rtf
//   file-link.rtf -> a.rtf
class DirectoryWalkTest : public testing::Test {
 protected:
  void SetUp() override {
    Root = test::MakeScratchFolder();
    Outside = test::MakeScratchFolder();
    Touch(Root / "a.rtf");
    Touch(Root / "b.txt");
    Touch(Root / ".hidden.rtf");
    // The folders have to come before the files in them: std::ofstream creates no folders, and
    // Touch would fail without a word.
    fs::create_directories(Root / "sub/deeper");
    Touch(Root / "sub/c.rtf");
    Touch(Root / "sub/deeper/d.rtf");
    fs::create_directory(Root / "empty");
    fs::create_directory_symlink(Root, Root / "loop");
    Touch(Outside / "precious.rtf");
    fs::create_directory_symlink(Outside, Root / "outside");
    fs::create_symlink(Root / "a.rtf", Root / "file-link.rtf");
  }
  String Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

  fs::path Root;
  fs::path Outside;
};

TEST_F(DirectoryWalkTest, ListsOneFolderWithMask) {
  const auto entries = ListFolder(Wide(Root), u"*.rtf");
  std::vector<String> names;
  for (const auto& entry : entries) names.push_back(entry.Name);
  // The dot sorts before the letters, which puts .hidden.rtf at index 0, a.rtf at 1 and
  // file-link.rtf at 2; the checks by index below rely on that.
  EXPECT_EQ(names, (std::vector<String>{u".hidden.rtf", u"a.rtf", u"file-link.rtf"}));
  EXPECT_EQ(entries[2].Kind, EntryKind::Link);
  EXPECT_EQ(entries[2].Size, 0u);  // a link has no size of its own, whatever it names
  EXPECT_EQ(entries[1].Size, 1u);

  // The mask *.* also takes names without a dot, such as empty and sub. Here .hidden.rtf is
  // missing because of DotFiles::Skip, not because of the mask.
  const auto all = ListFolder(Wide(Root), u"*.*", DotFiles::Skip);
  names.clear();
  for (const auto& entry : all) names.push_back(entry.Name);
  EXPECT_EQ(names, (std::vector<String>{u"a.rtf", u"b.txt", u"empty", u"file-link.rtf", u"loop", u"outside", u"sub"}));
  for (const auto& entry : all) {
    SCOPED_TRACE(Utf16ToUtf8(entry.Name));
    const bool folder = entry.Name == u"empty" || entry.Name == u"sub";
    const bool link = entry.Name == u"loop" || entry.Name == u"outside" || entry.Name == u"file-link.rtf";
    EXPECT_EQ(entry.Kind, folder ? EntryKind::Folder : link ? EntryKind::Link : EntryKind::File);
  }
  EXPECT_TRUE(ListFolder(Wide(Root / "missing")).empty());
}

TEST_F(DirectoryWalkTest, ListsPipesAsOther) {
  ASSERT_EQ(::mkfifo((Root / "sub/pipe").c_str(), 0600), 0);
  const auto entries = ListFolder(Wide(Root / "sub"));
  ASSERT_EQ(entries.size(), 3u);
  // In sub the names c.rtf and deeper sort before pipe, hence index 2.
  EXPECT_EQ(entries[2].Name, u"pipe");
  EXPECT_EQ(entries[2].Kind, EntryKind::Other);
  EXPECT_EQ(entries[2].Size, 0u);
}

TEST_F(DirectoryWalkTest, FindsFilesRecursivelyWithoutFollowingLinks) {
  const String root = Wide(Root);
  // Subfolders come before the files of their parent, so the deepest file is first. A link to a
  // file is listed under its own name, while loop and outside are not entered: precious.rtf does
  // not appear.
  EXPECT_EQ(FindFilesRecursive(root, u"*.rtf", EmptyFolders::Omit, DotFiles::Skip),
            (std::vector<String>{root + u"/sub/deeper/d.rtf", root + u"/sub/c.rtf", root + u"/a.rtf",
                                 root + u"/file-link.rtf"}));
  // The slash at the end of the root is not doubled in the results. sub/deeper counts as empty
  // although it holds d.rtf, because nothing in it matches *.txt.
  EXPECT_EQ(FindFilesRecursive(root + u"/", u"*.txt", EmptyFolders::List, DotFiles::Include),
            (std::vector<String>{root + u"/empty", root + u"/sub/deeper", root + u"/b.txt"}));
  const auto withHidden = FindFilesRecursive(root, u"*.rtf", EmptyFolders::Omit, DotFiles::Include);
  EXPECT_EQ(withHidden.size(), 5u);
  // The two files below sub take indexes 0 and 1, and the root's own files follow, with
  // .hidden.rtf first among them.
  EXPECT_EQ(withHidden[2], root + u"/.hidden.rtf");
}

TEST_F(DirectoryWalkTest, FolderEmptiness) {
  EXPECT_TRUE(IsFolderEmpty(Wide(Root / "empty")));
  EXPECT_FALSE(IsFolderEmpty(Wide(Root / "sub")));
  // A missing folder counts as empty, so a true result does not prove that the folder exists.
  EXPECT_TRUE(IsFolderEmpty(Wide(Root / "missing")));
}

TEST_F(DirectoryWalkTest, DeleteTreeRemovesLinksNotTheirTargets) {
  EXPECT_TRUE(DeleteTree(Wide(Root)));
  // symlink_status looks at the entry itself, so even a link whose target is gone would still be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Root)));
  EXPECT_TRUE(fs::exists(Outside / "precious.rtf"));
}

TEST_F(DirectoryWalkTest, DeleteTreeStaysInsideADeepTree) {
  fs::create_directory_symlink(Outside, Root / "sub/deeper/out");
  EXPECT_TRUE(DeleteTree(Wide(Root / "sub") + u"/"));  // a trailing separator names the same folder
  EXPECT_FALSE(fs::exists(fs::symlink_status(Root / "sub")));
  EXPECT_TRUE(fs::exists(Outside / "precious.rtf"));
}

TEST_F(DirectoryWalkTest, DeleteTreeRefusesPathsThatNameNoWholeTree) {
  for (const String& path : {String(u"/"), String(u"//"), String(u""), Wide(Root / "sub") + u"/..",
                             Wide(Root / "sub") + u"/.", Wide(Root / "sub") + u"/../"}) {
    SCOPED_TRACE(Utf16ToUtf8(path));
    EXPECT_FALSE(DeleteTree(path));
  }
  // sub/.. names Root and sub/. names sub, so a deletion that resolved these paths would have
  // taken a.rtf or c.rtf with it.
  EXPECT_TRUE(fs::exists(Root / "a.rtf"));
  EXPECT_TRUE(fs::exists(Root / "sub/c.rtf"));
}

TEST_F(DirectoryWalkTest, DeleteTreeOfALinkRemovesOnlyTheLink) {
  EXPECT_TRUE(DeleteTree(Wide(Root / "outside")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Root / "outside")));
  EXPECT_TRUE(fs::exists(Outside / "precious.rtf"));
  EXPECT_TRUE(DeleteTree(Wide(Root / "missing")));  // nothing there: nothing left
  // A plain file is accepted as well as a folder or a link.
  EXPECT_TRUE(DeleteTree(Wide(Root / "b.txt")));
  EXPECT_FALSE(fs::exists(Root / "b.txt"));
}

}  // namespace
}  // namespace qlx::platform
