#include "engine/readers/loader/InputBuffer.h"

#include "platform/FileHandle.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qlx {
namespace {

std::string Pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return data;
}

bool SentinelIsZero(const TInputBuffer& input) {
  for (size_t i = kInputDataCapacity; i < kInputBufferSize; ++i)
    if (input.Storage()[i] != 0) return false;
  return true;
}

// Fails a read after a given number of bytes.
class TFailingSource : public TInputSource {
 public:
  explicit TFailingSource(size_t good) : Good(good) {}
  std::optional<size_t> Read(uint8_t* dest, size_t max) override {
    if (Good == 0) return std::nullopt;
    const size_t n = std::min(max, Good);
    std::fill(dest, dest + n, 'a');
    Good -= n;
    return n;
  }

 private:
  size_t Good;
};

// A refill keeps the unread tail in front of the new bytes whatever the tail's size. With 35
// unread bytes a full block still fits the buffer; with 36 and more it no longer does and the
// read must shrink. The source hands out small chunks, so each refill takes many reads.
TEST(InputBuffer, RefillIsCorrectForAnyNumberOfUnreadBytes) {
  const std::string data = Pattern(4 * kInputBufferSize);
  for (size_t unread : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{35}, size_t{36}, size_t{37},
                        size_t{100}, size_t{4096}, size_t{65000}, kInputBlockSize, kInputDataCapacity}) {
    for (size_t chunk : {size_t{7}, size_t{0}}) {
      SCOPED_TRACE(testing::Message() << "unread " << unread << " chunk " << chunk);
      TMemorySource source(data, chunk);
      TInputBuffer input;
      input.Attach(source);
      // One block, read on until `unread` bytes are left; for more unread bytes than a block,
      // the spare bytes after the block are filled first.
      ASSERT_TRUE(input.Refill());
      ASSERT_EQ(input.Available(), kInputBlockSize);
      if (unread > kInputBlockSize) input.Refill();
      ASSERT_GE(input.Available(), unread);
      input.Advance(input.Available() - unread);
      const uint64_t offset = input.Offset();

      const bool added = input.Refill();
      EXPECT_EQ(added, unread < kInputDataCapacity);
      EXPECT_EQ(input.Offset(), offset);
      EXPECT_EQ(input.Pos(), input.Storage());
      EXPECT_EQ(input.Available(), std::min(kInputDataCapacity, unread + kInputBlockSize));
      EXPECT_TRUE(SentinelIsZero(input));
      const std::string_view seen(reinterpret_cast<const char*>(input.Pos()), input.Available());
      EXPECT_EQ(seen, std::string_view(data).substr(offset, input.Available()));

      // Reading on to the end yields the rest of the input exactly once.
      std::string rest(seen);
      input.Advance(input.Available());
      while (input.Refill()) {
        EXPECT_TRUE(SentinelIsZero(input));
        rest.append(reinterpret_cast<const char*>(input.Pos()), input.Available());
        input.Advance(input.Available());
      }
      EXPECT_TRUE(input.AtEnd());
      EXPECT_FALSE(input.Failed());
      EXPECT_EQ(rest, data.substr(offset));
    }
  }
}

TEST(InputBuffer, MemoryInputIsReadInPlace) {
  const std::string data = Pattern(3 * kInputBufferSize);
  TInputBuffer input;
  input.AttachMemory(data);
  EXPECT_EQ(input.Pos(), reinterpret_cast<const uint8_t*>(data.data()));
  EXPECT_EQ(input.Available(), data.size());
  EXPECT_TRUE(input.AtEnd());
  input.Advance(10);
  EXPECT_FALSE(input.Refill());
  EXPECT_EQ(input.Offset(), 10u);
  EXPECT_FALSE(input.Ensure(data.size()));
}

TEST(InputBuffer, AFailedReadEndsTheInputAndKeepsWhatWasRead) {
  TFailingSource source(70000);
  TInputBuffer input;
  input.Attach(source);
  EXPECT_TRUE(input.Refill());
  EXPECT_FALSE(input.Failed());
  input.Advance(input.Available() - 10);
  EXPECT_TRUE(input.Refill());  // some bytes came before the failure
  EXPECT_TRUE(input.Failed());
  EXPECT_TRUE(input.AtEnd());
  EXPECT_EQ(input.Available(), 10u + (70000 - kInputBlockSize));
  EXPECT_FALSE(input.Refill());
}

TEST(InputBuffer, FileSourceReadsTheFileInOrder) {
  const std::string path = test::MakeScratchFolder() + "/input.rtf";
  const std::string data = Pattern(2 * kInputBlockSize + 5);
  std::ofstream(path, std::ios::binary) << data;
  auto file = platform::TFileHandle::Open(platform::Utf8ToUtf16(path), platform::FileAccess::Read,
                                          platform::FileShare::DenyNone);
  ASSERT_TRUE(file.IsOpen());
  TFileSource source(file);
  TInputBuffer input;
  input.Attach(source);
  std::string read;
  while (input.Ensure(kInputLookAhead) || input.Available() > 0) {
    const size_t take = std::min<size_t>(input.Available(), 1000);
    read.append(reinterpret_cast<const char*>(input.Pos()), take);
    input.Advance(take);
  }
  EXPECT_EQ(read, data);
  EXPECT_FALSE(input.Failed());
}

}  // namespace
}  // namespace qlx
