/*
 * Converts between integers and their written forms: grouped digits, hex, letter numbering, Roman
 * numerals and ordinals. The functions share no state, just small helpers whose special results
 * (-1 for hex, 0 for Roman) tell the parsers that a character does not belong. At such a character
 * the hex readers keep what they have read, while the Roman reader gives up and returns the
 * caller's default.
 */
#include "foundation/text/NumberTexts.h"

#include <array>

namespace qlx {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int RomanLetterValue(char c) {
  switch (c) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return 0;
  }
}

// Primary language identifiers with their own ordinal forms.
namespace Lang {
// These match the low ten bits of a language identifier: 0x0407 & 0x3FF is 7, German. An unmasked
// identifier would fall through to the English suffixes.
constexpr uint16_t Catalan = 3, Czech = 5, Danish = 6, German = 7, Spanish = 10, Finnish = 11, French = 12,
                   Italian = 16, Dutch = 19, Norwegian = 20, Portuguese = 22, Swedish = 29;
}

const char* OrdinalSuffix(int32_t number, uint16_t language) {
  // Remainders of a negative number are zero or negative, so -1 in English takes th.
  const int32_t lastTwo = number % 100;
  const int32_t last = number % 10;
  switch (language) {
    case Lang::Catalan:
      switch (number) {
        case 1: return ".";
        case 2: return "n";
        case 3: return "r";
        case 4: return "t";
        case 14: return "\xC3\xA8h";  // èh
        default: return "\xC3\xA8";   // è
      }
    case Lang::Czech:
    case Lang::German:
    case Lang::Finnish:
    case Lang::Norwegian: return ".";
    case Lang::Danish:
      switch (lastTwo) {
        case 0: return "ende";
        case 1: return "ste";
        case 2: return "nden";
        case 3: return "dje";
        case 4: return "rde";
        case 5:
        case 6:
        case 11:
        case 12:
        case 30: return "te";
        default: return "nde";
      }
    case Lang::Spanish:
    case Lang::Italian:
    case Lang::Portuguese: return "\xC2\xBA";  // º
    // Tests the whole number, not its last digit, so 21 gives 21e.
    case Lang::French: return number == 1 ? "er" : "e";
    case Lang::Dutch: return "e";
    // 21 and 22 take :a, while 11 and 112 take :e.
    case Lang::Swedish: return (last == 1 || last == 2) && lastTwo != 11 && lastTwo != 12 ? ":a" : ":e";
    default:
      // Tested before the last digit, or 111 would become 111st.
      if (lastTwo == 11 || lastTwo == 12 || lastTwo == 13) return "th";
      switch (last) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
      }
  }
}

}  // namespace

std::string IntToGroupedStr(int64_t value) {
  // Built from the magnitude as unsigned, so the most negative value needs no special case.
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string reversed;
  int digits = 0;
  // Runs at least once, so 0 still yields a digit. The blank is added when another digit follows a
  // full group, so 123456 gets one blank and none in front.
  do {
    if (digits > 0 && digits % 3 == 0) reversed += ' ';
    reversed += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (negative) reversed += '-';
  return std::string(reversed.rbegin(), reversed.rend());
}

String HexToWideString(std::string_view hex) {
  String text;
  text.reserve(hex.size() / 4);
  // One to three digits left over at the end are dropped.
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
    uint32_t unit = 0;
    // Digits 0-1 are the low byte, digits 2-3 the high byte.
    const std::array<int, 4> order = {2, 3, 0, 1};
    for (const int k : order) {
      const int digit = HexDigitValue(hex[i + k]);
      if (digit < 0) return text;
      unit = unit * 16 + static_cast<uint32_t>(digit);
    }
    text.push_back(static_cast<char16_t>(unit));
  }
  return text;
}

int32_t HexStrToInt(std::string_view text) {
  // At most eight digits keep the largest shift at 28, inside the 32-bit value.
  if (text.empty() || text.size() > 8) return kNoHexValue;
  uint32_t value = 0;
  int shift = 0;
  for (size_t i = text.size(); i-- > 0;) {
    const int digit = HexDigitValue(text[i]);
    // For $1F this reads F, then 1, and stops at $ with 31; 12G stops at once with 0.
    if (digit < 0) break;
    value |= static_cast<uint32_t>(digit) << shift;
    shift += 4;
  }
  if (value > 0x7FFFFFFF) return kNoHexValue;
  return static_cast<int32_t>(value);
}

std::string NumberToLetters(int32_t n) {
  if (n <= 0) return {};
  // Counting from 0 lets one division give both letter and repeat: 28 has index 27, so B is
  // written twice.
  const int32_t index = n - 1;
  return std::string(static_cast<size_t>(index / 26 + 1), static_cast<char>('A' + index % 26));
}

std::string IntToRoman(int32_t n) {
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n / 1000), 'M');
  // Each decimal place below the thousands, from hundreds to units, with its three letters.
  struct Place {
    int32_t Unit;
    char One, Five, Ten;
  };
  constexpr std::array<Place, 3> places = {{{100, 'C', 'D', 'M'}, {10, 'X', 'L', 'C'}, {1, 'I', 'V', 'X'}}};
  for (const Place& place : places) {
    // After its M, 1994 has the digits 9, 9 and 4, which give CM, XC and IV. A units digit of 8
    // gives V and then three I.
    const int32_t digit = n / place.Unit % 10;
    if (digit == 9) {
      text += place.One;
      text += place.Ten;
    } else if (digit == 4) {
      text += place.One;
      text += place.Five;
    } else {
      if (digit >= 5) text += place.Five;
      text.append(static_cast<size_t>(digit % 5), place.One);
    }
  }
  return text;
}

int32_t RomanToInt(std::string_view text, int32_t defaultValue) {
  int64_t sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int value = RomanLetterValue(text[i]);
    if (value == 0) return defaultValue;
    // An unreadable next letter counts as 0, so the current one is added and the next round
    // returns the default. MCMXCIV adds 1000, 900, 90 and 4. Any smaller letter before a greater
    // one forms a pair, so IC gives 99.
    const int next = i + 1 < text.size() ? RomanLetterValue(text[i + 1]) : 0;
    if (next > value) {
      sum += next - value;
      ++i;
    } else {
      sum += value;
    }
    // A text long enough to overflow is no numeral anyone typed.
    if (sum > INT32_MAX) return defaultValue;
  }
  return static_cast<int32_t>(sum);
}

std::string OrdinalNumberText(int32_t number, uint16_t primaryLanguage) {
  return std::to_string(number) + OrdinalSuffix(number, primaryLanguage);
}

}  // namespace qlx
