/*
 * Checks read-only file mappings made from a path, from an open handle and through the shared
 * lookup. Files are written into scratch folders with ReplaceFileAtomically, then mapped and
 * compared through View, Size and Data. Together the tests fix who keeps a mapping alive and how
 * failures are reported.
 */
#include "platform/MappedFile.h"

#include "platform/FileHandle.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx::platform {
namespace {

TEST(MappedFile, MapsWholeFile) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  const String path = folder + u"/archive.zip";
  const std::string content(100000, 'z');
  ASSERT_TRUE(ReplaceFileAtomically(path, "PK" + content));
  TMappedFile mapped = TMappedFile::Open(path);
  ASSERT_TRUE(mapped.IsOpen());
  EXPECT_EQ(mapped.Size(), content.size() + 2);
  EXPECT_EQ(mapped.View().substr(0, 3), "PKz");
  // The move hands over the mapping: the source must report itself closed, while the bytes stay
  // readable through the new owner.
  TMappedFile moved = std::move(mapped);
  EXPECT_FALSE(mapped.IsOpen());
  EXPECT_EQ(moved.Data()[1], 'K');
}

TEST(MappedFile, MapsAnOpenHandle) {
  const String path = Utf8ToUtf16(test::MakeScratchFolder()) + u"/kept.open";
  ASSERT_TRUE(ReplaceFileAtomically(path, "PK\x03\x04 kept open"));
  TFileHandle file = TFileHandle::Open(path, FileAccess::Read, FileShare::DenyNone);
  ASSERT_TRUE(file.IsOpen());
  TMappedFile mapped = TMappedFile::Map(file);
  file.Close();  // the mapping outlives the descriptor
  ASSERT_TRUE(mapped.IsOpen());
  EXPECT_EQ(mapped.View(), "PK\x03\x04 kept open");

  FileError error = FileError::None;
  // The handle was closed above, so mapping it again has to fail with an error instead of yielding
  // an open object.
  EXPECT_FALSE(TMappedFile::Map(file, &error).IsOpen());
  EXPECT_EQ(error, FileError::Other);
}

TEST(MappedFile, EmptyMissingAndFolder) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/empty", ""));
  TMappedFile empty = TMappedFile::Open(folder + u"/empty");
  // mmap refuses a length of zero, so an empty file has to count as open without a real mapping
  // behind it.
  EXPECT_TRUE(empty.IsOpen());
  EXPECT_EQ(empty.Size(), 0u);
  FileError error = FileError::None;
  EXPECT_FALSE(TMappedFile::Open(folder + u"/missing", &error).IsOpen());
  EXPECT_EQ(error, FileError::NotFound);
  EXPECT_FALSE(TMappedFile::Open(folder, &error).IsOpen());
  // The variable still held NotFound from the previous call, so this also proves that the second
  // failure wrote its own code.
  EXPECT_EQ(error, FileError::Other);
}

// Readers of one font file share one mapping while any of them holds it; a file replaced on
// disk is mapped anew, so nobody reads the old one under the new name.
TEST(MappedFile, SharedMappingFollowsTheFile) {
  const String folder = Utf8ToUtf16(test::MakeScratchFolder());
  const String path = folder + u"/face.ttf";
  ASSERT_TRUE(ReplaceFileAtomically(path, "first version"));
  std::shared_ptr<const TMappedFile> one = TMappedFile::Shared(path);
  std::shared_ptr<const TMappedFile> two = TMappedFile::Shared(path);
  ASSERT_TRUE(one);
  EXPECT_EQ(one.get(), two.get());
  EXPECT_EQ(one->View(), "first version");

  ASSERT_TRUE(ReplaceFileAtomically(path, "the second version"));
  std::shared_ptr<const TMappedFile> replaced = TMappedFile::Shared(path);
  ASSERT_TRUE(replaced);
  // Holding on to one keeps the old mapping alive, so its address cannot be reused and the pointer
  // comparison is meaningful.
  EXPECT_NE(replaced.get(), one.get());
  EXPECT_EQ(replaced->View(), "the second version");
  EXPECT_EQ(one->View(), "first version");  // a holder of the old mapping keeps reading it

  ASSERT_TRUE(ReplaceFileAtomically(folder + u"/empty", ""));
  // Unlike Open, which accepts an empty file with size 0, Shared returns null for it, just as for
  // a missing file or a folder.
  EXPECT_FALSE(TMappedFile::Shared(folder + u"/empty"));
  EXPECT_FALSE(TMappedFile::Shared(folder + u"/missing"));
  EXPECT_FALSE(TMappedFile::Shared(folder));
}

}  // namespace
}  // namespace qlx::platform
