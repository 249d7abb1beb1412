/*
 * Decides which characters end a word, both for UTF-16 units and for the bytes of 8-bit text, and
 * checks the fixed character sets and small lookup tables that go with this. The word tables are
 * shared state that options can change: apostrophe class, path-word mode, single overrides and
 * language. Tests that touch them use the fixture, which rebuilds the tables before and after each
 * one. Tests of the fixed sets and of the special and CJK codes use no fixture.
 */
#include "foundation/text/WordChars.h"

#include "platform/Locale.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The word cache, the apostrophe class and path-word mode are program-wide: each test starts
// from and leaves behind the tables as start-up builds them.
class WordChars : public testing::Test {
 protected:
  // The mask keeps the low ten bits of the language id, the primary language, so all regional
  // variants of a language get the same tables.
  void SetUp() override { InitWordCharTables(platform::UserDefaultLanguageId() & 0x3FF); }
  void TearDown() override { InitWordCharTables(platform::UserDefaultLanguageId() & 0x3FF); }
};

TEST_F(WordChars, WordCharactersAndSeparators) {
  // Rows marked "computed" or "preset" tell where an answer comes from: worked out from the
  // character's properties, or fixed beforehand. A preset can go against the character's general
  // class, as with the masculine ordinal. Each UTF-16 unit is judged alone, so both halves of a
  // surrogate pair count as separators.
  struct Case {
    char16_t c;
    int separator;
    const char* why;
  } cases[] = {
      {u'a', 0, "letter"},
      {u'Z', 0, "letter"},
      {u'5', 0, "digit"},
      {u'\u0660', 0, "Arabic-Indic digit"},
      {u'\u00E9', 0, "e acute"},
      {u'\u00DF', 0, "sharp s"},
      {u'\u0416', 0, "Cyrillic"},
      {u'\u0301', 0, "combining accent of a decomposed letter"},
      {u'\u093F', 0, "Devanagari vowel sign"},
      {u'\u4E2D', 0, "CJK ideograph"},
      {u'\u3042', 0, "hiragana"},
      {u'\u00AA', 0, "feminine ordinal is a letter"},
      {u'\u00BA', 1, "masculine ordinal is preset as a separator"},
      {u'\u00B2', 1, "superscript two"},
      {u'\u00BD', 1, "one half"},
      {u'\'', 0, "apostrophe"},
      {u'`', 0, "grave accent"},
      {u'\u2018', 0, "left single quotation mark"},
      {u'\u2019', 0, "right single quotation mark"},
      {u'"', 1, "double quote"},
      {u'-', 1, "hyphen-minus"},
      {u'\u2010', 1, "hyphen, computed"},
      {u'\u2011', 1, "non-breaking hyphen"},
      {u'\u2014', 1, "em dash"},
      {u'\u00AD', 1, "soft hyphen, computed"},
      {u'\u000F', 0, "the program's own soft-hyphen code stays inside words"},
      {u'&', 1, "ampersand, computed"},
      {u'_', 1, "underscore"},
      {u' ', 1, "space"},
      {u'\u00A0', 1, "no-break space"},
      {u'\u3000', 1, "ideographic space"},
      {u'\t', 1, "tab"},
      {u'\u0002', 1, "object character"},
      {u'\u0000', 1, "NUL, computed"},
      {char16_t(0xD83D), 1, "high surrogate on its own"},
      {char16_t(0xDE00), 1, "low surrogate on its own"},
      {u'\uE000', 1, "private use"},
      {u'\uFFFF', 1, "noncharacter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Only zero or non-zero is compared, so the test does not depend on which non-zero value marks
    // a separator.
    EXPECT_EQ(IsWordSeparator(c.c) != 0, c.separator != 0);
    EXPECT_EQ(IsWordSeparator(c.c) != 0, c.separator != 0);  // the cached answer agrees
  }
}

TEST_F(WordChars, NonSpaceSeparators) {
  // Two conditions must hold: the character separates words and is not a space. The no-break space
  // fails the second, the letter the first.
  EXPECT_TRUE(IsNonSpaceSeparator(u'-'));
  EXPECT_TRUE(IsNonSpaceSeparator(u','));
  EXPECT_FALSE(IsNonSpaceSeparator(u' '));
  EXPECT_FALSE(IsNonSpaceSeparator(u'\u00A0'));
  EXPECT_FALSE(IsNonSpaceSeparator(u'a'));
}

TEST_F(WordChars, ApostropheClassFollowsTheOption) {
  const char16_t apostrophes[] = {u'\'', u'`', u'\u2018', u'\u2019'};
  // The same four characters as Windows-1252 bytes: 145 and 146 are the curly quotes U+2018 and
  // U+2019. One call has to change the Unicode answers and the byte table together.
  const uint8_t bytes[] = {39, 96, 145, 146};
  // An explicit mode overrides the option bit, which the second row sets in vain. FromOptions
  // looks at that bit alone, so the unrelated 0x100 leaves apostrophes inside words. The expected
  // value flips from row to row, starting from apostrophes as word characters, so a call that
  // changed nothing would fail.
  struct Case {
    TApostropheMode mode;
    uint32_t flagsDOff;
    int expected;
  } cases[] = {
      {TApostropheMode::Separator, 0, 1},
      {TApostropheMode::WordCharacter, kFlagsDOffApostropheSeparates, 0},
      {TApostropheMode::FromOptions, kFlagsDOffApostropheSeparates, 1},
      {TApostropheMode::FromOptions, 0x100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", FlagsDOff " << c.flagsDOff);
    SetApostropheClass(c.mode, c.flagsDOff);
    for (const char16_t a : apostrophes) EXPECT_EQ(IsWordSeparator(a) != 0, c.expected != 0);
    for (const uint8_t b : bytes) EXPECT_EQ(AnsiSeparatorTable()[b], c.expected);
  }
}

TEST_F(WordChars, PathWordModeJoinsFileNameCharacters) {
  // In this mode a word is a whole file name: the dot, hyphen, underscore and tilde join it, while
  // the space and characters such as the backslash, colon and asterisk still end it.
  SetPathWordMode(true);
  for (const char16_t c : std::u16string_view(u"\\:/ *?|\"<>")) EXPECT_NE(IsWordSeparator(c), 0) << int(c);
  for (const char16_t c : std::u16string_view(u"a5.-_~'\u00E9")) EXPECT_EQ(IsWordSeparator(c), 0) << int(c);
  // Switching off must also replace answers cached while the mode was on, or the dot would stay a
  // word character.
  SetPathWordMode(false);
  EXPECT_NE(IsWordSeparator(u'.'), 0);
}

TEST_F(WordChars, ClassesCanBeSetPerCharacter) {
  SetWordSeparator(u'x', TWordCharClass::Separator);
  EXPECT_NE(IsWordSeparator(u'x'), 0);
  // The hyphen is a separator by default, so this shows that an override works in the other
  // direction as well.
  SetWordSeparator(u'-', TWordCharClass::Word);
  EXPECT_EQ(IsWordSeparator(u'-'), 0);
  SetWordSeparator(u'\u2014', TWordCharClass::Unknown);  // asks the character database again
  EXPECT_NE(IsWordSeparator(u'\u2014'), 0);
}

TEST(WordCharSets, MembersOfTheNamedSets) {
  // Sizes guard against a member dropped from a table; the samples show the sets' intent.
  struct Case {
    const TCharSetW& set;
    size_t size;
    // Members that must be in the set, then near misses that must not be. The size in each row has
    // to change with the table when a member is added.
    std::u16string in, out;
    const char* name;
  } cases[] = {
      {SpaceChars(), 20, u"\u000B \u00A0\u1680\u2000\u200B\u202F\u205F\u3000\uFEFF", u"\t\u200C\u00AD", "SpaceChars"},
      {BlankChars(), 21, u"\t \u3000", u"\r\n", "BlankChars"},
      {NoBreakSpaceChars(), 4, u"\u000B\u00A0\u202F\uFEFF", u" ", "NoBreakSpaceChars"},
      {QuoteChars(), 10, u"\"'`\u00AB\u00BB\u201E", u"\u201A", "QuoteChars"},
      {DashChars(), 8, u"\u000C\u000F-\u2010\u2015", u"\u2012\u00AD", "DashChars"},
      {SeparatorChars(), 77, u"\u0002\u000A\u000C\u0010!@~\u00A1\u00BF\u2026\u20AC\u2122 \uFEFF",
       u"&'`\u000F\u00AD\u000D", "SeparatorChars"},
      {ObjectOrSpaceChars(), 28, u"\u0002\u0009 ", u"\u000A", "ObjectOrSpaceChars"},
      {ObjectChars(), 7, u"\u0002\u0008", u"\u0001\u0009", "ObjectChars"},
      {FileNameBadChars(), 45, u"\u0001\u001F\"*/:<>?[\\]{|}", u" .~", "FileNameBadChars"},
      {PathSeparatorChars(), 64, u"\\: \u3000", u".-", "PathSeparatorChars"},
      {BreakOrSpaceChars(), 8, u"\u0002\u0004\u0005\u000B\u000C\u000F \u00A0", u"\u0003", "BreakOrSpaceChars"},
      {UrlChars(), 87, u"aZ09&'\\~", u" []^`{|}", "UrlChars"},
      {UrlEndChars(), 16, u"!\"%&()+,-.:;<>?@", u"/#", "UrlEndChars"},
      {WordEdgePunctuation(), 18, u"!\"'(),.:;?`\u00AB\u201E", u"-", "WordEdgePunctuation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.set.Members().size(), c.size);
    // Members are handed out in ascending order, whatever order a set was built in.
    EXPECT_TRUE(std::is_sorted(c.set.Members().begin(), c.set.Members().end()));
    for (const char16_t ch : c.in) EXPECT_TRUE(c.set.Contains(ch)) << int(ch);
    for (const char16_t ch : c.out) EXPECT_FALSE(c.set.Contains(ch)) << int(ch);
  }
  // Joining gives a sorted union: the doubled a, and the c found in both operands, appear once
  // each.
  const TCharSetW joined = TCharSetW({u'c', u'a', u'a'}) + TCharSetW({u'b', u'c'});
  EXPECT_EQ(std::u16string(joined.Members().begin(), joined.Members().end()), u"abc");
  // An empty set must not report NUL as a member, which a search over zero-filled storage might
  // do.
  EXPECT_FALSE(TCharSetW().Contains(0));
}

TEST(WordCharTests, SpecialCharCodesAndCJK) {
  // Two characters may share a code: 16 and U+2011 give 12, 31 and U+00AD give 15. Code 0 means
  // the character is not special, which includes the carriage return (13) and the plain Unicode
  // hyphen U+2010.
  const std::pair<char16_t, uint8_t> codes[] = {
      {9, 9}, {11, 7}, {12, 8}, {15, 6}, {16, 12}, {0x2011, 12}, {31, 15}, {0x00AD, 15}, {0x00A0, 11},
      {u'A', 0}, {0x2010, 0}, {13, 0}};
  for (const auto& [c, code] : codes) EXPECT_EQ(SpecialCharCode(c), code) << int(c);
  // The values sit on both sides of the range edges, for example 0x2FDF inside and 0x2FE0 outside.
  // Hangul (0xAC00) does not count, nor does a surrogate such as 0xD840, so ideographs beyond the
  // 16-bit range are not recognised from a single unit.
  const std::pair<char16_t, bool> cjk[] = {
      {0x2E7F, false}, {0x2E80, true}, {0x2FDF, true}, {0x2FE0, false}, {0x2FEF, false}, {0x2FF0, true},
      {0x3042, true},  {0x4E00, true}, {0x9FFF, true}, {0xA000, false}, {0xAC00, false}, {0xF8FF, false},
      {0xF900, true},  {0xFAFF, true}, {0xFB00, false}, {0xFE2F, false}, {0xFE30, true}, {0xFE4F, true},
      {0xFE50, false}, {u'A', false},  {0xD840, false}};
  for (const auto& [c, expected] : cjk) EXPECT_EQ(IsCJKChar(c), expected) << std::hex << int(c);
}

TEST_F(WordChars, ByteTablesOfEightBitText) {
  const auto& separators = AnsiSeparatorTable();
  for (int b = 2; b <= 12; ++b) EXPECT_EQ(separators[b], 1) << b;
  for (const int b : std::initializer_list<int>{16, 32, '-', '~', 128, 130, 133, 147, 153, 169, 187}) EXPECT_EQ(separators[b], 1) << b;
  for (const int b : std::initializer_list<int>{0, 1, 13, 15, 'a', '0', '&', 129, 131, 160, 161, 191, 255}) EXPECT_EQ(separators[b], 0) << b;
  // Bytes 161 and 191 are the inverted exclamation and question marks, which open Spanish
  // sentences. They separate words only under that language, and building the tables for English
  // again must clear them.
  InitWordCharTables(10);  // Spanish
  EXPECT_EQ(AnsiSeparatorTable()[161], 1);
  EXPECT_EQ(AnsiSeparatorTable()[191], 1);
  InitWordCharTables(9);
  EXPECT_EQ(AnsiSeparatorTable()[161], 0);

  // Zero marks bytes that cannot stand for themselves in RTF text: control characters, the
  // backslash and braces of its syntax, and the no-break space, 160, which RTF writes as a control
  // symbol.
  const auto& literal = RtfLiteralTable();
  for (const int b : std::initializer_list<int>{0, 31, 92, 123, 125, 160}) EXPECT_EQ(literal[b], 0) << b;
  for (const int b : std::initializer_list<int>{32, 'a', 124, 126, 127, 159, 161, 255}) EXPECT_EQ(literal[b], 1) << b;

  // Only ASCII letters have an entry. Everything else gives 0 rather than the byte itself, so a
  // caller must test for 0 before using the result. The characters right beside the two letter
  // ranges check their limits.
  const auto& lower = AsciiLowerCaseTable();
  EXPECT_EQ(lower['A'], 'a');
  EXPECT_EQ(lower['Z'], 'z');
  EXPECT_EQ(lower['q'], 'q');
  for (const int b : std::initializer_list<int>{'@', '[', '`', '{', '0', 0xC0, 0xE9}) EXPECT_EQ(lower[b], 0) << b;
}

}  // namespace
}  // namespace qlx
