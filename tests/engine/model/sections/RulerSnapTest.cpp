/*
 * Checks how a ruler position given in twips is snapped, either to a nearby mark or to a grid that
 * depends on the measurement unit. Marks are tried before the grid, and the mode can switch
 * snapping off altogether. Most calls pass the unit explicitly; the short form reads the global
 * current unit instead.
 */
#include "engine/model/sections/RulerSnap.h"

#include "engine/model/document/ModelConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

TEST(RulerSnapTest, GridOfEachUnit) {
  using U = TMeasurementUnit;
  struct Case {
    U unit;
    int32_t x, want;
  };
  // In inches the grid step is 90 twips: 1000 / 90 is 11.1, giving 11 * 90 = 990, while 1036 lies
  // just past the midpoint 1035 and goes up to 1080.
  const Case cases[] = {
      {U::Inches, 1000, 990},       // 11/16 inch
      {U::Inches, 1036, 1080},      // 12/16 inch
      {U::Inches, 44, 0},
      {U::Inches, -100, -90},       // left of the margin too
      {U::Points, 1000, 1020},      // 51 pt
      {U::Picas, 1000, 960},        // 4 picas
      {U::Centimeters, 1000, 992},  // 14/8 cm
      {U::Millimeters, 1000, 1020}, // 18 mm
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << int(c.unit) << " x " << c.x);
    EXPECT_EQ(SnapRulerPosition(c.x, kUndefined32, {}, TRulerSnapMode::Snap, c.unit), c.want);
  }
}

TEST(RulerSnapTest, NearMarksCatchThePosition) {
  const int32_t none = kUndefined32;
  const TRulerSnapMode kSnap = TRulerSnapMode::Snap;
  struct Case {
    const char* name;
    int32_t x, extra;
    std::vector<int32_t> marks;
    TRulerSnapMode mode;
    int32_t want;
  };
  // Nearness is measured from x: 905 is 95 away and catches, 1100 is 100 away and does not. With
  // 1030 and 970 both 30 away, the extra position wins the tie.
  const Case cases[] = {
      {"mark 20 twips away beats the grid point", 1000, none, {1020}, kSnap, 1020},
      {"mark beyond 96 twips loses to the grid", 1000, none, {1100}, kSnap, 990},
      {"mark at 95 twips still catches", 1000, none, {905}, kSnap, 905},
      {"extra first, a mark as near does not replace it", 1000, 1030, {970}, kSnap, 1030},
      {"a strictly nearer mark replaces extra", 1000, 1030, {980}, kSnap, 980},
      {"undefined marks are skipped", 1000, none, {none, 1010}, kSnap, 1010},
      {"Alt keeps the position", 1000, 1010, {1020}, TRulerSnapMode::KeepPosition, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SnapRulerPosition(c.x, c.extra, c.marks, c.mode, TMeasurementUnit::Inches), c.want);
  }
}

TEST(RulerSnapTest, FollowsTheCurrentUnit) {
  // The unit is global, so it is put back afterwards to keep other tests independent of this one.
  const TMeasurementUnit saved = CurrentMeasurementUnit();
  SetCurrentMeasurementUnit(TMeasurementUnit::Points);
  EXPECT_EQ(SnapRulerPosition(1000, kUndefined32, {}, TRulerSnapMode::Snap), 1020);
  SetCurrentMeasurementUnit(saved);
}

}  // namespace
}  // namespace qlx
