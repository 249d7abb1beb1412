/*
 * Checks how locale names, environment variables and language ids turn into tags, separators,
 * string order and case mappings. Tests that need a particular locale set LC_ALL through
 * ScopedEnv, whose destructor puts the previous value back when the block or test ends. Outside
 * such scopes the expectations rely on the C.UTF-8 environment set by the test main, so a leaked
 * variable would upset later tests.
 */
#include "platform/Locale.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

// Sets one locale variable for the test's lifetime and puts the old value back.
class ScopedEnv {
 public:
  // The name is kept as a bare pointer, so it must outlive the object; the string literals passed
  // here do. A null value removes the variable for the scope instead of setting it.
  ScopedEnv(const char* name, const char* value) : Name(name) {
    const char* old = std::getenv(name);
    // The old text is copied because the pointer from getenv may become invalid once setenv
    // changes the variable.
    if (old) Old = old;
    // Recorded apart from Old, so a variable that was unset is removed again rather than restored
    // as an empty one.
    HadOld = old != nullptr;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (HadOld)
      ::setenv(Name, Old.c_str(), 1);
    else
      ::unsetenv(Name);
  }

 private:
  const char* Name;
  std::string Old;
  bool HadOld = false;
};

bool LocaleInstalled(const char* name) {
  // newlocale builds a separate locale object, so this probe leaves the process locale alone.
  locale_t locale = ::newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (!locale) return false;
  ::freelocale(locale);
  return true;
}

TEST(Locale, LanguageIdFromLocaleNames) {
  // An id holds the primary language in its low ten bits and the sublanguage above them: 0x0C07 is
  // 3 << 10 | 0x07, Austrian German. The encoding suffix does not change the id, but a modifier
  // can, as sr_RS and sr_RS@latin show.
  const std::pair<const char*, uint16_t> cases[] = {
      {"en_US.UTF-8", 0x0409}, {"de_DE.UTF-8", 0x0407}, {"fr_FR", 0x040C},  {"de_AT.UTF-8@euro", 0x0C07},
      {"pt_BR.UTF-8", 0x0416}, {"pt_PT", 0x0816},       {"es_ES", 0x0C0A},  {"zh_TW.UTF-8", 0x0404},
      {"ja_JP.eucJP", 0x0411}, {"sr_RS", 0x281A},       {"sr_RS@latin", 0x241A}, {"nb_NO", 0x0414},
      {"de_BE.UTF-8", 0x0407},  // unknown country: the language's main entry
      {"de", 0x0407},          {"C", 0x0409},           {"POSIX", 0x0409}, {"C.UTF-8", 0x0409},
      {"xx_YY", 0},
  };
  for (auto [name, id] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(LanguageIdFromLocaleName(name), id);
  }
}

TEST(Locale, UserDefaultLanguageFollowsTheEnvironment) {
  {
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(UserDefaultLanguageId(), 0x0407);
  }
  {
    ScopedEnv all("LC_ALL", nullptr);
    // LC_ALL and LC_MESSAGES both outrank LANG, so they must be absent for LANG to decide.
    ScopedEnv messages("LC_MESSAGES", nullptr);
    ScopedEnv lang("LANG", "fr_CA.UTF-8");
    EXPECT_EQ(UserDefaultLanguageId(), 0x0C0C);
  }
  {
    ScopedEnv all("LC_ALL", "xx_YY.UTF-8");
    // The name lookup gives 0 for xx_YY; the user default replaces that with US English.
    EXPECT_EQ(UserDefaultLanguageId(), 0x0409);
  }
  EXPECT_EQ(UserDefaultLanguageId(), 0x0409);  // the test main's C.UTF-8
}

TEST(Locale, LanguageTags) {
  EXPECT_EQ(LanguageTagFromId(0x0409), u"en-US");
  EXPECT_EQ(LanguageTagFromId(0x0407), u"de-DE");
  EXPECT_EQ(LanguageTagFromId(0x0414), u"nb-NO");
  EXPECT_EQ(LanguageTagFromId(0x241A), u"sr-Latn-RS");
  EXPECT_EQ(LanguageTagFromId(0x1234), u"");
}

TEST(Locale, SeparatorsOfTheCLocale) {
  // C.UTF-8 (set by the test main) has no digit grouping: the program's own defaults apply.
  EXPECT_EQ(DecimalSeparator(), u'.');
  EXPECT_EQ(ThousandSeparator(), u',');
  EXPECT_EQ(ListSeparator(), u',');
  EXPECT_TRUE(IsMetricSystem());  // glibc's C locale measures in metric units
}

TEST(Locale, SeparatorsOfAGermanLocale) {
  // Without the locale installed the separators would be those of C, and the expectations below
  // would fail.
  if (!LocaleInstalled("de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(DecimalSeparator(), u',');
  EXPECT_EQ(ThousandSeparator(), u'.');
  EXPECT_EQ(ListSeparator(), u';');
  EXPECT_TRUE(IsMetricSystem());
}

TEST(Locale, UnitedStatesMeasuresInInches) {
  if (!LocaleInstalled("en_US.UTF-8")) GTEST_SKIP() << "locale en_US.UTF-8 is not installed";
  ScopedEnv all("LC_ALL", "en_US.UTF-8");
  EXPECT_FALSE(IsMetricSystem());
  EXPECT_EQ(DecimalSeparator(), u'.');
}

TEST(Locale, MissingLocaleFallsBackToC) {
  ScopedEnv all("LC_ALL", "xx_YY.UTF-8");
  EXPECT_EQ(DecimalSeparator(), u'.');
  EXPECT_EQ(ListSeparator(), u',');
}

TEST(Locale, ProcessLocaleStaysUnchanged) {
  // A null second argument makes setlocale a query. The result is copied because a later setlocale
  // call may overwrite its buffer.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  (void)DecimalSeparator();
  (void)CompareStrings(u"a", u"b", false);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

TEST(Locale, CollationSortsLikeADictionary) {
  std::vector<String> words = {u"zebra", u"\u00c9clair", u"apple", u"Apple", u"eclair", u"Zebra", u"b"};
  std::sort(words.begin(), words.end(),
            [](const String& a, const String& b) { return CompareStrings(a, b, false) < 0; });
  const std::vector<String> expected = {u"apple", u"Apple", u"b", u"eclair", u"\u00c9clair", u"zebra", u"Zebra"};
  EXPECT_EQ(words, expected);
}

TEST(Locale, CaseInsensitiveComparison) {
  EXPECT_EQ(CompareStrings(u"\u00c4rger", u"\u00e4RGER", true), 0);
  EXPECT_EQ(CompareStrings(u"abc", u"ABC", true), 0);
  EXPECT_NE(CompareStrings(u"abc", u"ABC", false), 0);
  EXPECT_NE(CompareStrings(u"resume", u"r\u00e9sum\u00e9", true), 0);  // accents still count
  EXPECT_NE(CompareStrings(u"co-op", u"coop", true), 0);                // punctuation counts
  EXPECT_LT(CompareStrings(u"a", u"B", true), 0);
}

TEST(Locale, EqualToTheCollatorStillHasAnOrder) {
  const String composed = u"\u00e9";
  const String decomposed = u"e\u0301";
  const int forward = CompareStrings(composed, decomposed, false);
  EXPECT_NE(forward, 0);
  // The two spellings are canonically equivalent, so a tie-break must order them, and swapping the
  // arguments must flip its sign for sorting to stay consistent.
  EXPECT_EQ(CompareStrings(decomposed, composed, false), -forward);
  EXPECT_EQ(CompareStrings(composed, composed, false), 0);
}

TEST(Locale, CollationFollowsTheLanguage) {
  // Swedish sorts "ö" after "z"; German sorts it with "o".
  EXPECT_GT(CompareStringsForLanguage(0x041D, u"\u00f6l", u"zebra", false), 0);
  EXPECT_LT(CompareStringsForLanguage(0x0407, u"\u00f6l", u"zebra", false), 0);
  {
    ScopedEnv all("LC_ALL", "sv_SE.UTF-8");  // ICU has its own data: no glibc locale needed
    EXPECT_GT(CompareStrings(u"\u00f6l", u"zebra", false), 0);
  }
  EXPECT_LT(CompareStrings(u"\u00f6l", u"zebra", false), 0);
}

TEST(Locale, FullCaseMapping) {
  const std::pair<String, String> upper[] = {
      {u"stra\u00dfe", u"STRASSE"},
      {u"\u01c6", u"\u01c4"},
      {u"istanbul", u"ISTANBUL"},  // no Turkish dotted capital
      {u"\U00010428", u"\U00010400"},  // Deseret, outside the basic plane
      {u"", u""},
  };
  for (const auto& [in, out] : upper) {
    SCOPED_TRACE(Utf16ToUtf8(in));
    EXPECT_EQ(ToUpper(in), out);
  }
  EXPECT_EQ(ToLower(u"\u0130STANBUL \u03a3\u039f\u03a6\u039f\u03a3"), u"i\u0307stanbul \u03c3\u03bf\u03c6\u03bf\u03c2");
}

}  // namespace
}  // namespace qlx::platform
