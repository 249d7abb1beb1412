// The installed US English patterns through the dictionary wrapper. The expected points were
// worked out once with an independent implementation of the same pattern algorithm over the
// same dictionary file (with its own minimum first and last parts, 2 and 3).
#include "platform/Hyphenation.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx::platform {
namespace {

constexpr uint16_t kEnglishUS = 0x0409;

struct TWordCase {
  const char16_t* Word;
  std::vector<int32_t> Points;
};

TEST(HyphenationTest, EnglishWordsBreakWhereThePatternsAllow) {
  const auto dictionary = THyphenDictionary::ForLanguage(kEnglishUS);
  ASSERT_NE(dictionary, nullptr) << "the en-US pattern dictionary must be installed";
  const std::vector<TWordCase> cases = {
      {u"hyphenation", {2, 6}},
      {u"example", {2, 4}},
      {u"dictionary", {3, 6}},
      {u"internationalization", {2, 5, 7, 11, 13, 16}},
      {u"document", {3, 4}},
      {u"uncopyrightable", {2, 6}},
      // No break within the last three letters.
      {u"computer", {3}},
      // Capitals are matched against the lower-case patterns.
      {u"Wednesday", {6}},
      {u"WEDNESDAY", {6}},
      // Points after letters outside ASCII count UTF-16 units, not UTF-8 bytes.
      {u"\u00E9l\u00E9mentary", {3, 6}},
      {u"Bront\u00EBfamily", {4, 6, 9}},
      {u"r\u00F4tisserie", {5}},
      // Too short to break.
      {u"table", {2}},
      {u"at", {}},
      {u"", {}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TWordCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << "case " << i);
    EXPECT_EQ(dictionary->Points(c.Word), c.Points);
  }
}

TEST(HyphenationTest, LanguagesWithoutAnInstalledDictionaryHaveNone) {
  // A region without its own file falls back to the language's; an unknown identifier and a
  // language with no patterns installed give none.
  EXPECT_NE(THyphenDictionary::ForLanguage(0x0C09), nullptr);  // English (Australia) -> hyph_en
  EXPECT_EQ(THyphenDictionary::ForLanguage(0x0000), nullptr);
  EXPECT_EQ(THyphenDictionary::ForLanguage(0x0411), nullptr);  // Japanese
  EXPECT_EQ(THyphenDictionary::Load(u"/nonexistent/hyph_xx.dic"), nullptr);
}

TEST(HyphenationTest, OverlongWordsAreNotHyphenated) {
  const auto dictionary = THyphenDictionary::ForLanguage(kEnglishUS);
  ASSERT_NE(dictionary, nullptr);
  std::u16string word;
  for (int i = 0; i < 20; ++i) word += u"hyphenation";
  EXPECT_TRUE(dictionary->Points(word).empty());
}

}  // namespace
}  // namespace qlx::platform
