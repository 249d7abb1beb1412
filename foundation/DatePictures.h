// Dates and times written out from pictures such as "dd MMMM yyyy" or "h:mm tt": the pattern
// letters of the program's date formats and of field date switches. Names of days and months,
// the time markers and a language's own short, long and time formats come from a TDateLocale
// that the platform layer may replace; the built-in one speaks English.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>

namespace qlx {

struct TDateTimeParts {
  int32_t Year = 1899;
  int32_t Month = 12;      // 1-12
  int32_t Day = 30;        // 1-31
  int32_t DayOfWeek = 6;   // 0 Sunday .. 6 Saturday
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Millisecond = 0;
};

// Date-time values as documents and settings store them: days since 1899-12-30, the
// fraction being the time of day (also for days before that date). Decoding fails for values
// that are not numbers or lie outside the years 1 to 9999.
bool DecodeSerialDateTime(double serial, TDateTimeParts& out);
double EncodeSerialDateTime(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                            int32_t second = 0);

// Language-dependent texts of date rendering. The base class answers in English for every
// language (US English with its month-first formats).
class TDateLocale {
 public:
  virtual ~TDateLocale() = default;
  virtual String MonthName(uint16_t language, int32_t month, bool abbreviated) const;
  virtual String DayName(uint16_t language, int32_t dayOfWeek, bool abbreviated) const;
  virtual String TimeMarker(uint16_t language, bool pm) const;
  virtual String ShortDatePicture(uint16_t language) const;
  virtual String LongDatePicture(uint16_t language) const;
  virtual String TimePicture(uint16_t language) const;
};
const TDateLocale& DateLocale();
// Installs the locale that renders dates from now on; null restores the built-in one.
void SetDateLocale(std::unique_ptr<TDateLocale> locale);

// Pattern letters (case-sensitive): d dd (day), ddd dddd (day name), ddddd dddddd (the
// language's short and long date), M MM (month), MMM MMMM (month name), y yy (year in the
// century), yyy and longer (full year), h hh (12-hour clock), H HH (24-hour clock), m mm, s ss,
// t tt (time marker, first letter or whole), ttttt (the language's time format), "am/pm" or
// "AM/PM" (the marker in that case). Text in single quotes is copied, '' is one quote; every
// other character is copied.
String RenderDatePicture(StringView picture, uint16_t language, const TDateTimeParts& when);

}  // namespace qlx
