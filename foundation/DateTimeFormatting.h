// Renders a date and time picture for a language: "dddd, MMMM dd, yyyy" becomes "Tuesday,
// February 27, 2024" for US English. Day and month names, the AM and PM markers and the short
// and long date of "ddddd" and "dddddd" come from the language's locale data.
#pragma once

#include "platform/DateTime.h"
#include "platform/Types.h"

namespace qlx {

using platform::TLocalDateTime;

// Picture letters (case-sensitive; text in single quotes is copied, "''" gives a quote):
// d dd (day), ddd dddd (weekday name), ddddd dddddd (the language's short and long date),
// M MM (month number), MMM MMMM (month name), y yy yyyy (year), h hh (12-hour clock),
// H HH (24-hour clock), m mm, s ss, t tt (AM/PM marker, first letter or whole), ttttt (the
// language's time). Every other character is copied as it stands.
String FormatDateTimeForLanguage(StringView picture, int32_t language, const TLocalDateTime& when);

// 0 for Sunday to 6 for Saturday, in the proleptic Gregorian calendar.
int DayOfWeek(int32_t year, int32_t month, int32_t day);

// Date-time values as documents store them: days since 30 December 1899, the time of day as
// the fraction. Before that day the whole part counts back and the fraction still counts
// forward through the day, so -1.25 is 29 December 1899 at 6:00.
TLocalDateTime DateTimeFromSerial(double serial);
double SerialFromDateTime(const TLocalDateTime& when);

}  // namespace qlx
