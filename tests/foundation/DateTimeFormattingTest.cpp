#include "foundation/DateTimeFormatting.h"

#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <limits>

namespace qlx {
namespace {

using platform::Utf16ToUtf8;

constexpr int32_t kUsEnglish = 0x0409;
constexpr int32_t kFrench = 0x040C;
constexpr int32_t kGerman = 0x0407;
constexpr int32_t kPolish = 0x0415;

// Tuesday 27 February 2024, 14:05:09.
const TLocalDateTime kMoment{2024, 2, 27, 14, 5, 9, 0};

TEST(DateTimeFormatting, PictureLettersForAFixedMoment) {
  struct Case {
    int32_t Language;
    StringView Picture;
    std::string Expected;
  } cases[] = {
      {kUsEnglish, u"d dd", "27 27"},
      {kUsEnglish, u"M MM MMM MMMM", "2 02 Feb February"},
      {kUsEnglish, u"ddd dddd", "Tue Tuesday"},
      {kUsEnglish, u"y yy yyyy", "24 24 2024"},
      {kUsEnglish, u"h hh H HH m mm s ss", "2 02 14 14 5 05 9 09"},
      {kUsEnglish, u"t tt", "P PM"},
      {kUsEnglish, u"MMMM dd, yyyy", "February 27, 2024"},
      {kUsEnglish, u"M/dd/yy", "2/27/24"},
      {kUsEnglish, u"MMM. dd, yy", "Feb. 27, 24"},
      {kUsEnglish, u"dddd, MMMM dd, yyyy, hh:mm tt", "Tuesday, February 27, 2024, 02:05 PM"},
      {kUsEnglish, u"h:mm:ss tt", "2:05:09 PM"},
      {kUsEnglish, u"'dd' dd ''", "dd 27 "},
      {kUsEnglish, u"'it''s' d", "it's 27"},
      {kUsEnglish, u"'unterminated d", "unterminated d"},
      {kUsEnglish, u"", ""},
      {kFrench, u"'le' dddd d MMMM yyyy", "le mardi 27 f\u00e9vrier 2024"},
      {kFrench, u"MMMM yyyy", "f\u00e9vrier 2024"},
      {kFrench, u"hh 'h' mm", "02 h 05"},
      {kGerman, u"dddd, dd MMMM yyyy, HH:mm", "Dienstag, 27 Februar 2024, 14:05"},
      {kGerman, u"dd MMM. yy", "27 Feb. 24"},  // no doubled period after an abbreviation
      {kPolish, u"d MMMM yyyy", "27 lutego 2024"},  // month as it reads next to a day
      {kPolish, u"MMMM yy", "luty 24"},             // month standing alone
      {0x040A, u"dddd d MMMM", "martes 27 febrero"},   // es-ES-ts: a suffix the locale data lacks
      {0x081A, u"dddd d MMMM", "utorak 27 februar"},   // sr-SP-Latn: Latin script, not Cyrillic
      // ar-SA: the Gregorian month name, not the month of the language's default calendar.
      {0x0401, u"MMMM", "\xD9\x81\xD8\xA8\xD8\xB1\xD8\xA7\xD9\x8A\xD8\xB1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.Picture));
    EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(c.Picture, c.Language, kMoment)), c.Expected);
  }
}

TEST(DateTimeFormatting, LocaleDatesAndTime) {
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"ddddd", kUsEnglish, kMoment)), "2/27/2024");
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"dddddd", kUsEnglish, kMoment)), "Tuesday, February 27, 2024");
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"ddddd", kGerman, kMoment)), "27.02.2024");
  const std::string time = Utf16ToUtf8(FormatDateTimeForLanguage(u"ttttt", kUsEnglish, kMoment));
  EXPECT_EQ(time.substr(0, 7), "2:05:09");
  EXPECT_EQ(time.substr(time.size() - 2), "PM");
  // A language without a culture name renders with the US English names.
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"dddd MMMM", 0x7F7F, kMoment)), "Tuesday February");
}

TEST(DateTimeFormatting, MidnightAndNoonOnTheTwelveHourClock) {
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"h tt", kUsEnglish, {2024, 1, 1, 0, 0, 0, 0})), "12 AM");
  EXPECT_EQ(Utf16ToUtf8(FormatDateTimeForLanguage(u"h tt", kUsEnglish, {2024, 1, 1, 12, 0, 0, 0})), "12 PM");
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
  // Values outside the calendar the program handles give the epoch, never a crash.
  EXPECT_EQ(DateTimeFromSerial(1e300), TLocalDateTime{});
  EXPECT_EQ(DateTimeFromSerial(std::numeric_limits<double>::quiet_NaN()), TLocalDateTime{});
}

}  // namespace
}  // namespace qlx
