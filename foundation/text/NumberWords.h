// Numbers written out as words, for list labels and fields that show "One hundred
// twenty-three" or "Twenty-first". German, English, Spanish and French have their own words;
// every other language is written in English. Results are UTF-16 with the first letter
// upper-cased.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

// Primary language identifiers (language identifier & 0x3FF) with words of their own.
namespace WordsLanguage {
inline constexpr uint16_t German = 7;
inline constexpr uint16_t English = 9;
inline constexpr uint16_t Spanish = 10;
inline constexpr uint16_t French = 12;
}  // namespace WordsLanguage

// The cardinal of n (n ≥ 0). German and Spanish words reach 99,999 and French 999,999;
// beyond a language's words the number is given in digits rather than in wrong words.
String NumberToWords(int64_t n, uint16_t primaryLanguage);
// The ordinal: German endings for German, English ordinal words for every other language.
String OrdinalToWords(int64_t n, uint16_t primaryLanguage);

}  // namespace qlx
