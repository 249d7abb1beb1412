/*
 * Converts day-count serials to calendar fields and back, and renders such fields through date
 * pictures like dd/MM/yyyy. Day 0 is 1899-12-30 and the fraction is the time of day.
 * RenderDatePicture hands the picture to a renderer that collects the text in Out_, asking the
 * installed TDateLocale for names, AM/PM markers and the language's own formats. Those formats are
 * rendered by a nested call that appends to the same text.
 */
#include "foundation/DatePictures.h"

#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace qlx {

namespace {

constexpr uint16_t kUsEnglish = 0x0409;
constexpr int64_t kMsPerDay = 86400000;
constexpr double kUnixEpochSerial = 25569.0;  // 1970-01-01
constexpr double kFirstSerial = -693593.0;    // 0001-01-01
// Exclusive: the last accepted day is 9999-12-31.
constexpr double kEndSerial = 2958466.0;      // 10000-01-01

// Proleptic Gregorian calendar from and to days since 1970-01-01.
void CivilFromDays(int64_t z, int32_t& year, int32_t& month, int32_t& day) {
  // Shifts day 0 to 0000-03-01. With years starting in March the leap day comes last, so month
  // lengths follow one formula. For 1970-01-01 this gives era 4, yoe 369, doy 306 and mp 10, hence
  // day 1, month 1 and year 369 + 1600 + 1.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Inverse of CivilFromDays, with January and February counted to the previous year: 2000-03-01
// starts era 5 and gives 5 * 146097 - 719468 = 11017.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// minDigits pads with zeros but does not cut: 7 with 2 digits gives 07, and 2024 stays 2024.
String Number(int32_t value, int minDigits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", minDigits, value);
  return platform::Widen(buffer);
}

std::unique_ptr<TDateLocale>& InstalledLocale() {
  static std::unique_ptr<TDateLocale> locale = std::make_unique<TDateLocale>();
  return locale;
}

bool MatchesAmPm(StringView text) {
  if (text.size() < 5) return false;
  const StringView lower = u"am/pm";
  for (std::size_t i = 0; i < 5; ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

class TPictureRenderer {
 public:
  TPictureRenderer(uint16_t language, const TDateTimeParts& when) : Language_(language), When_(when) {}

  // depth > 0 inside an expanded language format: its own "ddddd" cannot expand again.
  void Render(StringView picture, int depth) {
    const TDateLocale& locale = DateLocale();
    std::size_t i = 0;
    while (i < picture.size()) {
      const char16_t c = picture[i];
      if (c == u'\'') {
        i = CopyQuoted(picture, i);
        continue;
      }
      // Must come before the run handling, which would take the m letters for minutes. The first
      // letter's case decides the marker's: am/pm gives pm, AM/PM gives PM.
      if (MatchesAmPm(picture.substr(i))) {
        String marker = locale.TimeMarker(Language_, When_.Hour >= 12);
        Out_ += picture[i] == u'a' ? platform::ToLower(marker) : platform::ToUpper(marker);
        i += 5;
        continue;
      }
      std::size_t run = 1;
      while (i + run < picture.size() && picture[i + run] == c) ++run;
      // Characters without a meaning, such as slashes and spaces, are copied as they stand.
      if (!RenderLetters(c, run, depth, locale)) Out_.append(run, c);
      i += run;
    }
  }

  String Take() { return std::move(Out_); }

 private:
  // Copies a quoted literal starting at the opening quote; returns the index after it.
  std::size_t CopyQuoted(StringView picture, std::size_t i) {
    // Outside a literal, two quotes stand for one apostrophe; the loop below treats a doubled
    // quote inside one alike, so 'o''clock' gives o'clock.
    if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
      Out_ += u'\'';
      return i + 2;
    }
    for (++i; i < picture.size(); ++i) {
      if (picture[i] != u'\'') {
        Out_ += picture[i];
      } else if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
        Out_ += u'\'';
        ++i;
      } else {
        return i + 1;
      }
    }
    return i;  // an unclosed quote runs to the end
  }

  bool RenderLetters(char16_t c, std::size_t run, int depth, const TDateLocale& locale) {
    // Hours 0 and 12 both show as 12, and 13 as 1.
    const int32_t hour12 = When_.Hour % 12 == 0 ? 12 : When_.Hour % 12;
    switch (c) {
      case u'd':
        // Five letters insert the language's short date and six or more the long one; inside such
        // a format they give the full day name, which keeps the recursion one level deep.
        if (run == 1) Out_ += Number(When_.Day, 1);
        else if (run == 2) Out_ += Number(When_.Day, 2);
        else if (run <= 4 || depth > 0) Out_ += locale.DayName(Language_, When_.DayOfWeek, run == 3);
        else Render(run == 5 ? locale.ShortDatePicture(Language_) : locale.LongDatePicture(Language_), depth + 1);
        return true;
      case u'M':
        if (run <= 2) Out_ += Number(When_.Month, static_cast<int>(run));
        else Out_ += locale.MonthName(Language_, When_.Month, run == 3);
        return true;
      case u'y':
        // For 2005, y gives 5, yy gives 05 and longer runs give 2005.
        if (run <= 2) Out_ += Number(When_.Year % 100, static_cast<int>(run));
        else Out_ += Number(When_.Year, 4);
        return true;
      case u'h': Out_ += Number(hour12, run >= 2 ? 2 : 1); return true;
      case u'H': Out_ += Number(When_.Hour, run >= 2 ? 2 : 1); return true;
      case u'm': Out_ += Number(When_.Minute, run >= 2 ? 2 : 1); return true;
      case u's': Out_ += Number(When_.Second, run >= 2 ? 2 : 1); return true;
      case u't': {
        if (run >= 5 && depth == 0) {
          Render(locale.TimePicture(Language_), depth + 1);
          return true;
        }
        const String marker = locale.TimeMarker(Language_, When_.Hour >= 12);
        Out_ += run == 1 ? marker.substr(0, 1) : marker;
        return true;
      }
      default: return false;
    }
  }

  uint16_t Language_;
  const TDateTimeParts& When_;
  String Out_;
};

}  // namespace

bool DecodeSerialDateTime(double serial, TDateTimeParts& out) {
  // On refusal out is left untouched.
  if (!std::isfinite(serial) || serial < kFirstSerial || serial >= kEndSerial) return false;
  const double whole = std::trunc(serial);
  // The fraction counts forward from the day's start even for negative serials: -1.25 is 06:00 on
  // 1899-12-29.
  int64_t ms = std::llround(std::fabs(serial - whole) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) ms = kMsPerDay - 1;  // rounding must not reach the next day
  const auto unixDays = static_cast<int64_t>(whole - kUnixEpochSerial);
  CivilFromDays(unixDays, out.Year, out.Month, out.Day);
  // Adding 7 handles the negative remainder of earlier days: unixDays -5 gives -1, then 6, a
  // Saturday.
  out.DayOfWeek = static_cast<int32_t>(((unixDays + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  out.Hour = static_cast<int32_t>(ms / 3600000);
  out.Minute = static_cast<int32_t>(ms / 60000 % 60);
  out.Second = static_cast<int32_t>(ms / 1000 % 60);
  out.Millisecond = static_cast<int32_t>(ms % 1000);
  return true;
}

// Milliseconds have no parameter, so a decoded time comes back in whole seconds.
double EncodeSerialDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  const double days = static_cast<double>(DaysFromCivil(year, month, day)) + kUnixEpochSerial;
  const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // Before 1899-12-30 the fraction still counts forward from the day's start.
  return days < 0 ? days - time : days + time;
}

String TDateLocale::MonthName(uint16_t, int32_t month, bool abbreviated) const {
  static constexpr std::array<const char*, 12> kNames = {"January", "February", "March",     "April",
                                                         "May",     "June",     "July",      "August",
                                                         "September", "October", "November", "December"};
  // Months count from 1; a number outside the year gives an empty name.
  if (month < 1 || month > 12) return {};
  String name = platform::Widen(kNames[static_cast<std::size_t>(month - 1)]);
  return abbreviated ? name.substr(0, 3) : name;
}

String TDateLocale::DayName(uint16_t, int32_t dayOfWeek, bool abbreviated) const {
  static constexpr std::array<const char*, 7> kNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                        "Thursday", "Friday", "Saturday"};
  // Days count from 0 for Sunday, as DecodeSerialDateTime sets them.
  if (dayOfWeek < 0 || dayOfWeek > 6) return {};
  String name = platform::Widen(kNames[static_cast<std::size_t>(dayOfWeek)]);
  return abbreviated ? name.substr(0, 3) : name;
}

String TDateLocale::TimeMarker(uint16_t, bool pm) const { return pm ? u"PM" : u"AM"; }

// 4 July 2024 renders as 7/4/2024 in US English and as 04/07/2024 for other languages.
String TDateLocale::ShortDatePicture(uint16_t language) const {
  return language == kUsEnglish ? u"M/d/yyyy" : u"dd/MM/yyyy";
}

String TDateLocale::LongDatePicture(uint16_t language) const {
  return language == kUsEnglish ? u"dddd, MMMM d, yyyy" : u"dd MMMM yyyy";
}

// 15:05:09 renders as 3:05:09 PM in US English and unchanged for other languages.
String TDateLocale::TimePicture(uint16_t language) const {
  return language == kUsEnglish ? u"h:mm:ss tt" : u"HH:mm:ss";
}

// The reference ends with the next SetDateLocale, so it should not be stored.
const TDateLocale& DateLocale() { return *InstalledLocale(); }

// Null brings back the built-in locale, so DateLocale can dereference without a check.
void SetDateLocale(std::unique_ptr<TDateLocale> locale) {
  InstalledLocale() = locale ? std::move(locale) : std::make_unique<TDateLocale>();
}

String RenderDatePicture(StringView picture, uint16_t language, const TDateTimeParts& when) {
  TPictureRenderer renderer(language, when);
  renderer.Render(picture, 0);
  return renderer.Take();
}

}  // namespace qlx
