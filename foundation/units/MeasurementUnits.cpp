#include "foundation/units/MeasurementUnits.h"

#include "foundation/units/IntMath.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <charconv>
#include <optional>

namespace qlx {

namespace {

// Unset until the options holder applies the user's choice; read as the locale's default.
std::optional<TMeasurementUnit> gCurrentUnit;
// Once the options are loaded the unit is theirs, read at every use, so that a change in the
// options dialog reaches every length shown afterwards.
bool gFollowOptions = false;

// Hundredths to whole units, halves to even; exact in integers.
int64_t RoundHundredthsHalfEven(int64_t hundredths) {
  int64_t quotient = hundredths / 100;
  int64_t remainder = hundredths % 100;
  if (remainder < 0) {  // floor division, so the remainder lies in 0..99
    quotient -= 1;
    remainder += 100;
  }
  if (remainder > 50 || (remainder == 50 && quotient % 2 != 0)) quotient += 1;
  return quotient;
}

// The general form with up to 15 significant digits and no trailing zeros, with the given
// separator in place of the point. to_chars ignores the C locale, which the toolkit sets from
// the environment, so the separator is always the one asked for.
std::string ShortestDecimal(double value, char16_t decimalSeparator) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  const std::string separator = platform::Utf16ToUtf8(StringView(&decimalSeparator, 1));
  std::string text;
  for (const char* p = buffer; p != result.ptr; ++p) {
    if (*p == '.') text += separator;
    else text += *p;
  }
  return text;
}

}  // namespace

TMeasurementUnit DefaultMeasurementUnit() {
  return platform::IsMetricSystem() ? TMeasurementUnit::Centimeters : TMeasurementUnit::Inches;
}

TMeasurementUnit MeasurementUnitFromSetting(int32_t value) {
  if (value < 0) return DefaultMeasurementUnit();
  if (value > 4) return TMeasurementUnit::Millimeters;
  return static_cast<TMeasurementUnit>(value);
}

TMeasurementUnit CurrentMeasurementUnit() {
  if (gFollowOptions) return MeasurementUnitFromSetting(GeneralOptions().Measurements);
  return gCurrentUnit.value_or(DefaultMeasurementUnit());
}

void SetCurrentMeasurementUnit(TMeasurementUnit unit) {
  if (gFollowOptions) GeneralOptions().Measurements = static_cast<uint8_t>(unit);
  gCurrentUnit = unit;
}

void FollowMeasurementOption(bool follow) { gFollowOptions = follow; }

int32_t TwipsToHundredthCm(int32_t n) { return MulDiv(n, 127, 720); }
int32_t HundredthCmToTwips(int32_t n) { return MulDiv(n, 720, 127); }
int32_t TwipsToHundredthInch(int32_t n) { return MulDiv(n, 5, 72); }
int32_t HundredthInchToTwips(int32_t n) { return MulDiv(n, 72, 5); }
int32_t TwipsToHundredthPt(int32_t n) { return SaturateToInt32(int64_t{n} * 5); }
int32_t HundredthPtToTwips(int32_t n) { return MulDiv(n, 1, 5); }
int32_t TwipsToHundredthPica(int32_t n) { return MulDiv(n, 5, 12); }
int32_t HundredthPicaToTwips(int32_t n) { return MulDiv(n, 12, 5); }
int32_t TwipsToHundredthMm(int32_t n) { return MulDiv(n, 127, 72); }
int32_t HundredthMmToTwips(int32_t n) { return MulDiv(n, 72, 127); }

int32_t TwipsToUnitHundredths(int32_t twips, TMeasurementUnit unit) {
  switch (unit) {
    case TMeasurementUnit::Centimeters: return TwipsToHundredthCm(twips);
    case TMeasurementUnit::Inches: return TwipsToHundredthInch(twips);
    case TMeasurementUnit::Points: return TwipsToHundredthPt(twips);
    case TMeasurementUnit::Picas: return TwipsToHundredthPica(twips);
    case TMeasurementUnit::Millimeters: break;
  }
  return TwipsToHundredthMm(twips);
}

int32_t UnitHundredthsToTwips(int32_t hundredths, TMeasurementUnit unit) {
  switch (unit) {
    case TMeasurementUnit::Centimeters: return HundredthCmToTwips(hundredths);
    case TMeasurementUnit::Inches: return HundredthInchToTwips(hundredths);
    case TMeasurementUnit::Points: return HundredthPtToTwips(hundredths);
    case TMeasurementUnit::Picas: return HundredthPicaToTwips(hundredths);
    case TMeasurementUnit::Millimeters: break;
  }
  return HundredthMmToTwips(hundredths);
}

int32_t TwipsToUnitHundredths(int32_t twips) { return TwipsToUnitHundredths(twips, CurrentMeasurementUnit()); }

int32_t UnitHundredthsToTwips(int32_t hundredths) {
  return UnitHundredthsToTwips(hundredths, CurrentMeasurementUnit());
}

std::string GetUnitSuffix(TMeasurementUnit unit) {
  switch (unit) {
    case TMeasurementUnit::Centimeters: return " cm";
    case TMeasurementUnit::Inches: return "\"";
    case TMeasurementUnit::Points: return " pt";
    case TMeasurementUnit::Picas: return " pi";
    case TMeasurementUnit::Millimeters: break;
  }
  return " mm";
}

std::string GetUnitSuffix() { return GetUnitSuffix(CurrentMeasurementUnit()); }

std::string FormatMeasurement(int32_t twips, TMeasurementUnit unit, char16_t decimalSeparator) {
  const int32_t hundredths = TwipsToUnitHundredths(twips, unit);
  std::string text;
  if (unit == TMeasurementUnit::Points || unit == TMeasurementUnit::Millimeters)
    text = std::to_string(RoundHundredthsHalfEven(hundredths));
  else
    text = ShortestDecimal(hundredths / 100.0, decimalSeparator);
  return text + GetUnitSuffix(unit);
}

std::string FormatMeasurement(int32_t twips) {
  return FormatMeasurement(twips, CurrentMeasurementUnit(), platform::DecimalSeparator());
}

}  // namespace qlx
