/*
 * Exercises the lists of recently used files and folders: storing them as numbered keys in an ini
 * section, moving a used entry to the top, and trimming by length or by what exists on disk. The
 * lists lean on process-wide state: the history limit and flags in the option records, the
 * settings version that selects the stored form, the relocation context and the removable-drive
 * test. The fixture therefore puts all of these back after a test.
 */
#include "foundation/settings/FileList.h"

#include "foundation/settings/IniFile.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/RelocatablePaths.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using platform::Utf8ToUtf16;

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetOptionRecords();
    SetSettingsVersion(kProgramSettingsVersion);
    Folder = Utf8ToUtf16(test::MakeScratchFolder()) + u"/";
    // The scratch folder doubles as the program folder, so paths below it are stored with a
    // leading percent sign.
    SetRelocationContext({Folder, {}, false, false});
  }
  void TearDown() override {
    ResetOptionRecords();
    SetSettingsVersion(0);
    SetRelocationContext({});
    SetRemovableDriveTest(nullptr);
  }
  String Folder;
};

TEST_F(FileListTest, SaveAndLoadWithRelocatablePaths) {
  const String path = Folder + u"lists.ini";
  TFileList saved(TFileListKind::Folders);
  saved.Items = {Folder + u"Docs", u"/srv/shared", Folder + u"caf\u00e9"};
  saved.Locked = true;
  {
    // The file is written when the store is destroyed, hence the inner block before the text is
    // read.
    TIniFile ini(path, false, TIniFile::Mode::Write);
    saved.SaveToIni("DocPaths", ini);
  }
  const std::string text = platform::ReadWholeFile(path).value_or("");
  EXPECT_NE(text.find("\r\n1=%Docs\r\n2=/srv/shared\r\n3=%caf\xC3\xA9\r\nLocked=1"), std::string::npos) << text;
  TIniFile ini(path, true, TIniFile::Mode::Read);
  TFileList loaded(TFileListKind::Folders);
  loaded.LoadFromStorage("DocPaths", ini);
  EXPECT_EQ(loaded.Items, saved.Items);
  EXPECT_TRUE(loaded.Locked);
  // A list of files has no lock of its own.
  TFileList files(TFileListKind::Files);
  files.LoadFromStorage("DocPaths", ini);
  EXPECT_FALSE(files.Locked);
}

TEST_F(FileListTest, ReadingStopsAtFirstGapAndOldFormCounts) {
  // In the numbered form key 3 is missing, so "/d" under 4 is not reached. In the old form Count=4
  // covers A to D, the empty B is passed over, and E lies beyond the count.
  auto ini = TIniFile::FromBytes(
      "[RecentDocs]\r\n1=/a\r\n2=/b\r\n4=/d\r\n"
      "[Old]\r\nCount=4\r\nA=/a\r\nB=\r\nC=/c\r\nD=/d\r\nE=/e\r\n",
      true);
  TFileList list(TFileListKind::Files);
  list.LoadFromStorage("RecentDocs", *ini);
  EXPECT_EQ(list.Items, (std::vector<String>{u"/a", u"/b"}));
  // The version decides which form the loader expects, so it must be set before the second load.
  SetSettingsVersion(40200003);
  list.LoadFromStorage("Old", *ini);
  EXPECT_EQ(list.Items, (std::vector<String>{u"/a", u"/c", u"/d"}));
}

TEST_F(FileListTest, AddRecentMovesToTopAndTrims) {
  GeneralOptions().Histories = 3;
  TFileList list(TFileListKind::Files);
  for (const char16_t* item : {u"/a", u"/b", u"/c", u"/d"}) list.AddRecent(item);
  EXPECT_EQ(list.Items, (std::vector<String>{u"/d", u"/c", u"/b"}));
  // A known entry moves up instead of being added twice, so the length stays 3.
  list.AddRecent(u"/b");
  EXPECT_EQ(list.Items, (std::vector<String>{u"/b", u"/d", u"/c"}));
  // File names differing in case are different files here.
  list.AddRecent(u"/D");
  EXPECT_EQ(list.Items, (std::vector<String>{u"/D", u"/b", u"/d"}));
  // A locked list refuses new entries and is not cut, even by a limit of 0.
  list.Locked = true;
  list.AddRecent(u"/z");
  EXPECT_FALSE(list.Trim(0));
  EXPECT_EQ(list.Items.size(), 3u);
}

TEST_F(FileListTest, TrimToLengthAndDropMissingEntries) {
  ASSERT_TRUE(platform::ReplaceFileAtomically(Folder + u"kept.rtf", "x"));
  ASSERT_TRUE(platform::CreateDirectories(Folder + u"folder"));
  TFileList files(TFileListKind::Files);
  files.Items = {Folder + u"gone.rtf", Folder + u"kept.rtf", Folder + u"folder"};
  // The result tells whether entries were removed: three fit into five, but not into two.
  EXPECT_FALSE(files.Trim(5));
  EXPECT_TRUE(files.Trim(2));
  EXPECT_EQ(files.Items.size(), 2u);
  // With the option on, missing files go first; a folder is not a file.
  GeneralOptions().FlagsDOff |= kFlagsDOffDropMissingEntries;
  files.Items = {Folder + u"gone.rtf", Folder + u"kept.rtf", Folder + u"folder"};
  EXPECT_TRUE(files.Trim(-1));
  EXPECT_EQ(files.Items, (std::vector<String>{Folder + u"kept.rtf"}));

  TFileList folders(TFileListKind::Folders);
  folders.Items = {Folder + u"folder", Folder + u"kept.rtf", u"/media/stick/docs"};
  // The stick's folder does not exist here, yet it stays because its path counts as removable. The
  // plain file kept.rtf goes, as this list wants folders.
  SetRemovableDriveTest([](const String& path) { return path.starts_with(u"/media/"); });
  EXPECT_TRUE(folders.RemoveMissing());
  EXPECT_EQ(folders.Items, (std::vector<String>{Folder + u"folder", u"/media/stick/docs"}));
  EXPECT_FALSE(folders.RemoveMissing());
}

}  // namespace
}  // namespace qlx
