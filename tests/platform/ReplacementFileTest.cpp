/*
 * Exercises replacing a file as a whole: Create prepares a replacement for a path, the new
 * contents go in through Handle(), and Commit puts them in the target's place. Without a commit
 * the target keeps its old state. The tests look at the target and at the folder's listing, since
 * a leftover working file would show only there.
 */
#include "platform/ReplacementFile.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qlx::platform {
namespace {

// Names in the folder: a failed or abandoned replacement must leave none of its own.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no set order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  return names;
}

class ReplacementFileTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = test::MakeScratchFolder();
    // Only the name is made here; a test that needs an existing target creates it first.
    Path = Utf8ToUtf16(Folder) + u"/doc.txt";
  }
  std::string Folder;
  String Path;
};

TEST_F(ReplacementFileTest, CommitReplacesAndKeepsTheLockedHandle) {
  ASSERT_TRUE(ReplaceFileAtomically(Path, "old contents, longer than the new"));
  // Set before Create, so that the mode check at the end shows the replacement took over the old
  // file's permissions.
  ASSERT_EQ(::chmod(Utf16ToUtf8(Path).c_str(), 0640), 0);
  std::optional<TReplacementFile> file = TReplacementFile::Create(Path);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Handle().WriteAt(0, "new"));
  // Until the commit the old file is whole.
  EXPECT_EQ(ReadWholeFile(Path), "old contents, longer than the new");
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(ReadWholeFile(Path), "new");
  TFileHandle handle = file->TakeHandle();
  ASSERT_TRUE(handle.IsOpen());
  EXPECT_TRUE(handle.IsLocked());
  EXPECT_EQ(handle.Path(), Path);
  FileError error = FileError::None;
  // This open has to fail while `handle` is alive: its lock must cover the file now found under
  // Path, not the one replaced.
  EXPECT_FALSE(TFileHandle::Open(Path, FileAccess::ReadWrite, FileShare::DenyWriters, FileCreation::OpenExisting, &error)
                   .IsOpen());
  EXPECT_EQ(error, FileError::InUse);
  struct stat info {};
  ASSERT_EQ(::stat(Utf16ToUtf8(Path).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(Folder), std::vector<std::string>{"doc.txt"});
}

TEST_F(ReplacementFileTest, AbandonLeavesTargetAndNothingElse) {
  ASSERT_TRUE(ReplaceFileAtomically(Path, "old"));
  {
    std::optional<TReplacementFile> file = TReplacementFile::Create(Path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Handle().WriteAt(0, "half written"));
  }  // destroyed uncommitted
  EXPECT_EQ(ReadWholeFile(Path), "old");
  EXPECT_EQ(Entries(Folder), std::vector<std::string>{"doc.txt"});

  const String fresh = Utf8ToUtf16(Folder) + u"/new.txt";
  std::optional<TReplacementFile> file = TReplacementFile::Create(fresh);
  ASSERT_TRUE(file);
  // `file` is still in scope during the checks below, so Abandon itself must clean up, not the
  // destructor.
  file->Abandon();
  EXPECT_FALSE(FileExists(fresh));
  EXPECT_EQ(Entries(Folder), std::vector<std::string>{"doc.txt"});
}

TEST_F(ReplacementFileTest, LinkedTargetStaysALink) {
  const String real = Utf8ToUtf16(Folder) + u"/real.txt";
  ASSERT_TRUE(ReplaceFileAtomically(real, "old"));
  // The link's text is relative and resolves in its own folder. Renaming a new file over Path
  // would destroy the link and leave real.txt old, which the two last checks would catch.
  ASSERT_EQ(::symlink("real.txt", Utf16ToUtf8(Path).c_str()), 0);
  std::optional<TReplacementFile> file = TReplacementFile::Create(Path);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Handle().WriteAt(0, "new"));
  ASSERT_TRUE(file->Commit());
  EXPECT_TRUE(std::filesystem::is_symlink(Utf16ToUtf8(Path)));
  EXPECT_EQ(ReadWholeFile(real), "new");
}

TEST_F(ReplacementFileTest, MissingFolderFails) {
  FileError error = FileError::None;
  EXPECT_FALSE(TReplacementFile::Create(Utf8ToUtf16(Folder) + u"/missing/doc.txt", &error));
  EXPECT_EQ(error, FileError::NotFound);
}

}  // namespace
}  // namespace qlx::platform
