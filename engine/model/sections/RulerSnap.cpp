#include "engine/model/sections/RulerSnap.h"

#include "engine/model/document/ModelConstants.h"
#include "foundation/units/IntMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlx {

namespace {

constexpr int64_t kMarkCatchTwips = 96;

// Twips in one hundredth of each unit.
double TwipsPerHundredth(TMeasurementUnit unit) {
  switch (unit) {
    case TMeasurementUnit::Centimeters: return 1440.0 / 254.0;
    case TMeasurementUnit::Inches: return 14.4;
    case TMeasurementUnit::Points: return 0.2;
    case TMeasurementUnit::Picas: return 2.4;
    case TMeasurementUnit::Millimeters: break;
  }
  return 1440.0 / 2540.0;
}

// The grid point nearest to x. The grid step is counted in hundredths of the unit, as the
// ruler shows them, and the point is then placed exactly in twips, so 1/16 inch is 90 twips
// and not a rounded hundredth.
int32_t SnapToGrid(int32_t x, TMeasurementUnit unit) {
  const double grid = RulerGridHundredths(unit);
  const double steps = std::round(TwipsToUnitHundredths(x, unit) / grid);
  return SaturateToInt32(std::llround(steps * grid * TwipsPerHundredth(unit)));
}

int64_t Distance(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b); }

}  // namespace

double RulerGridHundredths(TMeasurementUnit unit) {
  switch (unit) {
    case TMeasurementUnit::Centimeters: return 12.5;
    case TMeasurementUnit::Inches: return 6.25;
    case TMeasurementUnit::Points: return 300.0;
    case TMeasurementUnit::Picas: return 50.0;
    case TMeasurementUnit::Millimeters: break;
  }
  return 100.0;
}

int32_t SnapRulerPosition(int32_t x, int32_t extra, std::span<const int32_t> marks, TRulerSnapMode mode,
                          TMeasurementUnit unit) {
  if (mode == TRulerSnapMode::KeepPosition) return x;
  int32_t result = SnapToGrid(x, unit);
  // A mark catches the position from further away than the grid would, and a later mark
  // must be strictly nearer to take it over.
  int64_t limit = std::max(kMarkCatchTwips, Distance(x, result));
  const auto consider = [&](int32_t mark) {
    if (mark == kUndefined32) return;
    const int64_t d = Distance(x, mark);
    if (d < limit) {
      result = mark;
      limit = d;
    }
  };
  consider(extra);
  for (int32_t mark : marks) consider(mark);
  return result;
}

int32_t SnapRulerPosition(int32_t x, int32_t extra, std::span<const int32_t> marks, TRulerSnapMode mode) {
  return SnapRulerPosition(x, extra, marks, mode, CurrentMeasurementUnit());
}

}  // namespace qlx
