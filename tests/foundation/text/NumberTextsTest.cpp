/*
 * Converts between numbers and their written forms: grouped digits, hex, letters, Roman numerals
 * and ordinals with a suffix. The tables concentrate on the edges of each format: zero, negative
 * values, the step to one more digit or letter, and values past 32 bits. Bad input never throws in
 * these cases; it yields an empty or shortened text, or a marker value that the caller can
 * recognise.
 */
#include "foundation/text/NumberTexts.h"

#include <gtest/gtest.h>

#include <climits>

namespace qlx {
namespace {

TEST(NumberTexts, GroupedDigits) {
  // INT64_MIN is here because its magnitude does not fit in int64_t, so simply negating the value
  // first would overflow.
  const std::pair<int64_t, std::string> cases[] = {
      {0, "0"},          {999, "999"},           {1000, "1 000"}, {1234567, "1 234 567"},
      {-999, "-999"},    {-1234, "-1 234"},      {100000, "100 000"},
      {INT64_MIN, "-9 223 372 036 854 775 808"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(IntToGroupedStr(value), expected);
}

TEST(NumberTexts, HexTextsFromSettings) {
  // Four hex digits make one UTF-16 unit: "3D04" is the bytes 3D and 04, read as 0x043D.
  const std::pair<std::string, String> wide[] = {
      {"4100", u"A"},
      {"41004200", u"AB"},
      {"3D04", u"\u043D"},        // low byte first
      {"e900", u"\u00E9"},        // either case
      {"3DD800DE", u"\U0001F600"},  // a surrogate pair is two units
      {"410", u""},               // a partial unit is dropped
      {"4100ZZ00", u"A"},         // a bad digit ends the text
      {"", u""},
  };
  for (const auto& [hex, expected] : wide) {
    SCOPED_TRACE(hex);
    EXPECT_EQ(HexToWideString(hex), expected);
  }
  // Results stay within a positive int32_t: 7FFFFFFF is the last value accepted, and FFFFFFFF does
  // not turn into -1. Empty text gives kNoHexValue, yet "G" gives 0, because it has a non-digit
  // with no digits to its right. The minus in "-1" is just another non-digit, which leaves 1.
  const std::pair<std::string, int32_t> numbers[] = {
      {"7FFFFFFF", 2147483647}, {"80000000", kNoHexValue}, {"FFFFFFFF", kNoHexValue}, {"", kNoHexValue},
      {"123456789", kNoHexValue}, {"ff", 255}, {"FF", 255}, {"0", 0}, {"00000010", 16},
      {"1G2", 2},  // only the digits right of the last non-digit count
      {"G", 0},    {"-1", 1},
  };
  for (const auto& [text, expected] : numbers) {
    SCOPED_TRACE(text);
    EXPECT_EQ(HexStrToInt(text), expected);
  }
}

TEST(NumberTexts, AlphabeticNumbering) {
  // The letter repeats instead of counting on as spreadsheet columns do. The letter comes from (n
  // - 1) % 26 and its count from (n - 1) / 26 + 1: for 53 that is 52 % 26 = 0, so A, and 52 / 26 +
  // 1 = 3 times.
  const std::pair<int32_t, std::string> cases[] = {
      {-5, ""}, {0, ""}, {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "ZZ"}, {53, "AAA"}, {79, "AAAA"}};
  for (const auto& [n, expected] : cases) {
    SCOPED_TRACE(n);
    EXPECT_EQ(NumberToLetters(n), expected);
  }
}

TEST(NumberTexts, RomanNumerals) {
  const std::pair<int32_t, std::string> cases[] = {
      {-3, ""},      {0, ""},       {1, "I"},           {4, "IV"},        {9, "IX"},
      {14, "XIV"},   {40, "XL"},    {90, "XC"},         {400, "CD"},      {900, "CM"},
      {888, "DCCCLXXXVIII"},        {1994, "MCMXCIV"},  {2024, "MMXXIV"}, {3999, "MMMCMXCIX"},
      {4000, "MMMM"},
  };
  for (const auto& [n, expected] : cases) {
    SCOPED_TRACE(n);
    EXPECT_EQ(IntToRoman(n), expected);
  }
  // ASSERT stops at the first mismatch instead of reporting thousands. The fallback -1 lies
  // outside the range, so a refused numeral cannot pass as a match.
  for (int32_t n = 1; n <= 4999; ++n) ASSERT_EQ(RomanToInt(IntToRoman(n), -1), n) << n;
}

TEST(NumberTexts, RomanTextsToNumbers) {
  // A smaller numeral directly before a larger one is subtracted from it, even in unusual pairs:
  // VX is 10 - 5. Empty text is a valid 0, while lower case, blanks and other characters return
  // the caller's fallback, here -7.
  const std::pair<std::string, int32_t> cases[] = {
      {"MCMXCIV", 1994}, {"", 0},     {"IIII", 4},  {"IIX", 10},  // I, then IX
      {"VX", 5},         {"mc", -7},  {"Mc", -7},   {"M M", -7},  {"X1", -7}, {"IVI", 5},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(RomanToInt(text, -7), expected);
  }
  // The sum would be 3,000,000 * 1000 = 3,000,000,000, above the int32_t limit of 2,147,483,647.
  EXPECT_EQ(RomanToInt(std::string(3000000, 'M'), -7), -7);  // too large for 32 bits
}

TEST(NumberTexts, OrdinalSuffixesByLanguage) {
  // Windows primary language ids, without the sublanguage bits.
  constexpr uint16_t English = 9, Catalan = 3, Czech = 5, Danish = 6, German = 7, Spanish = 10, French = 12,
                     Dutch = 19, Swedish = 29, Japanese = 17;
  // English looks at the last two digits before the last one: 101 takes "st" but 111 takes "th".
  // Swedish likewise parts 21 from 11, whereas French gives "er" to 1 alone, so 21 becomes "21e".
  // Japanese shows a language that gets the English suffix.
  struct Case {
    int32_t number;
    uint16_t language;
    std::string expected;
  } cases[] = {
      {1, English, "1st"},     {2, English, "2nd"},     {3, English, "3rd"},    {4, English, "4th"},
      {11, English, "11th"},   {12, English, "12th"},   {13, English, "13th"},  {21, English, "21st"},
      {22, English, "22nd"},   {101, English, "101st"}, {111, English, "111th"}, {112, English, "112th"},
      {0, English, "0th"},     {5, Japanese, "5th"},
      {1, Catalan, "1."},      {2, Catalan, "2n"},      {3, Catalan, "3r"},     {4, Catalan, "4t"},
      {14, Catalan, "14\xC3\xA8h"},                     {5, Catalan, "5\xC3\xA8"},
      {5, Czech, "5."},        {3, German, "3."},
      {100, Danish, "100ende"}, {1, Danish, "1ste"},    {2, Danish, "2nden"},   {3, Danish, "3dje"},
      {4, Danish, "4rde"},     {5, Danish, "5te"},      {111, Danish, "111te"}, {30, Danish, "30te"},
      {7, Danish, "7nde"},     {1, Spanish, "1\xC2\xBA"},
      {1, French, "1er"},      {2, French, "2e"},       {21, French, "21e"},    {1, Dutch, "1e"},
      {21, Swedish, "21:a"},   {22, Swedish, "22:a"},   {11, Swedish, "11:e"},  {12, Swedish, "12:e"},
      {3, Swedish, "3:e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(OrdinalNumberText(c.number, c.language), c.expected);
  }
}

}  // namespace
}  // namespace qlx
