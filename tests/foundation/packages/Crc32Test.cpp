#include "foundation/packages/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qlx {
namespace {

// The CRC one bit at a time, straight from the polynomial: nothing shared with the fast paths.
uint32_t BitwiseCrc32(uint32_t crc, std::string_view data) {
  uint32_t reg = ~crc;
  for (const char c : data) {
    reg ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1)));
  }
  return ~reg;
}

// Lengths around the sizes where the wide path takes over and where its 64- and 16-byte steps
// end, at every alignment, whole and continued from a CRC taken over a first piece.
TEST(Crc32, MatchesTheBitwiseDefinitionForEveryLengthAlignmentAndSplit) {
  std::string bytes(70000 + 3, '\0');
  uint32_t seed = 12345;
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  for (const size_t length : {0, 1, 15, 16, 63, 64, 79, 255, 256, 257, 319, 320, 335, 1000, 4099, 70000})
    for (size_t offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", offset " << offset);
      const std::string_view data = std::string_view(bytes).substr(offset, length);
      const uint32_t expected = BitwiseCrc32(0, data);
      EXPECT_EQ(Crc32(data), expected);
      for (const size_t split : {size_t{1}, size_t{17}, length / 2, length > 300 ? length - 300 : 0}) {
        if (split > length) continue;
        const uint32_t first = UpdateCrc32(kCrc32Initial, data.data(), split);
        EXPECT_EQ(UpdateCrc32(first, data.data() + split, length - split), expected) << "split at " << split;
      }
    }
}

}  // namespace
}  // namespace qlx
