/*
 * Checks the helpers that readers use to bring imported values into one form: field instructions,
 * language ids, toggle values, sizes, archive paths, style links and text in changing code pages.
 * Apart from TCodePageText these are plain functions, tested with tables or single calls.
 * TCodePageText carries undecoded bytes and a current code page from call to call, so the order of
 * calls in its test matters.
 */
#include "engine/readers/loader/ReaderSupport.h"

#include "platform/CodePages.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// No field comes back when nothing but blanks and control characters is left, when the keyword is
// unknown, or when Skip meets an index or contents entry. Otherwise the type is taken from the
// first word or kept as given, the keyword is put in upper case and localised format names are
// translated, except inside quotes. Type 34 gets a leading equals sign if it has none.
TEST(ReaderSupportTest, PrepareFieldCleansAndNormalizes) {
  struct TCase {
    const char16_t* Instruction;
    uint8_t Type;
    bool Skip;
    // Empty means that PrepareField must return no field; Expected is then not looked at.
    std::optional<uint8_t> ExpectedType;
    const char16_t* Expected;
  };
  const std::vector<TCase> cases = {
      {u" \x01\x02  \x1F ", kFieldTypeFromWord, false, std::nullopt, u""},
      {u"", 33, false, std::nullopt, u""},
      {u"hyperlink \"http://example.org/\" \\o \"tip\"", kFieldTypeFromWord, false, 88,
       u"HYPERLINK \"http://example.org/\" \\o \"tip\""},
      {u"  page \\* Arabisch \\* FORMATVERBINDEN  ", kFieldTypeFromWord, false, 33, u"PAGE \\* Arabic \\* MERGEFORMAT"},
      {u"PAGE \\* \"Arabisch\" \\* Arabisch", 33, false, 33, u"PAGE \\* \"Arabisch\" \\* Arabic"},
      {u"=2+3 \\# 0", 34, false, 34, u"=2+3 \\# 0"},
      {u"2+3", 34, false, 34, u"=2+3"},
      {u"Seq Figure \\* ALPHABETIQUE", 12, false, 12, u"SEQ Figure \\* ALPHABETIC"},
      {u"ex \"Entry\"", kFieldTypeFromWord, false, 4, u"XE \"Entry\""},
      {u"XE \"Entry\"", kFieldTypeFromWord, true, std::nullopt, u""},
      {u"TOC \\o \"1-3\"", 13, true, std::nullopt, u""},
      {u"TOC \\o \"1-3\"", 13, false, 13, u"TOC \\o \"1-3\""},
      {u"NOSUCHFIELD x", kFieldTypeFromWord, false, std::nullopt, u""},
      {u"DATE\t\\@ \"d.M.yyyy\"\x0B", 31, false, 31, u"DATE\t\\@ \"d.M.yyyy\""},
      // A type without a keyword keeps its instruction as it is.
      {u"whatever Arabisch", 0, false, 0, u"whatever Arabic"},
  };
  for (const TCase& c : cases) {
    // The cast prints the type as a number, not a character. The instruction is narrowed unit by
    // unit, which is enough for the ASCII text in the table.
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.Type) << " "
                                      << std::string(c.Instruction, c.Instruction + std::char_traits<char16_t>::length(c.Instruction)));
    const auto field = PrepareField(c.Instruction, c.Type, c.Skip);
    // Must stop the test on a mismatch, because the lines below read both optionals.
    ASSERT_EQ(field.has_value(), c.ExpectedType.has_value());
    if (!field) continue;
    EXPECT_EQ(field->Type, *c.ExpectedType);
    EXPECT_EQ(field->Instruction, String(c.Expected));
  }
}

// The arguments are a start and a length: 8 and 5 cover "Arabe", and the text grows by one
// character. A start past the end, or a length reaching past it, changes nothing. Matching is
// case-sensitive, so "arabisch" stays.
TEST(ReaderSupportTest, NormalizeFieldWordIgnoresBadRanges) {
  String text = u"PAGE \\* Arabe";
  NormalizeFieldWord(text, 8, 5);
  EXPECT_EQ(text, u"PAGE \\* Arabic");
  NormalizeFieldWord(text, 100, 5);
  NormalizeFieldWord(text, 8, 100);
  EXPECT_EQ(text, u"PAGE \\* Arabic");
  String caseMatters = u"PAGE \\* arabisch";
  NormalizeFieldWord(caseMatters, 8, 8);
  EXPECT_EQ(caseMatters, u"PAGE \\* arabisch");
}

TEST(ReaderSupportTest, Conversions) {
  // The second argument is the fallback, used for id 0. The bare English id 9 becomes 1033, while
  // 300 and -7 both give 1024.
  EXPECT_EQ(NormalizeLanguageId(9, 1031), 1033);
  EXPECT_EQ(NormalizeLanguageId(0, 1031), 1031);
  EXPECT_EQ(NormalizeLanguageId(300, 1031), 1024);
  EXPECT_EQ(NormalizeLanguageId(-7, 1031), 1024);
  EXPECT_EQ(NormalizeLanguageId(1049, 1031), 1049);
  EXPECT_EQ(MapToggleValue(129), 127);
  EXPECT_EQ(MapToggleValue(1), 1);
  EXPECT_EQ(ResolveToggleValue(1), 0);
  EXPECT_EQ(ResolveToggleValue(0), 1);
  EXPECT_EQ(ResolveToggleValue(129), 0);
  EXPECT_EQ(PixelsToTwips(10), 150);
  // The product is far beyond 32 bits and must be clamped, not wrapped.
  EXPECT_EQ(PixelsToTwips(int64_t{1} << 40), INT32_MAX);
  EXPECT_GT(PixelsToTwips(-(int64_t{1} << 40)), INT32_MIN);
  EXPECT_EQ(ZipPathToFilePath(u"word\\media//image1.png"), u"word/media/image1.png");
  // Each pair of slashes is reduced once, without a second look at the result, so three become
  // two.
  EXPECT_EQ(ZipPathToFilePath(u"a///b"), u"a//b");
}

// With duplicate ids the last one wins: 15 is at 1 and 3 and gives 3. An unknown id gives 0, which
// a caller can't tell from a match on the first style.
TEST(ReaderSupportTest, StylesById) {
  const std::vector<int32_t> ids = {0, 15, 7, 15};
  EXPECT_EQ(FindStyleIndexById(ids, 15), 3u);
  EXPECT_EQ(FindStyleIndexById(ids, 7), 2u);
  EXPECT_EQ(FindStyleIndexById(ids, 99), 0u);
}

// Entries are indexes of base styles, and one link is cut per loop. In the last row 0 and 1 form a
// loop, 2 and 3 another and 4 points to itself, which makes 3 cuts.
TEST(ReaderSupportTest, BasedOnCyclesAreCut) {
  struct TCase {
    std::vector<int32_t> BasedOn;
    int Cuts;
  };
  const std::vector<TCase> cases = {
      {{-1, 0, 1, 2}, 0},
      {{-1, 2, 1}, 1},        // A based on B, B based on A
      {{0}, 1},               // a style based on itself
      {{1, 2, 3, 0}, 1},      // one long loop
      {{-1, 7, 99, -5}, 0},   // links outside the list end the chain
      {{1, 0, 3, 2, 4}, 3},   // two loops and a self link
  };
  for (const TCase& c : cases) {
    std::vector<int32_t> basedOn = c.BasedOn;
    EXPECT_EQ(CutBasedOnCycles(basedOn), c.Cuts);
    // Every chain now ends.
    for (size_t s = 0; s < basedOn.size(); ++s) {
      // A chain without a loop visits a style at most once, so more steps than styles would mean
      // that a loop is left.
      size_t steps = 0;
      for (int32_t at = static_cast<int32_t>(s); at >= 0 && static_cast<size_t>(at) < basedOn.size(); at = basedOn[static_cast<size_t>(at)]) {
        ASSERT_LE(++steps, basedOn.size());
      }
    }
  }
  // A long chain is repaired in one pass.
  std::vector<int32_t> chain(200000);
  // Links all 200000 styles into one ring, where a single cut is enough. A fresh walk from every
  // style would take billions of steps.
  for (size_t i = 0; i < chain.size(); ++i) chain[i] = static_cast<int32_t>((i + 1) % chain.size());
  EXPECT_EQ(CutBasedOnCycles(chain), 1);
}

// Each of the two Chinese characters takes two bytes in this code page, so bytes added one at a
// time must be held until they can be decoded together. A UTF-16 unit or a change of code page
// must not reorder or reinterpret what is pending: 0xC0 is still read as Cyrillic although the
// page changes right after it.
TEST(ReaderSupportTest, CodePageTextJoinsBytesAcrossCalls) {
  TCodePageText text(936);
  const Bytes gbk = platform::EncodeCodePage(936, u"中文");
  ASSERT_EQ(gbk.size(), 4u);
  for (const char b : gbk) text.AddByte(static_cast<uint8_t>(b));
  text.AddUnit(u'!');
  text.SetCodePage(1251);
  text.AddByte(0xC0);
  text.SetCodePage(1253);
  text.AddByte(0xC1);
  EXPECT_FALSE(text.Empty());
  // The last two letters look alike but are Cyrillic and Greek. Taking the text empties the buffer
  // and leaves the code page as it was.
  EXPECT_EQ(text.Take(), u"中文!АΑ");
  EXPECT_TRUE(text.Empty());
  EXPECT_EQ(text.CurrentCodePage(), 1253);
}

}  // namespace
}  // namespace qlx
