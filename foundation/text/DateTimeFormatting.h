// Renders a date and time picture for a language: "dddd, MMMM dd, yyyy" becomes "Tuesday,
// February 27, 2024" for US English. Day and month names, the AM and PM markers and the short
// and long date of "ddddd" and "dddddd" come from the language's locale data; the unit also
// converts between calendar dates and the serial numbers documents and settings store.
#pragma once

#include "platform/DateTime.h"
#include "platform/Types.h"

#include <optional>

namespace qlx {

using platform::TLocalDateTime;

// Picture letters (case-sensitive; text in single quotes is copied, "''" gives a quote):
// d dd (day), ddd dddd (weekday name), ddddd dddddd (the language's short and long date),
// M MM (month number), MMM MMMM (month name), y yy (year in the century), yyy and longer
// (full year), h hh (12-hour clock), H HH (24-hour clock), m mm, s ss, t tt (AM/PM marker,
// first letter or whole), ttttt (the language's time), "am/pm" or "AM/PM" (the marker in that
// case). Every other character is copied as it stands.
String FormatDateTimeForLanguage(StringView picture, int32_t language, const TLocalDateTime& when);
// The same with names and pictures the caller supplies instead of a language's locale data.
String FormatDateTime(StringView picture, const platform::TDateNames& names, const TLocalDateTime& when);

// The picture with the language's short date ("ddddd"), long date ("dddddd") and time
// ("ttttt") written out in the plain letters, their "tt" as "AM/PM", so that a field code
// holds a picture any reader of the document understands. Quoted text is left as it is.
String ExpandDateFormatTokens(StringView picture, int32_t language);
String ExpandDateFormatTokens(StringView picture, const platform::TDateNames& names);

// 0 for Sunday to 6 for Saturday, in the proleptic Gregorian calendar.
int DayOfWeek(int32_t year, int32_t month, int32_t day);

// Date-time values as documents store them: days since 30 December 1899, the time of day as
// the fraction. Before that day the whole part counts back and the fraction still counts
// forward through the day, so -1.25 is 29 December 1899 at 6:00. Decoding gives nothing for a
// value that is not a number or lies outside the years 1 to 9999.
std::optional<TLocalDateTime> DateTimeFromSerial(double serial);
double SerialFromDateTime(const TLocalDateTime& when);

}  // namespace qlx
