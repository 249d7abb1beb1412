// The program's pattern engine: the pattern file's rules and minima, user patterns and their
// stored forms, agreement with the system's hyphenation library on a sample of the word
// lists (written by quillora_hyphenation_agreement --sample, which gives the figure for a
// whole list), and the layout hyphenating with it once start-up has installed it.
#include "proofing/hyphenation/HyphManager.h"

#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLines.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/SettingsVersion.h"
#include "platform/Unicode.h"
#include "proofing/spelling/Spellchecker.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/proofing/ProofingTestSupport.h"
#include "tests/proofing/hyphenation/LibhyphenReference.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qlx {
namespace {

// Shows the breaks as hyphens in the word. The points are offsets into the unhyphenated word, so
// they are inserted from the last to the first: with breaks at 2 and 4, "abcdef" becomes "abcd-ef"
// and then "ab-cd-ef". Going forwards, the first hyphen would shift the later offsets by one.
std::string Hyphenated(const TLangHyphData& data, const char* word) {
  std::vector<int32_t> points;
  const String w = platform::Utf8ToUtf16(word);
  data.GetHyphenationPoints(w, points);
  String out = w;
  for (auto it = points.rbegin(); it != points.rend(); ++it) out.insert(static_cast<std::size_t>(*it), 1, u'-');
  return platform::Utf16ToUtf8(out);
}

TLangHyphData FromPatterns(const char* text) {
  TLangHyphData data(1033);
  data.LoadPatternText(platform::Utf8ToUtf16(text));
  return data;
}

TEST(PatternHyphenation, PatternFileRulesAndMinima) {
  struct Case {
    const char* Name;
    const char* Patterns;
    const char* Word;
    const char* Expected;
  };
  // Both minima are 2 unless a case sets them. In the first case "1b" allows a break before either
  // b, but "x2bc" puts the higher, even 2 before the second, so only the break at 2 is left. In
  // "ababab" the breaks at 1 and 5 would leave a single letter on one side, so only the one at 3
  // remains. The last case also checks that offsets count UTF-16 units: "été" is 3 units but 5
  // bytes in UTF-8.
  const Case cases[] = {
      {"odd digits allow, even ones forbid, the highest wins", "1b\nx2bc\n", "aabaxbc", "aa-baxbc"},
      {"a three-letter word is never broken with both minima at 2", "1b\n", "abc", "abc"},
      {"minima from the first two lines", "LEFTHYPHENMIN 1\nRIGHTHYPHENMIN 3\n1b\n1c\n", "abcd", "a-bcd"},
      {"an unreadable minimum counts as 2", "LEFTHYPHENMIN x\n1b\n1c\n", "abcd", "ab-cd"},
      {"the keyword further down is a pattern, not a minimum", "1b\n%c\nLEFTHYPHENMIN 1\n", "ababab", "aba-bab"},
      {"a pattern is used up to its slash", "a1b/c=d,1,1\n", "xxabxx", "xxa-bxx"},
      {"comments and empty lines are ignored", "# 1b\n\n%1c\n1d\n", "abcdef", "abc-def"},
      {"a leading dot anchors at the start only", ".xx1a\n", "xxabxxab", "xx-abxxab"},
      {"a trailing dot anchors at the end only", "1ab.\n", "xxabxxab", "xxabxx-ab"},
      {"a question mark matches any letter", "1?x\n", "abxabx", "abxa-bx"},
      {"upper case takes the lower-case patterns", "1b\n", "ABABAB", "ABA-BAB"},
      {"letters beyond ASCII", "é1t\n", "étété", "été-té"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Hyphenated(FromPatterns(c.Patterns), c.Word), c.Expected);
  }
}

TEST(PatternHyphenation, UserPatternsOverrideThePatternsInAnyCase) {
  // On their own these patterns break before m and g where the minima allow it, which gives
  // "co-mbination" and "drau-ght". The user patterns disagree with both, so the results show which
  // source was used.
  TLangHyphData data = FromPatterns("1m\n1g\n");
  data.SetUserPatterns({u"com-bi-na-tion", u"draught"});
  // The user pattern replaces the computed breaks and is not merged with them; otherwise the break
  // at 2 would show up as "co-m-bi-na-tion".
  EXPECT_EQ(Hyphenated(data, "combination"), "com-bi-na-tion");
  EXPECT_EQ(Hyphenated(data, "Combination"), "Com-bi-na-tion");
  EXPECT_EQ(Hyphenated(data, "COMBINATION"), "COM-BI-NA-TION");
  // A user pattern without hyphens means that the word is never broken.
  EXPECT_EQ(Hyphenated(data, "draught"), "draught");
  // The g at offset 6 gets no break, because only one letter would follow it.
  EXPECT_EQ(Hyphenated(data, "hamming"), "ha-m-ming") << "another word keeps the patterns";
  EXPECT_EQ(platform::Utf16ToUtf8(data.HyphenateWord(u"combination")), "co-mbination") << "patterns only";
}

TEST(PatternHyphenation, UserPatternsAreReadInEveryStoredForm) {
  struct Case {
    const char* Name;
    int32_t Version;
    const char* Ini;
  };
  // The same two patterns are stored in three layouts. The key 9 is the primary language of 1033,
  // its low ten bits (0x409 & 0x3FF). The first two layouts join the patterns with "||", the
  // oldest numbers them from 0 under a Count.
  const Case cases[] = {
      {"current: the language key", kProgramSettingsVersion, "[Hyphenation]\n1033=com-bi-na-tion||draught\n"},
      {"older: the primary language", 40304000, "[Hyphenation]\n9=com-bi-na-tion||draught\n"},
      {"oldest: a list per primary language", 40200003, "[Hyphenation\\9]\nCount=2\n0=com-bi-na-tion\n1=draught\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The version must be set before the read, since it tells ReadUserPatterns which layout to
    // expect.
    SetSettingsVersion(c.Version);
    auto store = TIniFile::FromBytes(c.Ini, false);
    TLangHyphData data(1033);
    data.ReadUserPatterns(*store);
    // Stops the test before the indexing below if an entry was not read.
    ASSERT_EQ(data.UserPatterns.size(), 2u);
    EXPECT_EQ(platform::Utf16ToUtf8(data.UserPatterns[0].Pattern), "com-bi-na-tion");
    EXPECT_EQ(platform::Utf16ToUtf8(data.UserPatterns[1].Key), "draught");
  }
  // The settings version is global, so the current one is put back for the tests that follow.
  SetSettingsVersion(kProgramSettingsVersion);
}

// The sample holds words of both lists; each is hyphenated with the shipped English and French
// patterns and with the Debian dictionaries they were made from.
TEST(PatternHyphenation, AgreesWithTheHyphenationLibraryOnASampleOfTheWordLists) {
  struct Case {
    const char* Patterns;
    const char* Dictionary;
    const char* Sample;
  };
  const Case cases[] = {
      {"English (United States).hyph", "/usr/share/hyphen/hyph_en_US.dic", "proofing/data/hyphenation-sample-en.txt"},
      {"English (United Kingdom).hyph", "/usr/share/hyphen/hyph_en_GB.dic", "proofing/data/hyphenation-sample-en.txt"},
      {"French (France).hyph", "/usr/share/hyphen/hyph_fr.dic", "proofing/data/hyphenation-sample-fr.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Patterns);
    TLangHyphData ours(0);
    ASSERT_TRUE(ours.LoadPatternFile(ProgramLexiconFolder() + platform::Utf8ToUtf16(c.Patterns)));
    test::TLibhyphenReference library(c.Dictionary);
    // Breaks passes the dictionary straight to the library, so it may be called only once loading
    // has succeeded.
    ASSERT_TRUE(library.Loaded());
    std::istringstream sample(test::ReadFixture(c.Sample));
    int total = 0, broken = 0;
    std::string differences;
    std::vector<int32_t> points;
    for (std::string line; std::getline(sample, line);) {
      const String word = platform::Utf8ToUtf16(line);
      points = test::BreaksAsLayoutAsks(ours, word);
      // The library needs lower case, while our engine is given the word as listed and has to
      // handle capitals itself. Both sides answer in offsets from the start of the whole word, so
      // the lists compare directly.
      const std::vector<int32_t> theirs = library.Breaks(HyphenationLowerCase(word));
      ++total;
      if (!theirs.empty()) ++broken;
      // Stops collecting once the text reaches 400 characters, which keeps the failure message
      // short; a single differing word is enough to fail the test.
      if (points != theirs && differences.size() < 400) differences += line + " ";
    }
    // An empty or nearly empty sample would agree trivially, so its size and its share of breaking
    // words are checked too.
    EXPECT_GT(total, 1000);
    EXPECT_GT(broken, total / 2) << "the sample must mostly hold words that break";
    EXPECT_EQ(differences, "");
  }
}

class HyphenationLayoutTest : public test::LineLayoutTest {};

// Start-up makes the shipped patterns the layout's hyphenator: a narrow column breaks
// internationalization where the US English patterns allow and nowhere else.
TEST_F(HyphenationLayoutTest, StartUpInstallsTheShippedPatternsForLayout) {
  test::TShippedCheckers checkers;
  // Drops language data left by earlier tests, so that the patterns used are those InitHyphenation
  // brings in.
  GetHyphManager().Clear();
  InitHyphenation();
  Doc->AutoHyphenation = 1;
  Doc->HyphenationZone = 0;
  struct Case {
    int32_t Chars;
    std::vector<std::string> Lines;
  };
  // With one place counted for the hyphen, "aa interna" takes 11 of 12 places, while going on to
  // "aa internation" would take 15. At 9, "aa inter" and "national" fill the line exactly. The
  // hyphen is not part of the paragraph's text and so is missing here, whereas the \x02 that ends
  // the text is counted in the last line.
  const Case cases[] = {
      {12, {"aa interna", "tionaliza", "tion\x02"}},
      {9, {"aa inter", "national", "ization\x02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Chars);
    TPar& par = AddParagraph(u"aa internationalization");
    // The width allows 120 units per character, so the case of 12 lays out in 1440.
    LayOutParagraph(par, c.Chars * 120);
    std::vector<std::string> lines;
    const String text = par.PlainText();
    for (const TLine* line : par.Lines) lines.push_back(platform::Utf16ToUtf8(text.substr(line->Start, line->Count)));
    EXPECT_EQ(lines, c.Lines);
  }
  // The hyphenator and the manager's data outlive the test, so both are undone for the tests that
  // follow.
  DoneHyphenation();
  GetHyphManager().Clear();
}

TEST(PatternHyphenation, TheOptionsSaveWritesEveryLanguagesUserPatterns) {
  test::TShippedCheckers checkers;
  GetHyphManager().Clear();
  GetHyphManager().GetLangData(1033).SetUserPatterns({u"com-bi-na-tion", u"draught"});
  GetHyphManager().GetLangData(1036).SetUserPatterns({u"ex-em-ple"});
  // A real file: a store without one would leave its temporary file in the working folder.
  const String path = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/user.ini");
  TIniFile out(path, false, TIniFile::Mode::Write);
  GetHyphManager().LoadAndSaveUserPatterns(out);
  EXPECT_NE(out.Text().find("[Hyphenation]"), std::string::npos);
  // This is the form the current version reads back: the language as key, the hyphens kept and the
  // patterns joined by "||". A language with one pattern, like 1036 below, has no separator.
  EXPECT_NE(out.Text().find("1033=com-bi-na-tion||draught"), std::string::npos) << out.Text();
  EXPECT_NE(out.Text().find("1036=ex-em-ple"), std::string::npos) << out.Text();
  GetHyphManager().Clear();
}

}  // namespace
}  // namespace qlx
