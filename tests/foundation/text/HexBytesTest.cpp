/*
 * Checks conversion between bytes and hex text in both directions. The decoder that takes a
 * position advances it past each pair it used and returns the number of bytes written, so a caller
 * can resume from there or see what stopped it. Another overload returns a vector sized by the
 * text alone, whatever its digits are.
 */
#include "foundation/text/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

TEST(HexBytes, EncodesLowerCaseHighNibbleFirst) {
  const uint8_t bytes[] = {0x00, 0x0F, 0xA5, 0xFF};
  EXPECT_EQ(BytesToHex(bytes, 4), "000fa5ff");
  EXPECT_EQ(BytesToHex(bytes, 0), "");
  EXPECT_EQ(BytesToHex(std::string_view("\x0A\xFF", 2)), "0aff");
  // The explicit length is needed because the leading zero byte would otherwise end the literal at
  // once.
  EXPECT_EQ(BytesToHex(std::string_view("\x00\x10\xAB", 3)), "0010ab");
  EXPECT_EQ(BytesToHex(std::string_view()), "");
}

TEST(HexBytes, DigitValues) {
  for (int b = 0; b < 256; ++b) {
    const bool digit = (b >= '0' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F');
    EXPECT_EQ(HexDigitValue(static_cast<uint8_t>(b)) != kNotHexDigit, digit) << b;
  }
  EXPECT_EQ(HexDigitValue(U'b'), 11);
  EXPECT_EQ(HexDigitValue(U'F'), 15);
  // The low byte of 0x130 is 0x30, the character '0', so narrowing the argument to a byte would
  // wrongly give 0.
  EXPECT_EQ(HexDigitValue(0x130), kNotHexDigit);  // beyond the byte range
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
    std::size_t pos = 0;
    // A failed pair is not consumed: "0a1g22" writes 0x0A and leaves the position at 2, before
    // '1', not at the 'g'.
    EXPECT_EQ(HexToBytes(c.text, pos, out, c.count), c.written);
    EXPECT_EQ(pos, c.endPos);
  }
  uint8_t out[3] = {};
  std::size_t pos = 2;
  EXPECT_EQ(HexToBytes(std::u16string_view(u"..0aBc"), pos, out, 3), 2u);
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0xBC);
  EXPECT_EQ(pos, 6u);
}

TEST(HexBytes, PictureDataTakesABadLowDigitAsZero) {
  struct Case {
    std::string_view text;
    std::size_t count;
    std::string bytes;
    std::string_view rest;
  } cases[] = {
      {"4a6B\r\n", 100, "\x4A\x6B", "\r\n"},
      {"4a6B\r\n", 1, "\x4A", "6B\r\n"},
      {"FFff00", 100, std::string("\xFF\xFF\x00", 3), ""},
      {"4a6", 100, "\x4A", "6"},  // a lone last digit waits for more input
      {"x4a", 100, "", "x4a"},
      {"4x", 100, "\x40", ""},    // an unchecked second character counts as 0
      {"", 100, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    uint8_t out[16] = {};
    std::size_t pos = 0;
    // Only the second character of a pair is forgiven. "4x" gives 0x40 and uses both characters,
    // while "x4a" stops at once with everything left over.
    const std::size_t n = HexToBytes(c.text, pos, out, c.count, THexBadLowDigit::TakeAsZero);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.bytes);
    EXPECT_EQ(c.text.substr(pos), c.rest);
  }
}

TEST(HexBytes, WholeTextsKeepTheirLength) {
  // Settings values: one byte per pair, zeros after the first pair that is no hex number.
  EXPECT_EQ(HexToBytes(std::string_view("0aFF")), (std::vector<uint8_t>{0x0A, 0xFF}));
  // Six characters make three bytes. Decoding ends at "g1", so the valid "ff" after it is not read
  // and its byte stays zero.
  EXPECT_EQ(HexToBytes(std::string_view("0ag1ff")), (std::vector<uint8_t>{0x0A, 0x00, 0x00}));
  EXPECT_EQ(HexToBytes(std::string_view("0a1")), (std::vector<uint8_t>{0x0A}));
  EXPECT_TRUE(HexToBytes(std::string_view("")).empty());
}

}  // namespace
}  // namespace qlx
