#include "foundation/text/NumberWords.h"

#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qlx {
namespace {

struct TWordsCase {
  int64_t Number;
  uint16_t Language;
  bool Ordinal;
  const char* Expected;  // UTF-8
};

std::string Words(const TWordsCase& c) {
  return platform::Utf16ToUtf8(c.Ordinal ? OrdinalToWords(c.Number, c.Language) : NumberToWords(c.Number, c.Language));
}

// The cases that show the rules, each language's edge cases and the words our own tables get
// right where a first draft of them did not (forty, siebzehn, ein- in compounds, quinientos,
// cien, veintiún mil, deux cents, Spanish and French ordinals of their own).
TEST(NumberWords, CardinalsAndOrdinalsByLanguage) {
  const std::vector<TWordsCase> cases = {
      {0, 9, false, "Zero"},
      {40, 9, false, "Forty"},
      {123, 9, false, "One hundred twenty-three"},
      {100, 9, false, "One hundred"},
      {1000000, 9, false, "One million"},
      {1000001, 9, false, "One million one"},
      {2147483648, 9, false,
       "Two billion one hundred forty-seven million four hundred eighty-three thousand six hundred forty-eight"},
      {21, 9, true, "Twenty-first"},
      {12, 9, true, "Twelfth"},
      {13, 9, true, "Thirteenth"},
      {40, 9, true, "Fortieth"},
      {100, 9, true, "One hundredth"},
      {7, 0x19, false, "Seven"},  // a language without words of its own is written in English
      {7, 0x19, true, "Seventh"},
      {0, 7, false, "Null"},
      {17, 7, false, "Siebzehn"},
      {21, 7, false, "Einundzwanzig"},
      {100, 7, false, "Hundert"},
      {101, 7, false, "Hunderteins"},
      {200, 7, false, "Zweihundert"},
      {1100, 7, false, "Eintausendeinhundert"},
      {100000, 7, false, "Hunderttausend"},
      {2000001, 7, false, "Zwei Millionen eins"},
      {1, 7, true, "Erste"},
      {3, 7, true, "Dritte"},
      {7, 7, true, "Siebte"},
      {20, 7, true, "Zwanzigste"},
      {4, 7, true, "Vierte"},
      {2000000, 7, true, "Zwei Millionste"},
      {100, 10, false, "Cien"},
      {101, 10, false, "Ciento uno"},
      {2500, 10, false, "Dos mil quinientos"},
      {1001, 10, false, "Mil uno"},
      {21000, 10, false, "Veinti\xC3\xBAn mil"},
      {45, 10, false, "Cuarenta y cinco"},
      {1000000000, 10, false, "Mil millones"},
      {3, 10, true, "Tercero"},
      {21, 10, true, "Vig\xC3\xA9simo primero"},
      {2000, 10, true, "Dos mil\xC3\xA9simo"},
      {0, 12, false, "Z\xC3\xA9ro"},
      {21, 12, false, "Vingt et un"},
      {71, 12, false, "Soixante et onze"},
      {72, 12, false, "Soixante-douze"},
      {80, 12, false, "Quatre-vingts"},
      {80000, 12, false, "Quatre-vingt mille"},
      {91, 12, false, "Quatre-vingt-onze"},
      {200, 12, false, "Deux cents"},
      {201, 12, false, "Deux cent un"},
      {1999, 12, false, "Mille neuf cent quatre-vingt-dix-neuf"},
      {200000, 12, false, "Deux cent mille"},
      {200000000, 12, false, "Deux cents millions"},
      {1, 12, true, "Premier"},
      {5, 12, true, "Cinqui\xC3\xA8me"},
      {9, 12, true, "Neuvi\xC3\xA8me"},
      {4, 12, true, "Quatri\xC3\xA8me"},
      {21, 12, true, "Vingt et uni\xC3\xA8me"},
      {80, 12, true, "Quatre-vingti\xC3\xA8me"},
      {200, 12, true, "Deux centi\xC3\xA8me"},
      {1000000000000, 9, false, "1000000000000"},  // past the words: digits, not wrong words
      {-3, 12, true, "-3"},
  };
  for (const TWordsCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Number) + " lang " + std::to_string(c.Language) + (c.Ordinal ? " ordinal" : ""));
    EXPECT_EQ(Words(c), c.Expected);
  }
}

// ---- checked against ICU's spell-out rules, an implementation of its own

std::string IcuWords(int64_t n, const char* locale, bool ordinal) {
  // One formatter per language: building one reads its rules anew.
  static std::map<std::string, std::unique_ptr<icu::RuleBasedNumberFormat>> formats;
  UErrorCode status = U_ZERO_ERROR;
  auto& kept = formats[locale];
  if (!kept) kept = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale(locale), status);
  EXPECT_TRUE(U_SUCCESS(status));
  const icu::RuleBasedNumberFormat& format = *kept;
  const bool gendered = std::string(locale) == "es" || std::string(locale) == "fr";
  const char* ruleSet = ordinal ? (gendered ? "%spellout-ordinal-masculine" : "%spellout-ordinal")
                                : "%spellout-numbering";
  icu::UnicodeString out;
  icu::FieldPosition position;
  format.format(n, icu::UnicodeString(ruleSet), out, position, status);
  EXPECT_TRUE(U_SUCCESS(status));
  std::string text;
  out.toUTF8String(text);
  return text;
}

void ReplaceAllNumberWords(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// What both spell alike once spellings that are equally right are made one: ICU marks the
// joins of German compounds with soft hyphens and writes French "et" with hyphens (the 1990
// spelling; ours is the traditional "vingt et un"); a German leading hundred is "hundert" for
// us and "einhundert" for ICU. Capitals are ours alone.
std::string ComparableNumberWords(std::string text) {
  ReplaceAllNumberWords(text, "\xC2\xAD", "");
  ReplaceAllNumberWords(text, "-et-", " et ");
  if (text.rfind("einhundert", 0) == 0) text.erase(0, 3);
  ReplaceAllNumberWords(text, " einhundert", " hundert");
  String wide = platform::Utf8ToUtf16(text);
  if (!wide.empty()) wide.replace(0, 1, platform::ToLower(StringView(wide).substr(0, 1)));
  return platform::Utf16ToUtf8(wide);
}

TEST(NumberWords, AgreeWithIcuSpellOut) {
  const std::vector<int64_t> numbers = {
      0,     1,     2,     3,     4,     5,     6,      7,      8,      9,       10,      11,      12,
      13,    14,    15,    16,    17,    18,    19,     20,     21,     22,      23,      28,      29,
      30,    31,    40,    45,    50,    60,    61,     69,     70,     71,      72,      77,      79,
      80,    81,    88,    89,    90,    91,    99,     100,    101,    110,     111,     121,     150,
      180,   199,   200,   201,   280,   300,   400,    500,    555,    600,     700,     800,     900,
      999,   1000,  1001,  1100,  1999,  2000,  2001,   2500,   10000,  16000,   21000,   31000,   71000,
      80000, 99999, 100000, 101000, 200000, 999999, 1000000, 1000001, 2000000, 21000000, 1000000000,
      2147483647};
  // Where ICU is wrong or follows another choice the tables make, with the reason.
  struct TKnownDifference {
    const char* Icu;
    const char* Ours;
  };
  const std::map<std::tuple<std::string, int64_t, bool>, TKnownDifference> known = {
      // German ordinals of the nouns: ICU puts "ste" on the plural ("Millionenste").
      {{"de", 2000000, true}, {"zwei Millionenste", "zwei Millionste"}},
      {{"de", 21000000, true}, {"einundzwanzig Millionenste", "einundzwanzig Millionste"}},
      {{"de", 1000000000, true}, {"eine Milliardeste", "eine Milliardste"}},
      // Spanish 800th is "octingentésimo"; ICU drops a syllable.
      {{"es", 800, true}, {"octingésimo", "octingentésimo"}},
      // French: a zero ordinal stays "zéro"; ICU adds "et" to ordinals whose cardinal has none
      // (cent unième, quatre-vingt-unième); "cents" and "vingts" keep their "s" before the
      // nouns million and milliard.
      {{"fr", 0, true}, {"zéroième", "zéro"}},
      {{"fr", 81, true}, {"quatre-vingt et unième", "quatre-vingt-unième"}},
      {{"fr", 91, true}, {"quatre-vingt et onzième", "quatre-vingt-onzième"}},
      {{"fr", 101, true}, {"cent et unième", "cent unième"}},
      {{"fr", 111, true}, {"cent et onzième", "cent onzième"}},
      {{"fr", 201, true}, {"deux cent et unième", "deux cent unième"}},
      {{"fr", 1001, true}, {"mille et unième", "mille unième"}},
      {{"fr", 2001, true}, {"deux mille et unième", "deux mille unième"}},
      {{"fr", 1000001, true}, {"un million et unième", "un million unième"}},
      {{"fr", 2147483647, true},
       {"deux milliard cent quarante-sept million quatre cent quatre-vingt-trois mille six cent quarante-septième",
        "deux milliards cent quarante-sept millions quatre cent quatre-vingt-trois mille six cent quarante-septième"}},
  };
  const std::pair<const char*, uint16_t> languages[] = {{"en", 9}, {"de", 7}, {"es", 10}, {"fr", 12}};
  int32_t compared = 0, agreed = 0;
  for (const auto& [locale, language] : languages)
    for (const bool ordinal : {false, true})
      for (const int64_t n : numbers) {
        SCOPED_TRACE(std::string(locale) + " " + std::to_string(n) + (ordinal ? " ordinal" : ""));
        const std::string ours =
            ComparableNumberWords(Words({n, language, ordinal, ""}));
        const std::string icu = ComparableNumberWords(IcuWords(n, locale, ordinal));
        ++compared;
        if (const auto k = known.find({locale, n, ordinal}); k != known.end()) {
          EXPECT_EQ(icu, ComparableNumberWords(k->second.Icu)) << "ICU changed: look at this difference again";
          EXPECT_EQ(ours, ComparableNumberWords(k->second.Ours));
          continue;
        }
        agreed += ours == icu;
        EXPECT_EQ(ours, icu);
      }
  RecordProperty("AgreedWithIcu", std::to_string(agreed) + "/" + std::to_string(compared));
}

}  // namespace
}  // namespace qlx
