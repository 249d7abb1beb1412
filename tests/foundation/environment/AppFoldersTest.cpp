/*
 * Checks where the application's folders lie and how whole folder trees are copied, moved,
 * searched, measured and deleted. The first fixture builds a fake home from environment variables
 * and clears the folder cache around each test, since an answer once given is remembered. The
 * second works in a scratch root with scripted message boxes, so that questions about failed
 * copies get their answers without a user. Several copy tests turn on both overwriting and moving,
 * the combination in which a mistake would destroy data.
 */
#include "foundation/environment/AppFolders.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <unistd.h>

namespace qlx {
namespace {

// A fake home with XDG variables for one test; the old environment and caches come back.
class AppFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    Home = test::MakeScratchFolder();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
      const char* value = std::getenv(name);
      Saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    ::setenv("HOME", Home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (Home + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (Home + "/config").c_str(), 1);
    ::unsetenv("XDG_STATE_HOME");
    // The cache must be cleared after the variables are set, or folders found under the previous
    // environment would still be returned.
    ClearAppFolderCache();
    UserFolderPath.clear();
  }
  void TearDown() override {
    // Variables that were unset before the test are unset again instead of being left empty.
    for (const auto& [name, value] : Saved)
      if (value) ::setenv(name.c_str(), value->c_str(), 1); else ::unsetenv(name.c_str());
    ClearAppFolderCache();
    UserFolderPath.clear();
    ProgramPaths = {};
  }
  String Wide(const std::string& path) const { return platform::Utf8ToUtf16(Home + path); }

  std::string Home;
  std::map<std::string, std::optional<std::string>> Saved;
};

TEST_F(AppFoldersTest, KindsUnderAFakeHome) {
  ASSERT_TRUE(platform::CreateDirectories(Wide("/config")));
  // The documents folder comes from this file in the config folder, with $HOME expanded, which
  // gives "Dokumente" instead of the default "Documents".
  ASSERT_TRUE(platform::ReplaceFileAtomically(Wide("/config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
  // Spellcheck is asked for before its parent UserFolder, so the lookup has to create the missing
  // parents as well. The expected paths end in a slash, and Wide puts the fake home in front.
  const struct {
    TAppFolder Kind;
    std::string Expected;
  } cases[] = {
      {TAppFolder::Spellcheck, "/Dokumente/Quillora/Spellcheck/"},
      {TAppFolder::UserFolder, "/Dokumente/Quillora/"},
      {TAppFolder::UserData, "/data/Quillora/"},
      {TAppFolder::CommonData, "/data/Quillora/Common/"},
      {TAppFolder::CommonHidden, "/data/Quillora/Common/Hidden/"},
      {TAppFolder::CommonPublic, "/data/Quillora/Common/Public/"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Expected);
    EXPECT_EQ(GetAppFolder(test.Kind), Wide(test.Expected));
    EXPECT_TRUE(FolderExists(Wide(test.Expected)));
  }
  // Cached for the run: a changed environment shows only after the cache is cleared.
  ::setenv("XDG_DATA_HOME", (Home + "/other").c_str(), 1);
  EXPECT_EQ(GetAppFolder(TAppFolder::UserData), Wide("/data/Quillora/"));
  ClearAppFolderCache();
  EXPECT_EQ(GetAppFolder(TAppFolder::UserData), Wide("/other/Quillora/"));
}

TEST_F(AppFoldersTest, UserFolderPathOnlyWhenItExists) {
  // The folder does not exist yet, so the lookup falls back to Documents. The accented letter also
  // takes the path through the UTF-8 and UTF-16 conversions.
  UserFolderPath = Wide("/chosen \u00e9");
  EXPECT_EQ(GetAppFolder(TAppFolder::UserFolder), Wide("/Documents/Quillora/"));
  // The fallback found above is cached and would hide the chosen folder once that exists.
  ClearAppFolderCache();
  ASSERT_TRUE(ForceFolders(UserFolderPath));
  // A chosen folder is used as it is, without "Quillora" appended.
  EXPECT_EQ(GetAppFolder(TAppFolder::UserFolder), Wide("/chosen \u00e9/"));
  EXPECT_EQ(GetAppFolder(TAppFolder::Spellcheck), Wide("/chosen \u00e9/Spellcheck/"));
}

TEST_F(AppFoldersTest, PortableCopyKeepsEverythingInItsFolder) {
  ProgramPaths.Portable = true;
  ProgramPaths.ProgramFolder = Wide("/stick/Quillora");
  ASSERT_TRUE(ForceFolders(ProgramPaths.ProgramFolder));
  // In a portable copy these three kinds collapse into the program folder itself, and
  // XDG_DATA_HOME is ignored; only Spellcheck keeps its own subfolder.
  for (TAppFolder kind : {TAppFolder::CommonData, TAppFolder::UserData, TAppFolder::UserFolder})
    EXPECT_EQ(GetAppFolder(kind), Wide("/stick/Quillora/"));
  EXPECT_EQ(GetAppFolder(TAppFolder::Spellcheck), Wide("/stick/Quillora/Spellcheck/"));
}

TEST_F(AppFoldersTest, FolderExistsNeverChangesTheCurrentDirectory) {
  const String before = platform::CurrentDirectory();
  EXPECT_TRUE(FolderExists(Wide("")));
  EXPECT_FALSE(FolderExists(Wide("/missing")));
  EXPECT_FALSE(FolderExists(u""));
  EXPECT_EQ(platform::CurrentDirectory(), before);
}

// Gives each test an empty root folder and headless message boxes. Boxes is borrowed from the
// installed backend and is valid only until TearDown.
class FolderOperations : public testing::Test {
 protected:
  void SetUp() override {
    Root = platform::Utf8ToUtf16(test::MakeScratchFolder());
    Boxes = new THeadlessMessageBoxes;
    OldBackend = InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend>(Boxes));
  }
  void TearDown() override { InstallMessageBoxBackend(std::move(OldBackend)); }
  // Creates the parent folders first, so tests can name nested files directly. A failed ASSERT
  // here leaves only this helper; the calling test goes on with the failure recorded.
  void Write(const String& relative, std::string_view data) {
    const String path = Root + u"/" + relative;
    ASSERT_TRUE(platform::CreateDirectories(path.substr(0, path.rfind(u'/'))));
    ASSERT_TRUE(platform::ReplaceFileAtomically(path, data));
  }
  std::string Read(const String& relative) { return platform::ReadWholeFile(Root + u"/" + relative).value_or("<none>"); }

  String Root;
  THeadlessMessageBoxes* Boxes = nullptr;
  std::unique_ptr<IMessageBoxBackend> OldBackend;
};

TEST_F(FolderOperations, MoveKeepsWhatItSkipped) {
  Write(u"src/a.txt", "a-new");
  Write(u"src/sub/b.txt", "b");
  Write(u"src/sub/c.txt", "c-new");
  Write(u"dst/a.txt", "a-old");
  Write(u"dst/sub/c.txt", "c-old");
  // The third argument allows overwriting and the fourth deletes what was copied. Skipping
  // existing targets still counts as success and raises no box.
  ASSERT_TRUE(CopyFolderTree(Root + u"/src", Root + u"/dst/", false, true));
  // Existing targets are left alone, and the sources that were not copied are not deleted.
  EXPECT_EQ(Read(u"dst/a.txt"), "a-old");
  EXPECT_EQ(Read(u"dst/sub/c.txt"), "c-old");
  EXPECT_EQ(Read(u"src/a.txt"), "a-new");
  EXPECT_EQ(Read(u"src/sub/c.txt"), "c-new");
  // What was copied has moved.
  EXPECT_EQ(Read(u"dst/sub/b.txt"), "b");
  EXPECT_FALSE(platform::FileExists(Root + u"/src/sub/b.txt"));
  EXPECT_TRUE(Boxes->Shown.empty());
}

TEST_F(FolderOperations, MoveWithOverwriteMovesEverything) {
  Write(u"src/a.txt", "a-new");
  Write(u"src/sub/deeper/b.txt", "b");
  Write(u"dst/a.txt", "a-old");
  ASSERT_TRUE(CopyFolderTree(Root + u"/src", Root + u"/dst", true, true));
  EXPECT_EQ(Read(u"dst/a.txt"), "a-new");
  EXPECT_EQ(Read(u"dst/sub/deeper/b.txt"), "b");
  // IsFolderEmpty is also true of a missing folder, so this holds whether the source folder itself
  // is removed or left empty.
  EXPECT_TRUE(IsFolderEmpty(Root + u"/src"));
}

TEST_F(FolderOperations, LinksAreCopiedAsLinksAndNeverWrittenThrough) {
  Write(u"src/a.txt", "a-new");
  Write(u"outside/precious.txt", "keep");
  const std::string root = platform::Utf16ToUtf8(Root);
  ASSERT_EQ(::symlink("a.txt", (root + "/src/alias.txt").c_str()), 0);
  // Writing any file creates dst, which must exist before the link can be placed in it.
  Write(u"dst/x", "");
  // The target holds a link where a file will be copied: replacing must not write through it.
  ASSERT_EQ(::symlink((root + "/outside/precious.txt").c_str(), (root + "/dst/a.txt").c_str()), 0);
  ASSERT_TRUE(CopyFolderTree(Root + u"/src", Root + u"/dst", true, false));
  // readlink adds no terminating zero; the zeroed buffer and the one byte held back provide it.
  char text[256] = {};
  ASSERT_EQ(::readlink((root + "/dst/alias.txt").c_str(), text, sizeof text - 1), 5);
  EXPECT_STREQ(text, "a.txt");
  EXPECT_EQ(Read(u"dst/a.txt"), "a-new");
  EXPECT_EQ(Read(u"outside/precious.txt"), "keep");
}

TEST_F(FolderOperations, CopyOntoItselfIsRefused) {
  Write(u"src/a.txt", "a");
  EXPECT_FALSE(CopyFolderTree(Root + u"/src", Root + u"/src/", true, true));
  // The same folder is spelled three ways, with a trailing slash, through ".." and through a link,
  // so comparing the path texts alone would not be enough. Overwriting or moving here could lose
  // the only copy.
  EXPECT_FALSE(CopyFolderTree(Root + u"/src", Root + u"/src/../src", true, true));
  ASSERT_EQ(::symlink(platform::Utf16ToUtf8(Root + u"/src").c_str(), platform::Utf16ToUtf8(Root + u"/alias").c_str()), 0);
  EXPECT_FALSE(CopyFolderTree(Root + u"/src", Root + u"/alias", true, true));
  EXPECT_EQ(Read(u"src/a.txt"), "a");
}

TEST_F(FolderOperations, TargetInsideSourceIsNotCopiedIntoItself) {
  Write(u"src/a.txt", "a");
  ASSERT_TRUE(CopyFolderTree(Root + u"/src", Root + u"/src/inner", false, true));
  EXPECT_EQ(Read(u"src/inner/a.txt"), "a");
  // The target appears inside the tree being walked; without an exclusion the copy would descend
  // into its own output.
  EXPECT_FALSE(platform::DirectoryExists(Root + u"/src/inner/inner"));
  EXPECT_FALSE(platform::FileExists(Root + u"/src/a.txt"));
}

TEST_F(FolderOperations, UnwritableTargetAsksRetryOrCancel) {
  Write(u"src/a.txt", "a");
  Write(u"src/b.txt", "b");
  // A folder where the file should go cannot be replaced by it, even by root.
  ASSERT_TRUE(platform::CreateDirectories(Root + u"/dst/a.txt"));
  // The obstacle remains, so Retry fails again and brings the second box, where Cancel ends the
  // copy.
  Boxes->Script = {ModalResult::Retry, ModalResult::Cancel};
  EXPECT_FALSE(CopyFolderTree(Root + u"/src", Root + u"/dst", true, true));
  ASSERT_EQ(Boxes->Shown.size(), 2u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Cannot create file \"" + platform::Utf16ToUtf8(Root) + "/dst/a.txt\".");
  EXPECT_EQ(Boxes->Shown[0].Type, TMsgDlgType::Error);
  EXPECT_EQ(Boxes->Shown[0].Buttons, MsgDlgButtons::Retry | MsgDlgButtons::Cancel);
  // Cancel stops the copy, and nothing is deleted from the source.
  EXPECT_FALSE(platform::FileExists(Root + u"/dst/b.txt"));
  EXPECT_EQ(Read(u"src/a.txt"), "a");
  EXPECT_EQ(Read(u"src/b.txt"), "b");
}

TEST_F(FolderOperations, FindFilesRecursiveOrderAndEmptyFolders) {
  Write(u"t/b.rtf", "");
  Write(u"t/a.txt", "");
  Write(u"t/sub/c.rtf", "");
  ASSERT_TRUE(platform::CreateDirectories(Root + u"/t/empty"));
  ASSERT_TRUE(platform::CreateDirectories(Root + u"/t/sub/only-dirs/x"));
  std::vector<String> list;
  FindFilesRecursive(Root + u"/t", u"*.rtf", list, true);
  const String t = Root + u"/t/";
  // Each folder's subfolders come before its own files, both sorted by name. With the last
  // argument true, empty folders are listed as well; only-dirs is not, because it contains x.
  EXPECT_EQ(list, (std::vector<String>{t + u"empty", t + u"sub/only-dirs/x", t + u"sub/c.rtf", t + u"b.rtf"}));
  list.clear();
  FindFilesRecursive(Root + u"/t/", u"*.*", list, false);
  EXPECT_EQ(list, (std::vector<String>{t + u"sub/c.rtf", t + u"a.txt", t + u"b.rtf"}));
}

TEST_F(FolderOperations, DeleteAndSizes) {
  Write(u"t/a", std::string(10, 'x'));
  Write(u"t/s/b", std::string(5000, 'x'));
  const uint64_t cluster = GetClusterSize(Root);
  // Each file is rounded up to whole clusters. With 4096-byte clusters, the 10 bytes take one and
  // the 5000 bytes take (5000 + 4095) / 4096 = 2, so 12288 bytes in all.
  EXPECT_EQ(GetFolderSizeOnDisk(Root + u"/t"), cluster * (1 + (5000 + cluster - 1) / cluster));
  EXPECT_FALSE(IsFolderEmpty(Root + u"/t"));
  RemoveEmptySubfolders(Root + u"/t");
  // The subfolder stays because it still holds a file.
  EXPECT_TRUE(platform::DirectoryExists(Root + u"/t/s"));
  DeleteFolderTree(Root + u"/t/");
  EXPECT_FALSE(platform::DirectoryExists(Root + u"/t"));
  EXPECT_TRUE(IsFolderEmpty(Root + u"/t"));
}

TEST(FolderNames, SplitPath) {
  std::vector<String> items;
  SplitPath(u"/a/b/", items);
  // A leading slash yields an empty first item, which marks the path as absolute; a trailing slash
  // adds nothing.
  EXPECT_EQ(items, (std::vector<String>{u"", u"a", u"b"}));
  // The vector is reused without clearing, so SplitPath must replace its contents rather than
  // append.
  SplitPath(u"rel/x", items);
  EXPECT_EQ(items, (std::vector<String>{u"rel", u"x"}));
  String path = u"/a";
  IncludeTrailingBackslash(path);
  EXPECT_EQ(path, u"/a/");
  IncludeTrailingBackslash(path);
  EXPECT_EQ(path, u"/a/");
  EXPECT_EQ(ExcludeTrailingBackslash(u"/a/"), u"/a");
  // The root keeps its slash, since removing it would leave an empty path.
  EXPECT_EQ(ExcludeTrailingBackslash(u"/"), u"/");
}

}  // namespace
}  // namespace qlx
