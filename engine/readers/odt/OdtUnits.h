// The value forms of OpenDocument attributes as the ODT reader reads them: measures with
// their units (the lengths ODF defines, and percentages) in twips, colours as "#RRGGBB",
// the one-character number formats and ISO 8601 date-times. Pure conversions, no document.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace qlx {

enum class TOdtUnit : uint8_t { None, Point, Inch, Centimetre, Millimetre, Pica, Pixel, Percent };

struct TOdtMeasure {
  double Number = 0;
  TOdtUnit Unit = TOdtUnit::None;
};

// The leading number (digits, '-' and '.'; 0 when it does not read) and the unit after it;
// any unit other than pt, in, cm, mm, pc, px and % counts as none.
TOdtMeasure OdtMeasure(StringView text);
// Lengths in twips (a pica is 12 points, a pixel 1/96 inch, as ODF takes them from CSS); a
// number without a unit (or a percentage) as the rounded number itself. Saturates instead of
// overflowing on absurd values.
int32_t OdtMeasureToTwips(StringView text);
// "#RRGGBB" as a colour with red in the low byte; kColorAuto (not set) for anything that is
// not a hexadecimal number of at most eight digits, such as "transparent".
int32_t OdtColor(StringView text);
// "a" 1, "A" 2, "i" 3, "I" 4, anything else 0 (decimal).
int32_t OdtNumFormat(StringView text);
// Days since 30 December 1899 of "YYYY-MM-DD[THH:MM[:SS[.fff]]]"; nullopt when malformed.
std::optional<double> OdtDateTime(StringView text);
// Whole minutes (rounded) of an ISO 8601 duration "PnYnMnDTnHnMnS" as meta:editing-duration
// holds it ("P1DT2H30M15.5S"); years and months count as 365 and 30 days. nullopt when
// malformed or negative; saturates at the largest 32-bit count.
std::optional<int32_t> OdtDurationMinutes(StringView text);

// Halves to the even neighbour, as the reader rounds real numbers; saturating at 32 bits.
int32_t OdtRoundEven(double value);
// n * num / den rounded to nearest with halves away from zero; saturating at 32 bits.
int32_t OdtRatio(int64_t n, int64_t num, int64_t den);

}  // namespace qlx
