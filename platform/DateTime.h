// The local date and time, and the names and date pictures of a language as the locale data
// gives them (month and weekday names, AM and PM, the short and long date and the time
// picture), so that dates render the same way on every machine with the same locale data.
#pragma once

#include "platform/Types.h"

#include <array>
#include <string_view>

namespace qlx::platform {

// A moment of the local calendar. Month 1-12, day 1-31, hour 0-23.
struct TLocalDateTime {
  int32_t Year = 1899;
  int32_t Month = 12;
  int32_t Day = 30;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Millisecond = 0;
  friend bool operator==(const TLocalDateTime&, const TLocalDateTime&) = default;
};

TLocalDateTime LocalNow();
// The local date and time of `unixSeconds` (seconds since 1970-01-01 UTC), to the second.
TLocalDateTime LocalDateTimeOf(int64_t unixSeconds);

// Names and pictures of one language. Pictures use the program's date letters (d, dd, ddd,
// dddd, M..MMMM, y, yy, yyyy, h, hh, H, HH, m, mm, s, ss, tt, text in single quotes).
struct TDateNames {
  std::array<String, 12> Months;            // as used next to a day number ("1 janvier")
  std::array<String, 12> StandaloneMonths;  // as used alone ("janvier 2024")
  std::array<String, 12> ShortMonths;
  std::array<String, 7> Days;               // Sunday first
  std::array<String, 7> ShortDays;
  String Am;
  String Pm;
  String ShortDatePicture;
  String LongDatePicture;
  String TimePicture;
};

// The names of a culture ("en-US", "fr-FR", "sr-SP-Latn"); a culture the locale data does not
// know gets the names of US English.
TDateNames DateNamesForCulture(std::string_view cultureName);

}  // namespace qlx::platform
