/*
 * Checks the conversion between serial day numbers and calendar fields, and the rendering of date
 * pictures from those fields. Expected results sit in tables. The serial tests decode each number
 * directly, while the picture tests build their moments through At, so a broken conversion shows
 * up in the rendering tests too. The last test swaps the locale that rendering consults, which is
 * state that outlives the test, and puts the default back before it ends.
 */
#include "foundation/DatePictures.h"
#include "platform/Unicode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qlx {
namespace {

std::string U8(StringView text) { return platform::Utf16ToUtf8(text); }

// Goes through the serial number and back so that the decoder fills in DayOfWeek, which pictures
// such as dddd need. The check is EXPECT because ASSERT returns without a value and does not
// compile in a function that returns one.
TDateTimeParts At(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  TDateTimeParts parts;
  EXPECT_TRUE(DecodeSerialDateTime(EncodeSerialDateTime(year, month, day, hour, minute, second), parts));
  return parts;
}

TEST(SerialDateTime, DecodesCalendarAndWeekday) {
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
      {39483.99999999999, 2008, 2, 5, 2, 23, 59, 59},  // rounding never reaches the next day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    TDateTimeParts p;
    ASSERT_TRUE(DecodeSerialDateTime(c.serial, p));
    EXPECT_EQ(p.Year, c.year);
    EXPECT_EQ(p.Month, c.month);
    EXPECT_EQ(p.Day, c.day);
    EXPECT_EQ(p.DayOfWeek, c.dayOfWeek);
    EXPECT_EQ(p.Hour, c.hour);
    EXPECT_EQ(p.Minute, c.minute);
    EXPECT_EQ(p.Second, c.second);
  }
  // Encoding has to count the fraction forward as well: 6:00 on the day before the epoch is -1.25,
  // not -0.75.
  EXPECT_DOUBLE_EQ(EncodeSerialDateTime(2008, 2, 5, 12, 0, 0), 39483.5);
  EXPECT_DOUBLE_EQ(EncodeSerialDateTime(1899, 12, 29, 6, 0, 0), -1.25);
}

TEST(SerialDateTime, RefusesValuesThatAreNoDate) {
  TDateTimeParts p;
  // The last two are the nearest whole days outside the range: 2958465 is 31 December 9999 and
  // -693593 is 1 January of year 1, both accepted in the test above.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     1e300, -1e300, 2958466.0, -693594.0}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DecodeSerialDateTime(bad, p));
  }
}

TEST(DatePictures, RendersPatternLetters) {
  const TDateTimeParts afternoon = At(2008, 2, 5, 14, 7, 9);  // a Tuesday
  const TDateTimeParts night = At(2017, 11, 25, 0, 30, 5);    // a Saturday
  const TDateTimeParts noon = At(5, 1, 1, 12, 0, 0);
  struct Case {
    // A reference, so the three moments above must outlive the table.
    const TDateTimeParts& when;
    uint16_t language;
    const char *picture, *text;
  } cases[] = {
      {afternoon, 0x0809, "dd/MM/yyyy", "05/02/2008"},
      {afternoon, 0x0809, "d M yy y", "5 2 08 8"},
      {afternoon, 0x0809, "dddd, MMMM d, yyyy", "Tuesday, February 5, 2008"},
      {afternoon, 0x0809, "ddd MMM yyy", "Tue Feb 2008"},
      {afternoon, 0x0809, "h:mm tt", "2:07 PM"},
      {afternoon, 0x0809, "hh:mm:ss t", "02:07:09 P"},
      {afternoon, 0x0809, "HH:mm H", "14:07 14"},
      {afternoon, 0x0809, "h am/pm, h AM/PM", "2 pm, 2 PM"},
      {afternoon, 0x0809, "'le' d MMMM", "le 5 February"},
      {afternoon, 0x0809, "'it''s' yyyy''", "it's 2008'"},
      {afternoon, 0x0809, "yyyy 'unclosed d", "2008 unclosed d"},
      {afternoon, 0x0809, "hh 'h' mm", "02 h 07"},
      {afternoon, 0x0809, "ddddd", "05/02/2008"},
      {afternoon, 0x0409, "ddddd", "2/5/2008"},
      {afternoon, 0x0409, "dddddd", "Tuesday, February 5, 2008"},
      {afternoon, 0x0409, "ttttt", "2:07:09 PM"},
      {afternoon, 0x0809, "ttttt", "14:07:09"},
      {afternoon, 0x0809, "", ""},
      {afternoon, 0x0809, "[x] #1,", "[x] #1,"},
      {night, 0x0809, "dddd d MMMM, h:mm:ss tt", "Saturday 25 November, 12:30:05 AM"},
      {night, 0x0809, "MM M", "11 11"},
      {noon, 0x0809, "yyyy yy y h tt", "0005 05 5 12 PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    EXPECT_EQ(U8(RenderDatePicture(platform::Utf8ToUtf16(c.picture), c.language, c.when)), c.text);
  }
}

TEST(DatePictures, UsesTheInstalledLocale) {
  class TTestLocale : public TDateLocale {
   public:
    String MonthName(uint16_t, int32_t, bool abbreviated) const override { return abbreviated ? u"m" : u"month"; }
    String TimeMarker(uint16_t, bool pm) const override { return pm ? u"nm" : u"vm"; }
    // A language format that names itself again must not recurse.
    String ShortDatePicture(uint16_t) const override { return u"ddddd|MMM"; }
  };
  SetDateLocale(std::make_unique<TTestLocale>());
  const TDateTimeParts when = At(2008, 2, 5, 14, 7, 9);
  // The short date picture expands to ddddd|MMM. Its inner ddddd comes out as the plain day name
  // instead of being expanded again, which gives Tuesday|m. AM/PM in capitals turns the marker nm
  // into NM.
  EXPECT_EQ(U8(RenderDatePicture(u"MMMM MMM tt AM/PM ddddd", 0x0413, when)), "month m nm NM Tuesday|m");
  // Without this reset the test locale would stay installed for tests that run later in the same
  // process.
  SetDateLocale(nullptr);
  EXPECT_EQ(U8(RenderDatePicture(u"MMMM", 0x0413, when)), "February");
}

}  // namespace
}  // namespace qlx
