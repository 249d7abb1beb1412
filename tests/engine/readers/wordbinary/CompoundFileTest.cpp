#include "engine/readers/wordbinary/CompoundFile.h"

#include "tests/engine/readers/FormatFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx::test {
namespace {

std::string Pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + (i * 7) % 26);
  return data;
}

// Streams of both kinds come back whole: small ones from the mini stream, large ones from
// regular sectors; names are compared without regard to case.
TEST(CompoundFileTest, ReadsWholeStreamsOfBothKinds) {
  for (const size_t size : {size_t{100}, size_t{4095}, size_t{4096}, size_t{5000}}) {
    SCOPED_TRACE(size);
    const std::string data = Pattern(size);
    const std::string file = MakeCompoundFile(data);
    const TMemoryProbeInput input(file);
    const auto storage = TCompoundFile::Open(input);
    ASSERT_TRUE(storage);
    EXPECT_EQ(storage->ReadStream("WordDocument"), data);
    EXPECT_EQ(storage->ReadStream("worddocument"), data);
    EXPECT_EQ(storage->ReadStreamPrefix("WordDocument", 64), data.substr(0, 64));
    EXPECT_FALSE(storage->ReadStream("0Table"));
    EXPECT_TRUE(storage->HasStream("1Table"));
  }
}

// The layout of MakeCompoundFile with a 5000-byte stream: the allocation table in sector 0
// (file offset 512), the directory in sector 1 (offset 1024), the Word stream in sectors 2-11.
TEST(CompoundFileTest, DamagedChainsAndSizesFailTheRead) {
  constexpr size_t kFat = 512, kDirectory = 1024, kWordEntry = kDirectory + 2 * 128;
  struct TCase {
    const char* Name;
    size_t Offset;
    uint32_t Value;
  };
  const TCase cases[] = {
      {"a chain that loops back", kFat + 5 * 4, 3},
      {"a chain that points to itself", kFat + 2 * 4, 2},
      {"a chain that leaves the file", kFat + 4 * 4, 5000},
      {"a chain that ends too early", kFat + 6 * 4, 0xFFFFFFFE},
      {"a size larger than the file", kWordEntry + 0x78, 0x7FFFFFFF},
      {"a first sector beyond the file", kWordEntry + 0x74, 4000},
      {"a directory tree that loops", kDirectory + 128 + 0x48, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string file = MakeCompoundFile(Pattern(5000));
    PutLe32(file, c.Offset, c.Value);
    const TMemoryProbeInput input(file);
    const auto storage = TCompoundFile::Open(input);
    ASSERT_TRUE(storage) << "the header and the directory are sound";
    EXPECT_FALSE(storage->ReadStream("WordDocument"));
  }
}

}  // namespace
}  // namespace qlx::test
