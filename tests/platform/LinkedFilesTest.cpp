/*
 * Runs ReadLinkedFile over a table of paths and limits, checking that bytes come back for a
 * regular file within its limit and that the other rows give their own error and no bytes.
 */
#include "platform/LinkedFiles.h"

#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qlx::platform {
namespace {

TEST(LinkedFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  const std::string folder = test::MakeScratchFolder();
  const String regular = Utf8ToUtf16(folder + "/picture.png");
  // Ten bytes, so the limits of 10 and 9 below fall on either side of the boundary: a file exactly
  // as long as the limit is still read.
  ASSERT_TRUE(ReplaceFileAtomically(regular, "0123456789"));
  // A named pipe would block an ordinary open until a writer came; it must never be opened.
  const std::string fifo = folder + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* Name;
    String Path;
    uint64_t Limit;
    TLinkedFileError Expected;
  } cases[] = {
      {"regular file", regular, 10, TLinkedFileError::None},
      {"over the limit", regular, 9, TLinkedFileError::TooLarge},
      {"named pipe", Utf8ToUtf16(fifo), 1 << 20, TLinkedFileError::NotRegularFile},
      {"character device", u"/dev/zero", 1 << 20, TLinkedFileError::NotRegularFile},
      {"folder", Utf8ToUtf16(folder), 1 << 20, TLinkedFileError::NotRegularFile},
      {"missing", Utf8ToUtf16(folder + "/none.png"), 1 << 20, TLinkedFileError::NotFound},
      {"empty name", u"", 1 << 20, TLinkedFileError::NotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts as a value no row expects, so a call that leaves the error unset fails, on success
    // too.
    TLinkedFileError error = TLinkedFileError::Unreadable;
    const auto bytes = ReadLinkedFile(c.Path, c.Limit, &error);
    EXPECT_EQ(error, c.Expected);
    EXPECT_EQ(bytes.has_value(), c.Expected == TLinkedFileError::None);
    if (bytes) {
      EXPECT_EQ(*bytes, "0123456789");
    }
  }
}

}  // namespace
}  // namespace qlx::platform
