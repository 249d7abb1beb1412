#include "platform/CodePages.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace qlx::platform {
namespace {

struct RoundTrip {
  int codePage;
  std::string bytes;
  String text;
  String unmappable;  // a character this code page lacks
};

// A few characters of each code page with their byte forms, from the code page charts.
const RoundTrip kRoundTrips[] = {
    {1252, "caf\xE9 \x80 \x93x\x94", u"caf\u00e9 \u20ac \u201cx\u201d", u"\u0416"},
    {1250, "\x8A\xED\xB9", u"\u0160\u00ed\u0105", u"\u0416"},
    {1251, "\xCF\xF0\xE8\xE2\xE5\xF2", u"\u041f\u0440\u0438\u0432\u0435\u0442", u"\u00e9"},
    {1253, "\xC1\xE2\xE3", u"\u0391\u03b2\u03b3", u"\u0416"},
    {1254, "\xD0\xFE\xDD", u"\u011e\u015f\u0130", u"\u0416"},
    {1255, "\xF9\xEC\xE5\xED", u"\u05e9\u05dc\u05d5\u05dd", u"\u0416"},
    {1256, "\xE3\xD1\xCD\xC8\xC7", u"\u0645\u0631\u062d\u0628\u0627", u"\u0416"},
    {1257, "\xC0\xE8\xFB", u"\u0104\u010d\u016b", u"\u0416"},
    {1258, "Vi\xEAt", u"Vi\u00eat", u"\u0416"},
    {874, "\xA1\xD2", u"\u0e01\u0e32", u"\u0416"},
    {932, "\x93\xFA\x96\x7B\x8C\xEA", u"\u65e5\u672c\u8a9e", u"\u0e01"},
    // Microsoft's variant of Shift-JIS: fullwidth backslash and tilde, ASCII 0x5C stays.
    {932, "\x81\x5F\x81\x60\x5C", u"\uff3c\uff5e\\", u"\u0e01"},
    {936, "\xD6\xD0\xCE\xC4", u"\u4e2d\u6587", u"\u0e01"},
    {949, "\xC7\xD1\xB1\xB9", u"\ud55c\uad6d", u"\u0e01"},
    {950, "\xA4\xA4\xA4\xE5", u"\u4e2d\u6587", u"\u0e01"},
    {437, "\xC9\xCD\xBB\xB3\x82", u"\u2554\u2550\u2557\u2502\u00e9", u"\u20ac"},
    {850, "\x82\xD5\xB5", u"\u00e9\u0131\u00c1", u"\u20ac"},
    {kCodePageMacRoman, "\x8E\xA5\xD2\xD3", u"\u00e9\u2022\u201c\u201d", u"\u0416"},
    {kCodePageUtf8, "\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u20ac\U0001F600", String{char16_t(0xD800)}},
    {kCodePageSymbol, "\x41\xB7", u"\uF041\uF0B7", u"A"},
};

TEST(CodePages, RoundTripsEachCodePage) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.codePage);
    EXPECT_TRUE(IsSupportedCodePage(c.codePage));
    bool unmappable = true;
    EXPECT_EQ(DecodeCodePage(c.codePage, c.bytes, &unmappable), c.text);
    EXPECT_FALSE(unmappable);
    unmappable = true;
    EXPECT_EQ(EncodeCodePage(c.codePage, c.text, &unmappable), c.bytes);
    EXPECT_FALSE(unmappable);
  }
}

// ASCII-only runs take a shortcut past the converter; it must give what the converter gives.
TEST(CodePages, AsciiRunsDecodeAsTheConverterDoes) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
  for (const RoundTrip& c : kRoundTrips) {
    if (c.codePage == kCodePageUtf8 || c.codePage == kCodePageSymbol) continue;
    SCOPED_TRACE(c.codePage);
    // The page's own bytes after the ASCII ones send the whole run through the converter.
    const String converted = DecodeCodePage(c.codePage, ascii + c.bytes);
    const String shortcut = DecodeCodePage(c.codePage, ascii);
    ASSERT_EQ(shortcut.size(), ascii.size());
    EXPECT_EQ(converted.substr(0, ascii.size()), shortcut);
    EXPECT_EQ(converted.substr(ascii.size()), c.text);
  }
  EXPECT_EQ(DecodeCodePage(99999, "abc"), u"\uFFFD") << "an unknown page still says so";
}

TEST(CodePages, UnmappableCharactersBecomeQuestionMarks) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.codePage);
    bool unmappable = false;
    // Symbol fonts keep their letters in the private use area.
    const String a = c.codePage == kCodePageSymbol ? u"\uF061" : u"a";
    const String b = c.codePage == kCodePageSymbol ? u"\uF062" : u"b";
    const Bytes bytes = EncodeCodePage(c.codePage, a + c.unmappable + b, &unmappable);
    EXPECT_TRUE(unmappable);
    EXPECT_EQ(bytes, "a?b");
  }
}

TEST(CodePages, SupplementaryCharacterIsOneQuestionMark) {
  bool unmappable = false;
  EXPECT_EQ(EncodeCodePage(1251, u"x\U0001F600y", &unmappable), "x?y");
  EXPECT_TRUE(unmappable);
}

TEST(CodePages, UndecodableBytesAreFlagged) {
  struct Case {
    int codePage;
    std::string bytes;
    String expected;
  } cases[] = {
      {1252, "a\x81" "b", u"a\uFFFDb"},          // undefined in 1252
      {932, "a\x82", u"a\uFFFD"},                  // lead byte cut off at the end
      {932, "\x82\xA0" "b", u"\u3042b"},           // hiragana a, for contrast
      {874, "\xDB", u"\uFFFD"},                    // gap in the Thai page
      {kCodePageUtf8, "a\xC3", u"a\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    bool unmappable = false;
    const String text = DecodeCodePage(c.codePage, c.bytes, &unmappable);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(unmappable, c.expected.find(u'\uFFFD') != String::npos);
  }
}

TEST(CodePages, Vietnamese1258KeepsTheLastCharacter) {
  // glibc holds a base letter back in case a combining tone mark follows; the end of the
  // input must still let it out.
  EXPECT_EQ(DecodeCodePage(1258, "a"), u"a");
  EXPECT_EQ(DecodeCodePage(1258, "a\xEC"), u"\u00e1");  // a + combining acute, composed
  // A letter 1258 lacks as one character is written as base and tone mark.
  bool unmappable = true;
  EXPECT_EQ(EncodeCodePage(1258, u"\u1ebf", &unmappable), "\xEA\xEC");
  EXPECT_FALSE(unmappable);
}

TEST(CodePages, LongTextCrossesBufferBoundaries) {
  String text;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) {
    text += u"\u65e5";
    bytes += "\x93\xFA";
  }
  EXPECT_EQ(DecodeCodePage(932, bytes), text);
  EXPECT_EQ(EncodeCodePage(932, text), bytes);
}

TEST(CodePages, UnsupportedCodePage) {
  EXPECT_FALSE(IsSupportedCodePage(12345));
  bool unmappable = false;
  EXPECT_EQ(DecodeCodePage(12345, "abc", &unmappable), u"\uFFFD");
  EXPECT_TRUE(unmappable);
}

TEST(CodePages, SystemAnsiCodePageIsASetting) {
  EXPECT_EQ(SystemAnsiCodePage(), 1252);
  SetSystemAnsiCodePage(1251);
  EXPECT_EQ(SystemAnsiCodePage(), 1251);
  EXPECT_EQ(CodePageFromCharset(1), 1251);
  SetSystemAnsiCodePage(4711);  // ignored
  EXPECT_EQ(SystemAnsiCodePage(), 1251);
  SetSystemAnsiCodePage(1252);
}

TEST(CodePages, CharsetTable) {
  const std::pair<int, int> cases[] = {
      {0, 1252},   {238, 1250}, {204, 1251}, {161, 1253}, {162, 1254}, {177, 1255},
      {178, 1256}, {186, 1257}, {163, 1258}, {222, 874},  {128, 932},  {134, 936},
      {129, 949},  {136, 950},  {2, kCodePageSymbol},     {99, 0},
  };
  for (auto [charset, codePage] : cases) {
    SCOPED_TRACE(charset);
    EXPECT_EQ(CodePageFromCharset(charset), codePage);
  }
}

}  // namespace
}  // namespace qlx::platform

namespace qlx::platform {
namespace {

// Dictionaries name their character set on their first line, in several spellings.
TEST(CodePages, CharsetNamesOfDictionaries) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"UTF-8", kCodePageUtf8}, {"utf8\r", kCodePageUtf8}, {"ISO8859-1", 28591}, {"ISO-8859-15", 28605},
      {"KOI8-R", 20866},        {"microsoft-cp1251", 1251}, {"CP1250", 1250},    {"ISO8859-12", 0},
      {"EBCDIC", 0},            {"", 0}};
  for (const auto& [name, page] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CodePageFromCharsetName(name), page);
  }
  EXPECT_EQ(DecodeCodePage(28592, "\xB9"), u"\u0161");  // š in ISO 8859-2, not in 1250's place
  EXPECT_EQ(DecodeCodePage(20866, "\xC1"), u"\u0430");  // а
}

}  // namespace
}  // namespace qlx::platform
