// How field results are written: numbers by numbering style and by note-numbering format,
// letter-case switches, and the date formats that fields without a picture fall back to.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>

namespace qlx {

// A field result holds at most this many units; number texts that would be longer (letters
// and Roman numerals of huge numbers) are cut here instead of being built in full.
inline constexpr std::size_t kMaxNumberTextLength = 256;

// Styles of FieldNumberStyle (FieldCodes.h): 0 decimal, 1 lower-case letters, 2 upper-case letters,
// 3 lower-case Roman, 4 upper-case Roman; any other value is decimal. Letters and Roman
// numerals of numbers below 1 are empty.
String FormatNumber(int32_t n, int style);

// Note numbering formats: 0 decimal, 1 upper Roman, 2 lower Roman, 3 upper letters, 4 lower
// letters; any other value cycles through * † ‡ §, repeating the symbol once more every four
// notes (5 is "**"). Empty below 1 except for decimal.
String FormatNumberByNumbering(int32_t n, int32_t format);

// Letter-case switches of fields ("\* Upper" ...).
enum class TCaseSwitch : int {
  None = 0,
  Upper = 1,
  Lower = 2,
  FirstCap = 3,  // lower case, then the first character upper case
  Caps = 4,      // lower case, then the first letter or digit of every word upper case
};
String ApplyCaseSwitch(StringView text, TCaseSwitch kind);

// Where DATE, TIME and the document date fields without a "\@" picture take their format: the
// first date format of the language's list (its first time format for TIME), as the user left
// the lists in the options. Tests may install a source of their own.
class TFieldDateFormats {
 public:
  virtual ~TFieldDateFormats() = default;
  virtual String FirstDateFormat(uint16_t language) const;
  virtual String FirstTimeFormat(uint16_t language) const;
};
const TFieldDateFormats& FieldDateFormats();
// Null restores the built-in source.
void SetFieldDateFormats(std::unique_ptr<TFieldDateFormats> formats);

}  // namespace qlx
