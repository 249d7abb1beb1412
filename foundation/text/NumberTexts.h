// Numbers as the user reads them: digit groups, hexadecimal texts of settings, alphabetic
// and Roman numbering of lists and pages, and ordinal suffixes by language. Texts are
// UTF-8 byte strings except where the name ends in "WideString".
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qlx {

// The integer in decimal with groups of three digits separated by a blank: "-1 234 567".
std::string IntToGroupedStr(int64_t value);

// UTF-16 text from hex, four digits per unit, low byte first ("4100" is "A"); length ÷ 4 units.
// A unit that holds a character other than a hex digit ends the text.
String HexToWideString(std::string_view hex);

// The value of 1 to 8 hex digits of either case, read from the last digit to the first; a
// character that is no hex digit ends the reading, so the digits to its right give the value.
// kNoHexValue for an empty text, more than 8 characters, or a value above 0x7FFFFFFF.
inline constexpr int32_t kNoHexValue = INT32_MIN;  // 0x80000000
int32_t HexStrToInt(std::string_view text);

// Alphabetic numbering: 1..26 are A..Z, then the letter repeats: 27 AA, 53 AAA. Empty for n ≤ 0.
std::string NumberToLetters(int32_t n);

// Upper-case Roman numeral, one "M" per thousand; empty for n ≤ 0.
std::string IntToRoman(int32_t n);
// The value of upper-case Roman letters, a letter before a greater one taking the difference.
// Any other character (lower case too) gives defaultValue; an empty text gives 0.
int32_t RomanToInt(std::string_view text, int32_t defaultValue);

// The decimal number followed by the ordinal suffix of a primary language (language
// identifier & 0x3FF): English "112th", French "1er", Swedish "21:a", German "3.".
std::string OrdinalNumberText(int32_t number, uint16_t primaryLanguage);

}  // namespace qlx
