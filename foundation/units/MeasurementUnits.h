// The user's measurement unit and the conversions between twips (1/1440 inch, the unit of
// every stored length) and hundredths of that unit, plus the text form of a length with its
// suffix. The current unit is the options' own; before they are loaded it follows the locale.
#pragma once

#include <cstdint>
#include <string>

namespace qlx {

// The values of the "Measurements" setting.
enum class TMeasurementUnit : uint8_t { Centimeters = 0, Inches = 1, Points = 2, Picas = 3, Millimeters = 4 };

// Centimetres when the user's locale measures metrically, else inches: what a missing or
// negative "Measurements" value stands for.
TMeasurementUnit DefaultMeasurementUnit();
// The stored setting to a unit: -1 (never chosen) gives the locale's default; values above 4
// cannot be stored, and are read as millimetres like any unit the conversions do not know.
TMeasurementUnit MeasurementUnitFromSetting(int32_t value);

// The options' "Measurements" once they are loaded, else the unit last set (the locale's
// default at first). Setting it while the options are followed changes the option.
TMeasurementUnit CurrentMeasurementUnit();
void SetCurrentMeasurementUnit(TMeasurementUnit unit);
// The options holder switches this on when its values are loaded.
void FollowMeasurementOption(bool follow);

// Rows of the conversion table; MulDiv rounding (to nearest, halves away from zero).
int32_t TwipsToHundredthCm(int32_t n);
int32_t HundredthCmToTwips(int32_t n);
int32_t TwipsToHundredthInch(int32_t n);
int32_t HundredthInchToTwips(int32_t n);
int32_t TwipsToHundredthPt(int32_t n);
int32_t HundredthPtToTwips(int32_t n);
int32_t TwipsToHundredthPica(int32_t n);
int32_t HundredthPicaToTwips(int32_t n);
int32_t TwipsToHundredthMm(int32_t n);
int32_t HundredthMmToTwips(int32_t n);

// The row of a given unit, and of the current one.
int32_t TwipsToUnitHundredths(int32_t twips, TMeasurementUnit unit);
int32_t UnitHundredthsToTwips(int32_t hundredths, TMeasurementUnit unit);
int32_t TwipsToUnitHundredths(int32_t twips);
int32_t UnitHundredthsToTwips(int32_t hundredths);

// " cm", "\"", " pt", " pi" or " mm" (UTF-8).
std::string GetUnitSuffix(TMeasurementUnit unit);
std::string GetUnitSuffix();

// A length as the user reads it (UTF-8): centimetres, inches and picas in the shortest
// decimal form with the locale's decimal separator, points and millimetres as whole numbers
// (halves to even); then the suffix. 1000 twips in centimetres: "1.76 cm".
std::string FormatMeasurement(int32_t twips, TMeasurementUnit unit, char16_t decimalSeparator);
std::string FormatMeasurement(int32_t twips);

}  // namespace qlx
