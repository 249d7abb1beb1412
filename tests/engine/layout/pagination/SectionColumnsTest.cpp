/*
 * Checks the position, width and hit range of the column at index 1, in twips, first for equal
 * columns and then for custom widths that are scaled before the geometry is calculated.
 */
#include "engine/layout/pagination/SectionColumns.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(SectionColumns, EqualColumnsAndTheGapCap) {
  struct Case {
    int32_t Count;
    int32_t Spacing;
    // The gaps together are held to seven tenths of the text width: 9360 * 7 / 10 = 6552, taken
    // whole by two columns, or 2184 for each of the three gaps among four.
    int32_t Gap;
    int32_t Width;
  };
  // A text width of 9360 twips.
  const Case cases[] = {{2, 720, 720, 4320}, {2, 9000, 6552, 1404}, {4, 9000, 9360 * 7 / 10 / 3, (9360 - 2184 * 3) / 4}};
  TPageFormat pf{};
  pf.TextWidth = 9360;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count * 100000 + c.Spacing);
    TSectColumns cols = DefaultSectColumns();
    cols.ColumnCount = c.Count;
    cols.EqualColumns = 1;
    cols.ColumnSpacing = c.Spacing;
    TColumnGeometry g;
    CalcColumnGeometry(cols, pf, 1, g);
    EXPECT_EQ(g.Gap, c.Gap);
    EXPECT_EQ(g.Width, c.Width);
    EXPECT_EQ(g.X, c.Gap + c.Width);
    EXPECT_EQ(g.HitLeft, g.X - c.Gap / 2);
    // Index 1 is the last of two columns but an inner one of four, so only the latter reaches half
    // a gap to the right.
    EXPECT_EQ(g.HitRight, g.X + c.Width + (c.Count > 2 ? c.Gap / 2 : 0)) << "the last column has no gap after it";
  }
}

TEST(SectionColumns, CustomWidthsAreScaledToTheTextWidth) {
  TPageFormat pf{};
  pf.TextWidth = 9360;
  TSectColumns cols = DefaultSectColumns();
  cols.ColumnCount = 2;
  cols.EqualColumns = 0;
  cols.Columns[0] = {0, 3000, 720, 0, 0};
  cols.Columns[1] = {0, 3000, 0, 0, 0};
  // The 720 gap is kept and the remaining 8640 is split between the two equal widths, so each 3000
  // grows to 4320.
  ScaleColumnWidthsToText(cols, pf);
  EXPECT_EQ(cols.Columns[0].Width, 4320);
  EXPECT_EQ(cols.Columns[1].Width, 4320);
  TColumnGeometry g;
  CalcColumnGeometry(cols, pf, 1, g);
  EXPECT_EQ(g.X, 4320 + 720);
  EXPECT_EQ(g.HitLeft, 4320 + 360);
}

}  // namespace
}  // namespace qlx
