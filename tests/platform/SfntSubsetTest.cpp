// Reading a face for embedding honours the licence bits of its OS/2 table: a face whose
// licence forbids embedding (restricted, or bitmaps only) is refused, so the printer draws
// its outlines instead; installable, editable and print-and-preview faces are embedded.
#include "platform/posix/SfntSubset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace qlx::platform::sfnt {
namespace {

const char* const kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

uint32_t Big32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// The file with its OS/2 embedding bits (fsType, offset 8 of the table) set to `bits`.
std::string WithEmbeddingBits(std::string font, uint16_t bits) {
  const uint16_t tables = uint16_t(uint8_t(font[4]) << 8 | uint8_t(font[5]));
  for (uint16_t t = 0; t < tables; ++t) {
    const size_t record = 12 + size_t(t) * 16;
    if (font.compare(record, 4, "OS/2") != 0) continue;
    const size_t fsType = Big32(font, record + 8) + 8;
    font[fsType] = char(bits >> 8);
    font[fsType + 1] = char(bits & 0xFF);
    return font;
  }
  ADD_FAILURE() << "no OS/2 table";
  return font;
}

TEST(SfntSubsetTest, TheLicenceBitsDecideWhetherAFaceIsEmbedded) {
  std::ifstream in(kSans, std::ios::binary);
  const std::string font{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(font.size(), 1000u) << kSans;
  const struct {
    uint16_t Bits;
    bool Embedded;
  } cases[] = {
      {0x0000, true},   // installable
      {0x0004, true},   // print and preview
      {0x0008, true},   // editable
      {0x0002, false},  // restricted licence
      {0x0204, false},  // print and preview, but bitmaps only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bits);
    const std::string patched = WithEmbeddingBits(font, c.Bits);
    EXPECT_EQ(ReadEmbeddableFace(patched, 0).has_value(), c.Embedded);
  }
}

}  // namespace
}  // namespace qlx::platform::sfnt
