#include "foundation/text/DateTimeFormatting.h"

#include "foundation/text/LanguageTags.h"
#include "platform/Locale.h"

#include <cmath>
#include <map>
#include <mutex>

namespace qlx {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant's algorithm.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int32_t& year, int32_t& month, int32_t& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2));
}

const int64_t kSerialEpoch = DaysFromCivil(1899, 12, 30);
constexpr int64_t kMsPerDay = 86400000;
// The serials of 0001-01-01 and of 10000-01-01, the first day past the calendar handled.
constexpr double kFirstSerial = -693593.0;
constexpr double kEndSerial = 2958466.0;

// The names of a language, read from the locale data once per language.
const platform::TDateNames& NamesOfLanguage(int32_t language) {
  static std::mutex mutex;
  static std::map<int32_t, platform::TDateNames> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(language);
  if (it == cache.end()) {
    std::string culture = LanguageToTag(language);
    // A language without a culture name renders with the US English names.
    if (culture.empty() || (culture[0] >= '0' && culture[0] <= '9')) culture = "en-US";
    it = cache.emplace(language, platform::DateNamesForCulture(culture)).first;
  }
  return it->second;
}

void AppendNumber(String& out, int64_t value, int minDigits) {
  if (value < 0) {
    out += u'-';
    value = -value;
  }
  const std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()); i < minDigits; ++i) out += u'0';
  for (char c : digits) out += static_cast<char16_t>(c);
}

// Month names next to a day number take the form the language uses there ("1 stycznia"
// rather than "styczeń"); a picture without a day number uses the form that stands alone.
bool HasDayNumber(StringView picture) {
  bool quoted = false;
  for (size_t i = 0; i < picture.size();) {
    if (picture[i] == u'\'') {
      quoted = !quoted;
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == picture[i]) ++run;
    if (!quoted && picture[i] == u'd' && run <= 2) return true;
    i += run;
  }
  return false;
}

// An abbreviation that ends in a period loses it when the picture writes one right after it,
// so "dd MMM. yy" gives "27 Feb. 24" whether or not the language abbreviates with a period.
void AppendAbbreviation(String& out, const String& name, StringView picture, size_t next) {
  if (!name.empty() && name.back() == u'.' && next < picture.size() && picture[next] == u'.') {
    out.append(name, 0, name.size() - 1);
  } else {
    out += name;
  }
}

// Copies a quoted literal that starts at the opening quote and returns the index after it. A
// doubled quote, inside a literal or standing alone, gives one quote; an unclosed literal runs
// to the end of the picture.
size_t CopyQuoted(String& out, StringView picture, size_t i) {
  if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
    out += u'\'';
    return i + 2;
  }
  for (++i; i < picture.size(); ++i) {
    if (picture[i] != u'\'') {
      out += picture[i];
    } else if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
      out += u'\'';
      ++i;
    } else {
      return i + 1;
    }
  }
  return i;
}

// "am/pm" in any case asks for the marker, written in lower case when the text starts with a
// lower-case "a" and in upper case otherwise.
constexpr StringView kAmPm = u"am/pm";

bool IsAmPmMarker(StringView text) {
  if (text.size() < kAmPm.size()) return false;
  for (size_t i = 0; i < kAmPm.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    if (c != kAmPm[i]) return false;
  }
  return true;
}

void Render(String& out, StringView picture, const platform::TDateNames& names, const TLocalDateTime& when,
            bool allowNested) {
  const bool dayNumber = HasDayNumber(picture);
  const int month = when.Month >= 1 && when.Month <= 12 ? when.Month - 1 : 0;
  const int weekday = DayOfWeek(when.Year, when.Month, when.Day);
  const int hour12 = when.Hour % 12 == 0 ? 12 : when.Hour % 12;
  const String& marker = when.Hour < 12 ? names.Am : names.Pm;

  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      i = CopyQuoted(out, picture, i);
      continue;
    }
    if (IsAmPmMarker(picture.substr(i))) {
      out += c == u'a' ? platform::ToLower(marker) : platform::ToUpper(marker);
      i += kAmPm.size();
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    i += run;
    switch (c) {
      case u'd':
        if (run <= 2) {
          AppendNumber(out, when.Day, static_cast<int>(run));
        } else if (run == 3) {
          AppendAbbreviation(out, names.ShortDays[weekday], picture, i);
        } else if (run == 4 || !allowNested) {
          out += names.Days[weekday];
        } else {
          Render(out, run == 5 ? names.ShortDatePicture : names.LongDatePicture, names, when, false);
        }
        break;
      case u'M':
        if (run <= 2) {
          AppendNumber(out, when.Month, static_cast<int>(run));
        } else if (run == 3) {
          AppendAbbreviation(out, names.ShortMonths[month], picture, i);
        } else {
          out += dayNumber ? names.Months[month] : names.StandaloneMonths[month];
        }
        break;
      case u'y':
        if (run <= 2) {
          AppendNumber(out, ((when.Year % 100) + 100) % 100, static_cast<int>(run));
        } else {
          AppendNumber(out, when.Year, 4);
        }
        break;
      case u'h': AppendNumber(out, hour12, run == 1 ? 1 : 2); break;
      case u'H': AppendNumber(out, when.Hour, run == 1 ? 1 : 2); break;
      case u'm': AppendNumber(out, when.Minute, run == 1 ? 1 : 2); break;
      case u's': AppendNumber(out, when.Second, run == 1 ? 1 : 2); break;
      case u't':
        if (run == 1) {
          if (!marker.empty()) out += marker[0];
        } else if (run < 5 || !allowNested) {
          out += marker;
        } else {
          Render(out, names.TimePicture, names, when, false);
        }
        break;
      default: out.append(run, c); break;
    }
  }
}

}  // namespace

int DayOfWeek(int32_t year, int32_t month, int32_t day) {
  // 1970-01-01 was a Thursday.
  const int64_t days = DaysFromCivil(year, month, day);
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

std::optional<TLocalDateTime> DateTimeFromSerial(double serial) {
  if (!std::isfinite(serial) || serial < kFirstSerial || serial >= kEndSerial) return std::nullopt;
  // The whole days count from the epoch either way; the fraction is always the time of day
  // (-1.25 is 29 December 1899, 6:00).
  const double dayPart = std::trunc(serial);
  // Round to the millisecond first, so that 0.5 days is exactly noon.
  int64_t millis = std::llround(std::fabs(serial - dayPart) * static_cast<double>(kMsPerDay));
  int64_t days = static_cast<int64_t>(dayPart);
  if (millis >= kMsPerDay) {
    // The end of a day rounds to the start of the next calendar day, also before the epoch.
    millis -= kMsPerDay;
    ++days;
    if (static_cast<double>(days) >= kEndSerial) return std::nullopt;
  }
  TLocalDateTime result;
  CivilFromDays(kSerialEpoch + days, result.Year, result.Month, result.Day);
  result.Hour = static_cast<int32_t>(millis / 3600000);
  result.Minute = static_cast<int32_t>(millis / 60000 % 60);
  result.Second = static_cast<int32_t>(millis / 1000 % 60);
  result.Millisecond = static_cast<int32_t>(millis % 1000);
  return result;
}

double SerialFromDateTime(const TLocalDateTime& when) {
  const int64_t days = DaysFromCivil(when.Year, when.Month, when.Day) - kSerialEpoch;
  const int64_t millis =
      ((static_cast<int64_t>(when.Hour) * 60 + when.Minute) * 60 + when.Second) * 1000 + when.Millisecond;
  const double fraction = static_cast<double>(millis) / 86400000.0;
  return days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
}

String FormatDateTime(StringView picture, const platform::TDateNames& names, const TLocalDateTime& when) {
  String out;
  Render(out, picture, names, when, true);
  return out;
}

String FormatDateTimeForLanguage(StringView picture, int32_t language, const TLocalDateTime& when) {
  return FormatDateTime(picture, NamesOfLanguage(language), when);
}

String ExpandDateFormatTokens(StringView picture, const platform::TDateNames& names) {
  String out;
  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      // Quoted text stays as written, quotes and all.
      String ignored;
      const size_t end = CopyQuoted(ignored, picture, i);
      out.append(picture.substr(i, end - i));
      i = end;
      continue;
    }
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    const String* language = c == u'd' && run == 5   ? &names.ShortDatePicture
                             : c == u'd' && run == 6 ? &names.LongDatePicture
                             : c == u't' && run == 5 ? &names.TimePicture
                                                     : nullptr;
    if (language) {
      // Inside a language's own picture the marker is spelled out, the form other readers of
      // the field know, in capitals as the list showed it; nothing there nests further.
      String part = *language;
      for (size_t at = part.find(u"tt"); at != String::npos; at = part.find(u"tt", at + 5)) part.replace(at, 2, u"AM/PM");
      out += part;
    } else {
      out.append(picture.substr(i, run));
    }
    i += run;
  }
  return out;
}

String ExpandDateFormatTokens(StringView picture, int32_t language) {
  return ExpandDateFormatTokens(picture, NamesOfLanguage(language));
}

}  // namespace qlx
