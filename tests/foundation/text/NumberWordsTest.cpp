#include "foundation/text/NumberWords.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {
namespace {

struct TWordsCase {
  int64_t Number;
  uint16_t Language;
  bool Ordinal;
  const char* Expected;  // UTF-8
};

TEST(NumberWords, CardinalsAndOrdinalsByLanguage) {
  const std::vector<TWordsCase> cases = {
      {0, 9, false, "Zero"},
      {40, 9, false, "Fourty"},
      {123, 9, false, "One hundred twenty-three"},
      {100, 9, false, "One hundred"},
      {1000001, 9, false, "One million one"},
      {2147483648, 9, false,
       "Two billion one hundred fourty-seven million four hundred eighty-three thousand six hundred fourty-eight"},
      {21, 9, true, "Twenty-first"},
      {12, 9, true, "Twelfth"},
      {40, 9, true, "Fourtieth"},
      {100, 9, true, "One hundredth"},
      {7, 0x19, false, "Seven"},  // a language without words of its own is written in English
      {0, 7, false, "Null"},
      {21, 7, false, "Einsundzwanzig"},
      {101, 7, false, "Hunderteins"},
      {200, 7, false, "Zweihundert"},
      {1100, 7, false, "Einstausendeinshundert"},
      {17, 7, false, "Sibzehn"},
      {100000, 7, false, "100000"},  // past the German words: digits, not wrong words
      {1, 7, true, "Erste"},
      {3, 7, true, "Dritte"},
      {20, 7, true, "Zwanzigste"},
      {4, 7, true, "Vierte"},
      {2500, 10, false, "Dos mil cincocientos"},
      {1001, 10, false, "Mil uno"},
      {45, 10, false, "Cuarenta y cinco"},
      {100, 10, false, "Ciento"},
      {0, 12, false, "Z\xC3\xA9ro"},
      {21, 12, false, "Vingt et un"},
      {71, 12, false, "Soixante et onze"},
      {72, 12, false, "Soixante-douze"},
      {80, 12, false, "Quatre-vingts"},
      {91, 12, false, "Quatre-vingt-onze"},
      {1999, 12, false, "Mille neuf cent quatre-vingt-dix-neuf"},
      {200000, 12, false, "Deux cent mille"},
      {21, 12, true, "Twenty-first"},  // French ordinals are written in English
  };
  for (const TWordsCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Number) + " lang " + std::to_string(c.Language) + (c.Ordinal ? " ordinal" : ""));
    const String got = c.Ordinal ? OrdinalToWords(c.Number, c.Language) : NumberToWords(c.Number, c.Language);
    EXPECT_EQ(platform::Utf16ToUtf8(got), c.Expected);
  }
}

}  // namespace
}  // namespace qlx
