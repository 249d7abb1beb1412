#include "platform/DateTime.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace qlx::platform {

TLocalDateTime LocalDateTimeOf(int64_t unixSeconds) {
  const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return {};
  // A leap second (60) counts as the last ordinary second of its minute.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
          std::min(local.tm_sec, 59), 0};
}

TLocalDateTime LocalNow() {
  const auto now = std::chrono::system_clock::now();
  TLocalDateTime result = LocalDateTimeOf(std::chrono::system_clock::to_time_t(now));
  const auto sinceEpoch = now.time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  result.Millisecond = static_cast<int32_t>(millis < 0 ? millis + 1000 : millis);
  return result;
}

namespace {

String FromIcu(const icu::UnicodeString& text) {
  return String(reinterpret_cast<const char16_t*>(text.getBuffer()), static_cast<size_t>(text.length()));
}

icu::Locale LocaleOfTag(const std::string& tag) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
  if (U_FAILURE(status) || locale.isBogus()) return icu::Locale::getRoot();
  return locale;
}

// Culture names put the script last ("sr-SP-Latn"), where the locale data wants it after the
// language ("sr-Latn-SP"), and some carry a suffix the locale data does not know ("es-ES-ts");
// such a name falls back to its language and region, then to its language alone.
icu::Locale LocaleOfCulture(std::string_view cultureName) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= cultureName.size()) {
    const size_t hyphen = std::min(cultureName.find('-', start), cultureName.size());
    parts.emplace_back(cultureName.substr(start, hyphen - start));
    start = hyphen + 1;
  }
  std::vector<std::string> candidates;
  if (parts.size() == 3 && parts[2].size() == 4) {
    candidates.push_back(parts[0] + "-" + parts[2] + "-" + parts[1]);
  } else {
    candidates.emplace_back(cultureName);
  }
  if (parts.size() >= 2) candidates.push_back(parts[0] + "-" + parts[1]);
  candidates.push_back(parts[0]);
  for (const std::string& candidate : candidates) {
    const icu::Locale locale = LocaleOfTag(candidate);
    if (locale.getLanguage()[0] != '\0') return locale;
  }
  return icu::Locale("en", "US");
}

// Converts a locale-data date pattern to the program's picture letters. Era, zone and other
// fields the program's pictures cannot express are left out.
String PictureFromPattern(const icu::UnicodeString& pattern, bool fourDigitYear) {
  const String source = FromIcu(pattern);
  String out;
  for (size_t i = 0; i < source.size();) {
    const char16_t c = source[i];
    if (c == u'\'') {
      // Quoted text keeps its quotes; "''" is a quote character in both notations.
      const size_t close = source.find(u'\'', i + 1);
      const size_t end = close == String::npos ? source.size() : close + 1;
      out.append(source, i, end - i);
      i = end;
      continue;
    }
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
      out += c;
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < source.size() && source[i + run] == c) ++run;
    i += run;
    switch (c) {
      case u'd': out += run == 1 ? u"d" : u"dd"; break;
      case u'E': case u'c': case u'e': out += run >= 4 ? u"dddd" : u"ddd"; break;
      case u'M': case u'L':
        out += run == 1 ? u"M" : run == 2 ? u"MM" : run == 3 ? u"MMM" : u"MMMM";
        break;
      case u'y': out += run == 2 && !fourDigitYear ? u"yy" : u"yyyy"; break;
      case u'h': case u'K': out += run == 1 ? u"h" : u"hh"; break;
      case u'H': case u'k': out += run == 1 ? u"H" : u"HH"; break;
      case u'm': out += run == 1 ? u"m" : u"mm"; break;
      case u's': out += run == 1 ? u"s" : u"ss"; break;
      case u'a': case u'b': case u'B': out += u"tt"; break;
      default: break;
    }
  }
  // Dropped fields can leave blanks or commas at the ends.
  const size_t first = out.find_first_not_of(u" ,");
  if (first == String::npos) return {};
  const size_t last = out.find_last_not_of(u" ,");
  return out.substr(first, last - first + 1);
}

// The pattern of a date or time format; empty when the format has none.
icu::UnicodeString PatternOf(const std::unique_ptr<icu::DateFormat>& format) {
  icu::UnicodeString pattern;
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get())) simple->toPattern(pattern);
  return pattern;
}

}  // namespace

TDateNames DateNamesForCulture(std::string_view cultureName) {
  // The program counts dates in the Gregorian calendar, so the names must be that calendar's
  // even where the language's default calendar is another (Thai, Saudi Arabian).
  icu::Locale locale = LocaleOfCulture(cultureName);
  UErrorCode status = U_ZERO_ERROR;
  locale.setKeywordValue("calendar", "gregorian", status);
  status = U_ZERO_ERROR;
  TDateNames names;
  icu::DateFormatSymbols symbols(locale, status);
  if (U_FAILURE(status)) return names;

  using Symbols = icu::DateFormatSymbols;
  int32_t count = 0;
  const icu::UnicodeString* list = symbols.getMonths(count, Symbols::FORMAT, Symbols::WIDE);
  for (int32_t i = 0; i < 12 && i < count; ++i) names.Months[i] = FromIcu(list[i]);
  list = symbols.getMonths(count, Symbols::STANDALONE, Symbols::WIDE);
  for (int32_t i = 0; i < 12 && i < count; ++i) names.StandaloneMonths[i] = FromIcu(list[i]);
  list = symbols.getMonths(count, Symbols::FORMAT, Symbols::ABBREVIATED);
  for (int32_t i = 0; i < 12 && i < count; ++i) names.ShortMonths[i] = FromIcu(list[i]);
  // Weekday arrays start at index 1 (Sunday).
  list = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::WIDE);
  for (int32_t i = 0; i < 7 && i + 1 < count; ++i) names.Days[i] = FromIcu(list[i + 1]);
  list = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::ABBREVIATED);
  for (int32_t i = 0; i < 7 && i + 1 < count; ++i) names.ShortDays[i] = FromIcu(list[i + 1]);
  list = symbols.getAmPmStrings(count);
  if (count >= 2) {
    names.Am = FromIcu(list[0]);
    names.Pm = FromIcu(list[1]);
  }

  // The short date shows the full year, as the system's regional settings do by default.
  std::unique_ptr<icu::DateFormat> shortDate(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  std::unique_ptr<icu::DateFormat> longDate(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
  std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  names.ShortDatePicture = PictureFromPattern(PatternOf(shortDate), true);
  names.LongDatePicture = PictureFromPattern(PatternOf(longDate), true);
  names.TimePicture = PictureFromPattern(PatternOf(time), false);
  return names;
}

}  // namespace qlx::platform
