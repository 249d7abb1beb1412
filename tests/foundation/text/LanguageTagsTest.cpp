#include "foundation/text/LanguageTags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace qlx {
namespace {

TEST(LanguageTags, TablesAreCompleteAndSortedForBinarySearch) {
  EXPECT_TRUE(std::is_sorted(CultureNames.begin(), CultureNames.end(),
                             [](const TCultureName& a, const TCultureName& b) { return a.Name <= b.Name; }));
  EXPECT_EQ(CultureNames.front().Name, "af-ZA");
  EXPECT_EQ(CultureNames.back().Name, "zu-ZA");
  std::set<uint16_t> languages;
  for (const TCultureName& entry : CultureNames) languages.insert(entry.Language);
  EXPECT_EQ(languages.size(), CultureNames.size()) << "every identifier has one name";

  auto key = [](std::string_view code) { return uint8_t(code[0]) | uint8_t(code[1]) << 8; };
  for (size_t i = 1; i < PrimaryLanguageCodes.size(); ++i) {
    SCOPED_TRACE(PrimaryLanguageCodes[i].Code);
    EXPECT_LT(key(PrimaryLanguageCodes[i - 1].Code), key(PrimaryLanguageCodes[i].Code));
  }
  EXPECT_EQ(PrimaryLanguageCodes.front().Code, "ca");
  EXPECT_EQ(PrimaryLanguageCodes.back().Code, "uz");
}

TEST(LanguageTags, TagToLanguage) {
  struct Case {
    std::string_view Tag;
    int32_t Language;
  } cases[] = {
      {"en-US", 0x0409},
      {"en-XY", 0x0409},        // unknown region: primary "en" with sublanguage 1
      {"en", 0},                // no hyphen
      {"1033", 1033},
      {"2057x", 2057},          // leading digits only
      {"99999999999", 0},       // too large to be an identifier
      {"es-ES-ts", 0x040A},
      {"la-Latn", 0x0476},
      {"tr-IN", 0x0820},
      {"ko-KR", 0x0412},        // neighbours in byte order: both must be found
      {"kok-IN", 0x0457},
      {"sr-SP-Latn", 0x081A},
      {"zu-ZA", 0x0435},
      {"af-ZA", 0x0436},
      {"sh-XX", 0x041A},        // "sh" is Serbo-Croatian, primary 0x1A
      {"no-XX", 0x0414},
      {"xx-XX", 0},             // unknown primary code
      {"fil-XX", 0},            // three-letter code not in the table: no primary fallback
      {"e-US", 0},              // hyphen too early
      {"-US", 0},
      {"", 0},
      {"EN-US", 0},             // names and codes compare as bytes: upper case is not theirs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Tag));
    EXPECT_EQ(LanguageFromTag(c.Tag), c.Language);
  }
}

TEST(LanguageTags, LanguageToTagRoundTripsEveryCulture) {
  EXPECT_EQ(LanguageToTag(0x0409), "en-US");
  EXPECT_EQ(LanguageToTag(0x0403), "ca-AD");
  EXPECT_EQ(LanguageToTag(0x7F7F), "32639");
  EXPECT_EQ(LanguageToTag(1024), "1024");
  for (const TCultureName& entry : CultureNames) {
    SCOPED_TRACE(std::string(entry.Name));
    EXPECT_EQ(LanguageToTag(entry.Language), entry.Name);
    EXPECT_EQ(LanguageFromTag(entry.Name), entry.Language);
  }
  // A number written by LanguageToTag reads back.
  EXPECT_EQ(LanguageFromTag(LanguageToTag(0x7F7F)), 0x7F7F);
}

}  // namespace
}  // namespace qlx
