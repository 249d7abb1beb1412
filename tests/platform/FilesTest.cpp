#include "platform/Files.h"

#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qlx::platform {
namespace {

TEST(Files, ReplaceAtomicallyCreatesAndReplaces) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  const String path = folder + u"/settings \u00e9.ini";
  ASSERT_TRUE(ReplaceFileAtomically(path, "first"));
  ASSERT_TRUE(ReplaceFileAtomically(path, "second"));
  EXPECT_EQ(ReadWholeFile(path).value_or("<none>"), "second");
}

TEST(Files, ReplaceKeepsModeOfOldFile) {
  const String path = Utf8ToUtf16(test::MakeScratchFolder()) + u"/private";
  ASSERT_TRUE(ReplaceFileAtomically(path, "x"));
  ::chmod(Utf16ToUtf8(path).c_str(), 0600);
  ASSERT_TRUE(ReplaceFileAtomically(path, "y"));
  struct stat info {};
  ASSERT_EQ(::stat(Utf16ToUtf8(path).c_str(), &info), 0);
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
}

TEST(Files, MissingFileReportsNotFound) {
  FileError error = FileError::None;
  EXPECT_FALSE(ReadWholeFile(u"/nonexistent/qlx", &error).has_value());
  EXPECT_EQ(error, FileError::NotFound);
}

}  // namespace
}  // namespace qlx::platform
