/*
 * Checks conversion between twips and hundredths of a display unit, the choice of unit from a
 * stored setting or the locale, and the text shown for a measurement. The functions take a unit
 * explicitly or, in their short forms, use the program-wide current unit. That shared unit is why
 * the last test saves it and puts it back.
 */
#include "foundation/units/MeasurementUnits.h"

#include "platform/Locale.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using enum TMeasurementUnit;

// One inch is 1440 twips, a point 20 and a pica 240, and a centimetre is taken as 567. So 1000
// twips are 100000 / 567 = 176.37 hundredths of a centimetre, which gives 176.
TEST(MeasurementUnits, ConversionRowsRoundToNearestBothWays) {
  struct Case {
    TMeasurementUnit unit;
    int32_t twips, hundredths;  // twips → hundredths
  } toUnit[] = {
      {Centimeters, 567, 100},  {Centimeters, -567, -100}, {Centimeters, 1000, 176},
      {Inches, 1440, 100},      {Inches, 36, 3},           // 2.5 rounds away from zero
      {Inches, -36, -3},        {Points, 250, 1250},       {Points, -1, -5},
      {Picas, 240, 100},        {Picas, 120, 50},          {Millimeters, 567, 1000},
  };
  for (const Case& c : toUnit) {
    SCOPED_TRACE(testing::Message() << c.twips << " twips in unit " << int(c.unit));
    EXPECT_EQ(TwipsToUnitHundredths(c.twips, c.unit), c.hundredths);
  }
  // The fields keep their order, so here the last number is the input and the middle one the
  // expected result. In points, 1252 hundredths are 250.4 twips and give 250, while 1253 are 250.6
  // and give 251.
  Case toTwips[] = {
      {Centimeters, 567, 100},  {Centimeters, -567, -100}, {Inches, 1440, 100}, {Points, 250, 1252},
      {Points, 251, 1253},      {Points, -251, -1253},     {Points, 250, 1250}, {Picas, 240, 100},
      {Millimeters, 567, 1000},
  };
  for (const Case& c : toTwips) {
    SCOPED_TRACE(testing::Message() << c.hundredths << " hundredths in unit " << int(c.unit));
    EXPECT_EQ(UnitHundredthsToTwips(c.hundredths, c.unit), c.twips);
  }
}

TEST(MeasurementUnits, SettingValuesAndTheLocaleDefault) {
  // Taken from the running system, so the test holds under metric and other locales alike.
  const TMeasurementUnit localeUnit = platform::IsMetricSystem() ? Centimeters : Inches;
  EXPECT_EQ(DefaultMeasurementUnit(), localeUnit);
  EXPECT_EQ(MeasurementUnitFromSetting(-1), localeUnit);
  EXPECT_EQ(MeasurementUnitFromSetting(0), Centimeters);
  EXPECT_EQ(MeasurementUnitFromSetting(3), Picas);
  EXPECT_EQ(MeasurementUnitFromSetting(4), Millimeters);
  // A setting past the last unit is read as the last one, whereas -1 above falls back to the
  // locale.
  EXPECT_EQ(MeasurementUnitFromSetting(9), Millimeters);
}

// Trailing zeros and an unneeded separator are dropped, points are shown whole with halves going
// to the even number, and one twip in millimetres, about 0.018, shows as 0. The literal with the
// non-ASCII separator is split because the digits 76 would otherwise be read as part of the hex
// escape.
TEST(MeasurementUnits, FormatsWithSuffixAndLocaleSeparator) {
  struct Case {
    TMeasurementUnit unit;
    int32_t twips;
    char16_t separator;
    std::string expected;
  } cases[] = {
      {Inches, 1440, u'.', "1\""},
      {Inches, 1080, u'.', "0.75\""},
      {Centimeters, 1000, u'.', "1.76 cm"},
      {Centimeters, 1000, u',', "1,76 cm"},
      {Centimeters, 1000, u'\u066B', "1\xD9\xAB" "76 cm"},  // a separator beyond ASCII
      {Centimeters, 0, u'.', "0 cm"},
      {Centimeters, -567, u'.', "-1 cm"},
      {Picas, 120, u'.', "0.5 pi"},
      {Points, 250, u'.', "12 pt"},   // 12.5 to even
      {Points, 270, u'.', "14 pt"},   // 13.5 to even
      {Points, 266, u'.', "13 pt"},   // 13.3
      {Points, -250, u'.', "-12 pt"},
      {Points, -270, u'.', "-14 pt"},
      {Millimeters, 567, u'.', "10 mm"},
      {Millimeters, 1, u'.', "0 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(FormatMeasurement(c.twips, c.unit, c.separator), c.expected);
  }
}

TEST(MeasurementUnits, CurrentUnitDrivesTheShortForms) {
  const TMeasurementUnit saved = CurrentMeasurementUnit();
  const std::pair<TMeasurementUnit, std::string> suffixes[] = {
      {Centimeters, " cm"}, {Inches, "\""}, {Points, " pt"}, {Picas, " pi"}, {Millimeters, " mm"}};
  for (const auto& [unit, suffix] : suffixes) {
    SCOPED_TRACE(suffix);
    SetCurrentMeasurementUnit(unit);
    EXPECT_EQ(GetUnitSuffix(), suffix);
    EXPECT_EQ(TwipsToUnitHundredths(1440), TwipsToUnitHundredths(1440, unit));
    EXPECT_EQ(UnitHundredthsToTwips(250), UnitHundredthsToTwips(250, unit));
  }
  SetCurrentMeasurementUnit(Points);
  // Only the number is compared: 1440 twips / 20 = 72 points.
  EXPECT_EQ(FormatMeasurement(1440).substr(0, 2), "72");
  SetCurrentMeasurementUnit(saved);
}

}  // namespace
}  // namespace qlx
