/*
 * Checks two lookups for text in old character sets: the code page group a UTF-16 character
 * belongs to, and the Windows-1252 byte that replaces a Mac Roman byte. Both are table-like, so
 * the tests sample family edges and single bytes. The byte conversion is run in place as well as
 * between two buffers.
 */
#include "foundation/text/CodePageGroups.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace qlx {
namespace {

// A character found in several Windows code pages gets one group: U+0160 is in both 1252 and 1250,
// and Western is expected. Range edges are paired with a neighbour outside, as U+03CE in Greek and
// U+03CF in none.
TEST(CodePageGroups, CharacterFamilies) {
  struct Case {
    char16_t Char;
    int Group;
  } cases[] = {
      {u'A', CodePageGroup::Western},        {0x00FF, CodePageGroup::Western},
      {0x0160, CodePageGroup::Western},      {0x0161, CodePageGroup::Western},
      {0x20AC, CodePageGroup::Western},      {0x201E, CodePageGroup::Western},
      {0x0110, CodePageGroup::Western},      {0x0111, CodePageGroup::CentralEuropean},
      {0x0150, CodePageGroup::CentralEuropean}, {0x030C, CodePageGroup::CentralEuropean},
      {0x0100, CodePageGroup::Baltic},       {0x0173, CodePageGroup::Baltic},
      {0x0130, CodePageGroup::Turkish},      {0x030E, CodePageGroup::Turkish},
      {0x030D, CodePageGroup::Greek},        {0x0387, CodePageGroup::None},
      {0x038E, CodePageGroup::Greek},        {0x03CE, CodePageGroup::Greek},
      {0x03CF, CodePageGroup::None},         {0x040D, CodePageGroup::None},
      {0x0401, CodePageGroup::Cyrillic},     {0x0491, CodePageGroup::Cyrillic},
      {0x05D0, CodePageGroup::Hebrew},       {0x05F4, CodePageGroup::Hebrew},
      {0x060C, CodePageGroup::Arabic},       {0x06D2, CodePageGroup::Arabic},
      {0x4E00, CodePageGroup::None},         {0xFFFF, CodePageGroup::None},
  };
  for (const Case& c : cases) {
    // The cast to int makes the trace show the code in hexadecimal.
    SCOPED_TRACE(testing::Message() << std::hex << int(c.Char));
    EXPECT_EQ(CharCodePageGroup(c.Char), c.Group);
  }
}

TEST(CodePageGroups, MacRomanBytesMapToWindows1252InPlace) {
  // Each byte starts out equal to its index, so after the conversion bytes[n] is the result for
  // Mac Roman byte n.
  std::array<uint8_t, 256> bytes;
  std::iota(bytes.begin(), bytes.end(), 0);
  MacRomanToAnsi(bytes.data(), bytes.data(), bytes.size());
  EXPECT_EQ(bytes[0x41], 0x41);  // ASCII stays
  EXPECT_EQ(bytes[0x7F], 0x7F);
  EXPECT_EQ(bytes[0x80], 0xC4);  // A with diaeresis
  EXPECT_EQ(bytes[0x8E], 0xE9);  // e with acute
  EXPECT_EQ(bytes[0xA5], 0xA5);
  EXPECT_EQ(bytes[0xCA], 0xA0);  // no-break space
  EXPECT_EQ(bytes[0xD8], 0xFF);
  EXPECT_EQ(bytes[0xFF], 0xFF);

  // 0x8E is a value above 127, so it shows whether the source was written to.
  const uint8_t source[] = {'c', 'a', 'f', 0x8E};
  uint8_t destination[4] = {};
  MacRomanToAnsi(source, destination, 4);
  EXPECT_EQ(destination[3], 0xE9);
  EXPECT_EQ(source[3], 0x8E) << "a separate source is left as it was";
}

}  // namespace
}  // namespace qlx
