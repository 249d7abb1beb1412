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

// Every language has words up to just below a million million; a larger or negative number
// is given in digits rather than in wrong words.
inline constexpr int64_t kMaxNumberInWords = 999999999999;

// The cardinal of n: "One hundred twenty-three", "Einundzwanzig", "Veintiún mil",
// "Deux cents".
String NumberToWords(int64_t n, uint16_t primaryLanguage);
// The ordinal: "Twenty-first", "Siebte", "Vigésimo primero", "Cinquième".
String OrdinalToWords(int64_t n, uint16_t primaryLanguage);

}  // namespace qlx
