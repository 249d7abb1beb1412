/*
 * Moves real files and folders to a trash below a scratch XDG_DATA_HOME, then reads back what
 * arrived. Each trashed item has two halves that must agree: the content under files, and a
 * .trashinfo of the same name under info that records where it came from.
 */
#include "platform/Trash.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qlx::platform {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, so a missing one shows up as a failed
// comparison.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The user's data folder points into a scratch folder on the same file system as the files.
class TrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable leaves Saved empty, which TearDown takes as the sign to unset it again.
    if (const char* saved = std::getenv("XDG_DATA_HOME")) Saved = saved;
    Root = test::MakeScratchFolder();
    ::setenv("XDG_DATA_HOME", (Root / "data").c_str(), 1);
  }
  void TearDown() override {
    if (Saved.empty()) ::unsetenv("XDG_DATA_HOME"); else ::setenv("XDG_DATA_HOME", Saved.c_str(), 1);
  }
  fs::path Root;
  std::string Saved;
};

TEST_F(TrashTest, FilesGoToTheTrashWithTheirOriginalPathUnderFreeNames) {
  const fs::path folder = Root / "My Letters";
  fs::create_directories(folder / "Old");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // move.
  std::ofstream(folder / "a%b.rtf") << "first";
  ASSERT_TRUE(MoveToTrash(Utf8ToUtf16((folder / "a%b.rtf").string())));
  std::ofstream(folder / "a%b.rtf") << "second";
  ASSERT_TRUE(MoveToTrash(Utf8ToUtf16((folder / "a%b.rtf").string())));
  ASSERT_TRUE(MoveToTrash(Utf8ToUtf16((folder / "Old").string())));

  const fs::path trash = Root / "data" / "Trash";
  EXPECT_FALSE(fs::exists(folder / "a%b.rtf"));
  EXPECT_EQ(ReadText(trash / "files" / "a%b.rtf"), "first");
  // The number goes after the whole name, extension included, and the earlier file keeps its
  // place.
  EXPECT_EQ(ReadText(trash / "files" / "a%b.rtf.2"), "second");
  EXPECT_TRUE(fs::is_directory(trash / "files" / "Old"));
  // The file manager puts a file back from the percent-encoded path of its information file.
  const std::string info = ReadText(trash / "info" / "a%b.rtf.2.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u) << info;
  EXPECT_NE(info.find("/My%20Letters/a%25b.rtf\n"), std::string::npos) << info;
  EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;
  EXPECT_EQ(fs::status(trash).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(TrashTest, MissingFileIsNotTrashed) {
  EXPECT_FALSE(MoveToTrash(Utf8ToUtf16((Root / "gone.rtf").string())));
  const fs::path info = Root / "data" / "Trash" / "info";
  // A failed move must not leave an information file without its content. The folder itself may or
  // may not have been made.
  EXPECT_TRUE(!fs::exists(info) || fs::is_empty(info));
}

}  // namespace
}  // namespace qlx::platform
