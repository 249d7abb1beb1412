#include "ui/document/mouse/HitSurroundings.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// A page whose top is at 40, and the first page at 8: 5 pixels above a page's top to 1 below
// it; 10 above a top within the first 10 pixels unless the space between pages is hidden.
TEST(HitSurroundingsTest, TheGapBandLiesJustAboveAPage) {
  struct Case {
    int32_t top, y;
    bool hidden, inBand;
  };
  const Case cases[] = {
      {40, 35, false, true},  {40, 34, false, false}, {40, 41, false, true}, {40, 42, false, false},
      {8, -2, false, true},   {8, -3, false, false},  {8, -2, true, false},  {8, 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top << " " << c.y << " " << c.hidden);
    EXPECT_EQ(InPageGapBand({0, c.top, 600, c.top + 800}, c.y, c.hidden), c.inBand);
  }
}

// A cell box 100..200 × 50..90: the cell zone is x 102..105 between y 51 and 88; the column
// zone y 51..54 between x 101 and 198, in the first row only (right edges exclusive).
TEST(HitSurroundingsTest, CellAndColumnZonesLieJustInsideTheCellsEdges) {
  const TRect cell{100, 50, 200, 90};
  struct Case {
    TPoint at;
    bool cellZone, columnZone;
  };
  const Case cases[] = {
      {{101, 70}, false, false}, {{102, 70}, true, false}, {{105, 70}, true, false}, {{106, 70}, false, false},
      {{103, 50}, false, false}, {{103, 88}, true, false}, {{103, 89}, false, false}, {{150, 51}, false, true},
      {{150, 54}, false, true},  {{150, 55}, false, false}, {{101, 52}, false, true}, {{198, 52}, false, true}, {{199, 52}, false, false},
      {{104, 52}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.X << "," << c.at.Y);
    EXPECT_EQ(InCellSelectionZone(cell, c.at), c.cellZone);
    EXPECT_EQ(InColumnSelectionZone(cell, c.at, true), c.columnZone);
    EXPECT_FALSE(InColumnSelectionZone(cell, c.at, false));
  }
}

// The same cell box: the row zone lies left of its left edge by more than 5 pixels (x < 95)
// and reaches 24 pixels further (x >= 71), over the box's height.
TEST(HitSurroundingsTest, TheRowZoneLiesLeftOfTheRow) {
  const TRect cell{100, 50, 200, 90};
  struct Case {
    TPoint at;
    bool rowZone;
  };
  const Case cases[] = {
      {{94, 70}, true},  {{95, 70}, false}, {{71, 70}, true},  {{70, 70}, false}, {{80, 50}, true},
      {{80, 89}, true},  {{80, 90}, false}, {{80, 49}, false}, {{102, 70}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.X << "," << c.at.Y);
    EXPECT_EQ(InRowSelectionZone(cell, c.at, 24), c.rowZone);
  }
}

}  // namespace
}  // namespace qlx
