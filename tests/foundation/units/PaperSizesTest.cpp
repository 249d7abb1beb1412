/*
 * Checks the paper size table and the lookups built on it: from a width and height in twips to a
 * row, an envelope row or a printer code, and from a row index to a display name. Row indexes and
 * printer codes are separate numberings, as US Letter shows with row 0 and code 1.
 */
#include "foundation/units/PaperSizes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qlx {
namespace {

TEST(PaperSizes, TableRowsArePortraitWithTwoMarkedDimensions) {
  const auto& rows = PaperSizes;
  ASSERT_EQ(rows.size(), size_t(kPaperSizeCount));
  // Stops before the custom row, which has no real dimensions and whose name carries no marks.
  for (int32_t i = 0; i < kCustomPaperSize; ++i) {
    SCOPED_TRACE(rows[i].Name);
    EXPECT_LT(rows[i].Width, rows[i].Height);
    EXPECT_EQ(std::count(rows[i].Name.begin(), rows[i].Name.end(), '^'), 4);
  }
  EXPECT_EQ(rows[kCustomPaperSize].Width, -1);
  EXPECT_EQ(rows[kCustomPaperSize].Name, "custom");
}

// A miss has a different value in each lookup: the custom row 35, envelope -1 and code 0. The
// tolerance is inclusive, so with a row width of 11905, 11925 still matches and 11926 does not.
TEST(PaperSizes, FindsWithinTwentyTwipsInEitherOrientation) {
  struct Case {
    int32_t width, height, paper, envelope, code;
  } cases[] = {
      {11905, 16838, 9, -1, 9},     // A4
      {16838, 11905, 9, -1, 9},     // A4 landscape
      {11920, 16850, 9, -1, 9},
      {11925, 16838, 9, -1, 9},     // 20 off is still A4
      {11926, 16838, 35, -1, 0},    // 21 off is not
      {11930, 16838, 35, -1, 0},
      {12240, 15840, 0, -1, 1},     // US Letter is no envelope
      {24480, 31680, 2, -1, 0},     // a named size without a printer code
      {6236, 12472, 31, 31, 27},    // DL
      {12472, 6236, 31, 31, 27},
      {6463, 9184, 23, 23, 31},     // C6
      {8787, 12472, 29, 29, 0},     // E5
      {0, 0, 35, -1, 0},
      {-1, -1, 35, -1, 0},          // the "custom" row itself is never found
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(FindPaperSize(c.width, c.height), c.paper);
    EXPECT_EQ(FindEnvelopeSize(c.width, c.height), c.envelope);
    EXPECT_EQ(GetPaperSizeCode(c.width, c.height), c.code);
  }
}

// The marks are removed from the shown name. Indexes on either side of the table, -1 and 36, give
// an empty name, and "custom" has nothing to swap.
TEST(PaperSizes, NamesSwapTheirMarkedDimensionsInLandscape) {
  struct Case {
    int32_t index;
    bool landscape;
    std::string expected;
  } cases[] = {
      {0, false, "US Letter, 8 1/2 x 11 in"},
      {0, true, "US Letter, 11 x 8 1/2 in"},
      {9, true, "A4 sheet, 297 x 210 mm"},
      {18, true, "6 3/4 Envelope, 6 1/2 x 3 5/8 in"},  // a number before the marks stays
      {31, true, "E65 (or DL) Envelope, 220 x 110 mm"},
      {34, false, "Italian Envelope, 110 x 230 mm"},
      {35, true, "custom"},
      {-1, false, ""},
      {36, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(GetPaperSizeName(c.index, c.landscape), c.expected);
  }
}

}  // namespace
}  // namespace qlx
