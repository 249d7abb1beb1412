/*
 * Checks the conversion between bytes and hexadecimal text, including how far decoding moves the
 * caller's position when the text ends early or holds something else.
 */
#include "foundation/HexBytes.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(HexBytes, EncodesLowerCaseHighNibbleFirst) {
  const uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  EXPECT_EQ(BytesToHex(bytes, 4), "000fa5ff");
  EXPECT_EQ(BytesToHex(bytes, 0), "");
}

TEST(HexBytes, DecodesUntilTheFirstNonDigit) {
  struct Case {
    std::string_view text;
    std::size_t count;
    std::size_t written;
    std::size_t endPos;
  } cases[] = {
      {"000fA5Ff", 4, 4, 8},
      {"000fa5ff", 2, 2, 4},   // stops at count
      {"0a1g22", 3, 1, 2},     // 'g' is no hex digit
      {"0a1", 3, 1, 2},        // a pair cut short by the end
      {"", 3, 0, 0},
      {"zz", 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    uint8_t out[8] = {};
    // The position is both input and output. For 0a1g22 it stops at 2, in front of the pair 1g,
    // because a half-valid pair is not consumed.
    std::size_t pos = 0;
    EXPECT_EQ(HexToBytes(c.text, pos, out, c.count), c.written);
    EXPECT_EQ(pos, c.endPos);
  }
  uint8_t out[3] = {};
  std::size_t pos = 2;
  // Starts behind the two dots and reads UTF-16 text; four digits give two bytes though three were
  // asked for.
  EXPECT_EQ(HexToBytes(std::u16string_view(u"..0aBc"), pos, out, 3), 2u);
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xBC);
  EXPECT_EQ(pos, 6u);
}

}  // namespace
}  // namespace qlx
