#include "foundation/text/DateTimeFormatting.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace qlx {
namespace {

using platform::Utf16ToUtf8;

constexpr int32_t kFmtUsEnglish = 0x0409;
constexpr int32_t kBritish = 0x0809;
constexpr int32_t kFmtFrench = 0x040C;
constexpr int32_t kFmtGerman = 0x0407;
constexpr int32_t kPolish = 0x0415;

// Tuesday 27 February 2024, 14:05:09.
const TLocalDateTime kFmtMoment{2024, 2, 27, 14, 5, 9, 0};

TEST(DateTimeFormatting, PictureLettersForAFixedMoment) {
  struct Case {
    int32_t Language;
    StringView Picture;
    std::string Expected;
  } cases[] = {
      {kFmtUsEnglish, u"d dd", "27 27"},
      {kFmtUsEnglish, u"M MM MMM MMMM", "2 02 Feb February"},
      {kFmtUsEnglish, u"ddd dddd", "Tue Tuesday"},
      {kFmtUsEnglish, u"y yy yyyy", "24 24 2024"},
      {kFmtUsEnglish, u"h hh H HH m mm s ss", "2 02 14 14 5 05 9 09"},
      {kFmtUsEnglish, u"t tt", "P PM"},
      {kFmtUsEnglish, u"MMMM dd, yyyy", "February 27, 2024"},
      {kFmtUsEnglish, u"M/dd/yy", "2/27/24"},
      {kFmtUsEnglish, u"MMM. dd, yy", "Feb. 27, 24"},
      {kFmtUsEnglish, u"dddd, MMMM dd, yyyy, hh:mm tt", "Tuesday, February 27, 2024, 02:05 PM"},
      {kFmtUsEnglish, u"h:mm:ss tt", "2:05:09 PM"},
      {kFmtUsEnglish, u"'dd' dd ''", "dd 27 '"},  // a doubled quote alone is a quote too
      {kFmtUsEnglish, u"'it''s' d", "it's 27"},
      {kFmtUsEnglish, u"'unterminated d", "unterminated d"},
      {kFmtUsEnglish, u"", ""},
      {kFmtFrench, u"'le' dddd d MMMM yyyy", "le mardi 27 f\u00e9vrier 2024"},
      {kFmtFrench, u"MMMM yyyy", "f\u00e9vrier 2024"},
      {kFmtFrench, u"hh 'h' mm", "02 h 05"},
      {kFmtGerman, u"dddd, dd MMMM yyyy, HH:mm", "Dienstag, 27 Februar 2024, 14:05"},
      {kFmtGerman, u"dd MMM. yy", "27 Feb. 24"},  // no doubled period after an abbreviation
      {kPolish, u"d MMMM yyyy", "27 lutego 2024"},  // month as it reads next to a day
      {kPolish, u"MMMM yy", "luty 24"},             // month standing alone
      {0x040A, u"dddd d MMMM", "martes 27 febrero"},   // es-ES-ts: a suffix the locale data lacks
      {0x081A, u"dddd d MMMM", "utorak 27 februar"},   // sr-SP-Latn: Latin script, not Cyrillic
      // ar-SA: the Gregorian month name, not the month of the language's default calendar.
      {0x0401, u"MMMM", "\xD9\x81\xD8\xA8\xD8\xB1\xD8\xA7\xD9\x8A\xD8\xB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Picture));
    EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(c.Picture, c.Language, kFmtMoment)), c.Expected);
  }
}

TEST(DateTimeFormatting, LocaleDatesAndTime) {
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"ddddd", kFmtUsEnglish, kFmtMoment)), "2/27/2024");
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"dddddd", kFmtUsEnglish, kFmtMoment)), "Tuesday, February 27, 2024");
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"ddddd", kFmtGerman, kFmtMoment)), "27.02.2024");
  const std::string time = Utf16ToUtf8(FormatDateTimeForLanguage(u"ttttt", kFmtUsEnglish, kFmtMoment));
  EXPECT_EQ(time.substr(0, 7), "2:05:09");
  EXPECT_EQ(time.substr(time.size() - 2), "PM");
  // A language without a culture name renders with the US English names.
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"dddd MMMM", 0x7F7F, kFmtMoment)), "Tuesday February");
}

TEST(DateTimeFormatting, MidnightAndNoonOnTheTwelveHourClock) {
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"h tt", kFmtUsEnglish, {2024, 1, 1, 0, 0, 0, 0})), "12 AM");
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"h tt", kFmtUsEnglish, {2024, 1, 1, 12, 0, 0, 0})), "12 PM");
}

TEST(DateTimeFormatting, DayOfWeek) {
  EXPECT_EQ(DayOfWeek(2024, 2, 27), 2);  // Tuesday
  EXPECT_EQ(DayOfWeek(1899, 12, 30), 6);  // Saturday
  EXPECT_EQ(DayOfWeek(2000, 2, 29), 2);
  EXPECT_EQ(DayOfWeek(1600, 1, 1), 6);
}

TEST(DateTimeFormatting, SerialDatesRoundTrip) {
  struct Case {
    double Serial;
    TLocalDateTime When;
  } cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0, 0}},
      {2.5, {1900, 1, 1, 12, 0, 0, 0}},
      {45349.25, {2024, 2, 27, 6, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},  // the fraction still counts forward
      {-700.0, {1898, 1, 29, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Serial);
    EXPECT_EQ(DateTimeFromSerial(c.Serial), c.When);
    EXPECT_DOUBLE_EQ(SerialFromDateTime(c.When), c.Serial);
  }
  // 23:59:59.9996 rounds to the next day rather than to hour 24.
  EXPECT_EQ(DateTimeFromSerial(1.0 - 0.0004 / 86400.0), (TLocalDateTime{1899, 12, 31, 0, 0, 0, 0}));
  // Just before midnight of a day before the epoch rounds forward to the next day too.
  EXPECT_EQ(DateTimeFromSerial(-1.0 - (1.0 - 0.0004 / 86400.0)), (TLocalDateTime{1899, 12, 30, 0, 0, 0, 0}));
}

TEST(DateTimeFormatting, SerialDatesDecodeCalendarAndWeekday) {
  struct Case {
    double serial;
    int year, month, day, dayOfWeek, hour, minute, second;
  } cases[] = {
      {0.0, 1899, 12, 30, 6, 0, 0, 0},
      {2.75, 1900, 1, 1, 1, 18, 0, 0},
      {39483.5, 2008, 2, 5, 2, 12, 0, 0},
      {-1.25, 1899, 12, 29, 5, 6, 0, 0},  // the fraction counts forward also before the epoch
      {-693593.0, 1, 1, 1, 1, 0, 0, 0},
      {2958465.0, 9999, 12, 31, 5, 0, 0, 0},
      {60.0, 1900, 2, 28, 3, 0, 0, 0},
      {61.0, 1900, 3, 1, 4, 0, 0, 0},
      {39483.99999999999, 2008, 2, 6, 3, 0, 0, 0},  // rounds to the start of the next day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    const std::optional<TLocalDateTime> p = DateTimeFromSerial(c.serial);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, (TLocalDateTime{c.year, c.month, c.day, c.hour, c.minute, c.second, 0}));
    EXPECT_EQ(DayOfWeek(p->Year, p->Month, p->Day), c.dayOfWeek);
  }
  EXPECT_DOUBLE_EQ(SerialFromDateTime({2008, 2, 5, 12, 0, 0, 0}), 39483.5);
  EXPECT_DOUBLE_EQ(SerialFromDateTime({1899, 12, 29, 6, 0, 0, 0}), -1.25);
}

TEST(DateTimeFormatting, SerialsThatAreNoDate) {
  // Not numbers, and values outside the years 1 to 9999 (also by rounding past the last day).
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     1e300, -1e300, 2958466.0, -693594.0, 2958465.9999999995}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DateTimeFromSerial(bad).has_value());
  }
}

TEST(DateTimeFormatting, PictureLettersForBritishEnglish) {
  const TLocalDateTime afternoon{2008, 2, 5, 14, 7, 9, 0};  // a Tuesday
  const TLocalDateTime night{2017, 11, 25, 0, 30, 5, 0};    // a Saturday
  const TLocalDateTime noon{5, 1, 1, 12, 0, 0, 0};
  struct Case {
    const TLocalDateTime& when;
    int32_t language;
    const char *picture, *text;
  } cases[] = {
      {afternoon, kBritish, "dd/MM/yyyy", "05/02/2008"},
      {afternoon, kBritish, "d M yy y", "5 2 08 8"},
      {afternoon, kBritish, "dddd, MMMM d, yyyy", "Tuesday, February 5, 2008"},
      {afternoon, kBritish, "ddd MMM yyy", "Tue Feb 2008"},
      {afternoon, kBritish, "h:mm tt", "2:07 pm"},  // British English markers are lower case
      {afternoon, kBritish, "hh:mm:ss t", "02:07:09 p"},
      {afternoon, kBritish, "HH:mm H", "14:07 14"},
      {afternoon, kBritish, "h am/pm, h AM/PM", "2 pm, 2 PM"},
      {afternoon, kBritish, "'le' d MMMM", "le 5 February"},
      {afternoon, kBritish, "'it''s' yyyy''", "it's 2008'"},
      {afternoon, kBritish, "yyyy 'unclosed d", "2008 unclosed d"},
      {afternoon, kBritish, "hh 'h' mm", "02 h 07"},
      {afternoon, kBritish, "ddddd", "05/02/2008"},
      {afternoon, kFmtUsEnglish, "ddddd", "2/5/2008"},
      {afternoon, kFmtUsEnglish, "dddddd", "Tuesday, February 5, 2008"},
      {afternoon, kBritish, "ttttt", "14:07:09"},
      {afternoon, kBritish, "", ""},
      {afternoon, kBritish, "[x] #1,", "[x] #1,"},
      {night, kBritish, "dddd d MMMM, h:mm:ss tt", "Saturday 25 November, 12:30:05 am"},
      {night, kBritish, "MM M", "11 11"},
      {noon, kBritish, "yyyy yy y h tt", "0005 05 5 12 pm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(platform::Utf8ToUtf16(c.picture), c.language, c.when)), c.text);
  }
}

TEST(DateTimeFormatting, NamesTheCallerSupplies) {
  platform::TDateNames names = platform::DateNamesForCulture("en-US");
  names.Months.fill(u"month");
  names.StandaloneMonths.fill(u"month");
  names.ShortMonths.fill(u"m");
  names.Am = u"vm";
  names.Pm = u"nm";
  // A language format that names itself again must not recurse.
  names.ShortDatePicture = u"ddddd|MMM";
  EXPECT_EQ(Utf16ToUtf8(FormatDateTime(u"MMMM MMM tt AM/PM ddddd", names, {2008, 2, 5, 14, 7, 9, 0})),
            "month m nm NM Tuesday|m");
}

// Field codes hold the language's own pictures written out, so other readers understand
// them; the marker inside them is spelled out, quoted text stays as written.
TEST(DateTimeFormatting, LanguagePicturesExpandForFieldCodes) {
  platform::TDateNames names = platform::DateNamesForCulture("en-US");
  names.ShortDatePicture = u"M/d/yyyy";
  names.LongDatePicture = u"dddd, MMMM d, yyyy";
  names.TimePicture = u"h:mm tt";
  const struct {
    const char16_t* Picture;
    const char* Expanded;
  } cases[] = {
      {u"ddddd", "M/d/yyyy"},
      {u"dddddd HH", "dddd, MMMM d, yyyy HH"},
      {u"ttttt", "h:mm AM/PM"},
      {u"'ddddd' dd", "'ddddd' dd"},
      {u"dddd", "dddd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Picture));
    EXPECT_EQ(Utf16ToUtf8(ExpandDateFormatTokens(c.Picture, names)), c.Expanded);
  }
}

}  // namespace
}  // namespace qlx
