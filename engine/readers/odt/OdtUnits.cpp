/*
 * Turns the attribute text of an ODT document into the numbers the reader works with, keeping no
 * state between calls. Lengths are split into number and unit, scaled to whole hundredths and then
 * multiplied by an exact integer ratio, so floating point plays no part after the first rounding.
 * Measures, colours and number formats fall back to a default on text they cannot read, while
 * dates and durations give nullopt. Results too large for 32 bits stop at the limit instead of
 * wrapping.
 */
#include "engine/readers/odt/OdtUnits.h"

#include "engine/model/document/ModelConstants.h"
#include "foundation/text/DateTimeFormatting.h"
#include "platform/DateTime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace qlx {

namespace {

// The limits are tested before the cast because converting an out-of-range double to an integer is
// undefined. The lower limit is one above the smallest int32_t, so a result can be negated without
// overflow. NaN gives 0.
int32_t SaturateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min() + 1)) return std::numeric_limits<int32_t>::min() + 1;
  return static_cast<int32_t>(value);
}

// Reads `count` decimal digits at `at`; nullopt when any is not a digit.
std::optional<int32_t> OdtDigitsAt(StringView text, size_t at, size_t count) {
  // Success also proves that the text reaches `at + count`, which OdtDateTime relies on when it
  // indexes separators.
  if (at + count > text.size()) return std::nullopt;
  int32_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

}  // namespace

// nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
int32_t OdtRoundEven(double value) { return SaturateToInt32(std::nearbyint(value)); }

int32_t OdtRatio(int64_t n, int64_t num, int64_t den) {
  if (den == 0) return 0;
  // Inputs are bounded by the callers (32-bit values, small ratios): no overflow in 64 bits.
  const int64_t product = n * num;
  // Division truncates towards zero, so half the divisor is added first, and a negative product is
  // rounded as its positive mirror: -3 over 2 becomes -((3 + 1) / 2) = -2. This expects a positive
  // `den`.
  const int64_t half = den / 2;
  const int64_t result = product >= 0 ? (product + half) / den : -((-product + half) / den);
  return static_cast<int32_t>(std::clamp<int64_t>(result, std::numeric_limits<int32_t>::min() + 1,
                                                  std::numeric_limits<int32_t>::max()));
}

TOdtMeasure OdtMeasure(StringView text) {
  size_t end = 0;
  while (end < text.size() && ((text[end] >= u'0' && text[end] <= u'9') || text[end] == u'-' || text[end] == u'.')) ++end;
  TOdtMeasure measure;
  // The loop accepted ASCII characters only, so narrowing them to char loses nothing, and the copy
  // gives strtod its terminating zero.
  const std::string number(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
  if (!number.empty()) {
    char* stop = nullptr;
    const double value = std::strtod(number.c_str(), &stop);
    // Only a number read whole counts; "1-2" or "--" are not numbers.
    if (stop == number.c_str() + number.size() && std::isfinite(value)) measure.Number = value;
  }
  // The unit must match exactly, and it is kept even when the number did not read: "1-2pt" is 0
  // points.
  const StringView unit = text.substr(end);
  if (unit == u"pt") measure.Unit = TOdtUnit::Point;
  else if (unit == u"in") measure.Unit = TOdtUnit::Inch;
  else if (unit == u"cm") measure.Unit = TOdtUnit::Centimetre;
  else if (unit == u"mm") measure.Unit = TOdtUnit::Millimetre;
  else if (unit == u"pc") measure.Unit = TOdtUnit::Pica;
  else if (unit == u"px") measure.Unit = TOdtUnit::Pixel;
  else if (unit == u"%") measure.Unit = TOdtUnit::Percent;
  return measure;
}

int32_t OdtMeasureToTwips(StringView text) {
  const TOdtMeasure m = OdtMeasure(text);
  // Hundredths first, so the ratios below stay exact integers.
  const int64_t hundredths = OdtRoundEven(std::clamp(m.Number, -1e7, 1e7) * 100);
  // A twip is 1/20 point, so each ratio is the twips in one unit divided by 100 and reduced:
  // 12.5pt is 1250 hundredths, and 1250 / 5 = 250; 2.54cm is 254 * 720 / 127 = 1440, one inch.
  switch (m.Unit) {
    case TOdtUnit::Point: return OdtRatio(hundredths, 1, 5);
    case TOdtUnit::Inch: return OdtRatio(hundredths, 72, 5);
    case TOdtUnit::Centimetre: return OdtRatio(hundredths, 720, 127);
    case TOdtUnit::Millimetre: return OdtRatio(hundredths, 72, 127);
    case TOdtUnit::Pica: return OdtRatio(hundredths, 12, 5);
    case TOdtUnit::Pixel: return OdtRatio(hundredths, 3, 20);
    // Uses the number itself, not the hundredths, so "50%" gives 50.
    default: return OdtRoundEven(m.Number);
  }
}

int32_t OdtColor(StringView text) {
  // The first character is dropped whatever it is; "transparent" then fails because ten characters
  // remain.
  const StringView digits = text.empty() ? text : text.substr(1);
  if (digits.empty() || digits.size() > 8) return static_cast<int32_t>(kColorAuto);
  uint64_t value = 0;
  for (char16_t c : digits) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) return static_cast<int32_t>(kColorAuto);
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  if (value > 0x7FFFFFFF) return static_cast<int32_t>(kColorAuto);
  const auto rgb = static_cast<uint32_t>(value);
  // Swaps red and blue and drops bits above the low 24: "#FF8000" becomes 0x0080FF.
  return static_cast<int32_t>((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

int32_t OdtNumFormat(StringView text) {
  if (text.empty()) return 0;
  switch (text[0]) {
    case u'a': return 1;
    case u'A': return 2;
    case u'i': return 3;
    case u'I': return 4;
    default: return 0;
  }
}

std::optional<double> OdtDateTime(StringView text) {
  TLocalDateTime when;
  const auto year = OdtDigitsAt(text, 0, 4);
  const auto month = OdtDigitsAt(text, 5, 2);
  const auto day = OdtDigitsAt(text, 8, 2);
  // The order matters: a day that was read proves at least ten characters, so indexing 4 and 7
  // stays in range.
  if (!year || !month || !day || text[4] != u'-' || text[7] != u'-') return std::nullopt;
  if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
  when.Year = *year;
  when.Month = *month;
  when.Day = *day;
  when.Hour = when.Minute = when.Second = 0;
  // Once anything follows the date, hours and minutes are both required; a bare "T" at the end is
  // malformed.
  if (text.size() > 10) {
    const auto hour = OdtDigitsAt(text, 11, 2);
    const auto minute = OdtDigitsAt(text, 14, 2);
    if (text[10] != u'T' || !hour || !minute || text[13] != u':' || *hour > 23 || *minute > 59) return std::nullopt;
    when.Hour = *hour;
    when.Minute = *minute;
    // Text after the minutes must start with ":SS"; what comes after the seconds is not looked at,
    // so a fraction is dropped.
    if (text.size() > 16) {
      const auto second = OdtDigitsAt(text, 17, 2);
      if (text[16] != u':' || !second || *second > 59) return std::nullopt;
      when.Second = *second;
    }
  }
  // A date whose serial number does not convert back is refused too.
  if (!DateTimeFromSerial(SerialFromDateTime(when))) return std::nullopt;
  return SerialFromDateTime(when);
}

std::optional<int32_t> OdtDurationMinutes(StringView text) {
  // The shortest valid form has three characters, such as "P1D"; the upper bound also keeps the
  // digit sums far inside the range of a double.
  if (text.size() < 3 || text.size() > 64 || text[0] != u'P') return std::nullopt;
  double seconds = 0;
  bool inTime = false, anyPart = false;
  size_t i = 1;
  while (i < text.size()) {
    if (text[i] == u'T') {
      if (inTime) return std::nullopt;
      inTime = true;
      ++i;
      continue;
    }
    // A number: digits with at most one decimal point, then the letter of its unit.
    double value = 0, scale = 0;
    const size_t start = i;
    for (; i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'.'); ++i) {
      // `scale` is 0 before the point, 1 at it, then 0.1, 0.01 and so on: "15.5" goes from 15 to
      // 15 + 5 * 0.1. A second point finds it nonzero and fails.
      if (text[i] == u'.') {
        if (scale != 0) return std::nullopt;
        scale = 1;
      } else if (scale == 0) {
        value = value * 10 + (text[i] - u'0');
      } else {
        scale /= 10;
        value += (text[i] - u'0') * scale;
      }
    }
    // Rejects a unit without a number, a number without a unit, and a minus sign, which is never
    // taken as part of a number.
    if (i == start || i >= text.size()) return std::nullopt;
    double unit = 0;
    // `inTime` tells months from minutes, both written "M"; a letter on the wrong side of the "T"
    // leaves `unit` at 0 and is refused below.
    switch (text[i]) {
      case u'Y': unit = inTime ? 0 : 365.0 * 86400; break;
      case u'M': unit = inTime ? 60 : 30.0 * 86400; break;
      case u'W': unit = inTime ? 0 : 7.0 * 86400; break;
      case u'D': unit = inTime ? 0 : 86400; break;
      case u'H': unit = inTime ? 3600 : 0; break;
      case u'S': unit = inTime ? 1 : 0; break;
      default: break;
    }
    if (unit == 0) return std::nullopt;
    seconds += value * unit;
    anyPart = true;
    ++i;
  }
  if (!anyPart) return std::nullopt;
  // "P1DT2H30M15.5S" adds up to 95415.5 seconds, about 1590.26 minutes, and gives 1590.
  const double minutes = std::round(seconds / 60);
  return minutes >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(minutes);
}

}  // namespace qlx
