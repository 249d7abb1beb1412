#include "ui/shell/DocBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

// The top bar's geometry at 96 dpi: the worked cases of the bar's layout rules, each
// figure derived by hand from the rules (not read back from the code).
TEST(DocBarLayoutTest, TopBarButtonsFitCentreOrScrollBetweenArrows) {
  const struct {
    const char* Title;
    TDocBarLayoutInput In;
    int32_t PerRow;
    int32_t FirstVisible;
    bool Arrows;
    std::vector<TRect> Buttons;  // the shown ones, in order
  } cases[] = {
      // 9 x 80 = 720 is not below 500 - 4: (720 + 4) / 500 = 1 < 3 keeps 80 as the base,
      // PerRow = (500 - 68) / 80 = 5, width (500 - 68) / 5 = 86, after the 32-pixel arrow.
      {"nine documents in 500 pixels scroll", {9, 1, 500, 0, 0, false, true, 1}, 5, 0, true,
       {{34, 3, 120, 29}, {120, 3, 206, 29}, {206, 3, 292, 29}, {292, 3, 378, 29}, {378, 3, 464, 29}}},
      // The active eighth document is scrolled into view: first visible 7 - 5 + 1 = 3.
      {"the active document is brought into view", {9, 1, 500, 7, 0, false, true, 1}, 5, 3, true,
       {{34, 3, 120, 29}, {120, 3, 206, 29}, {206, 3, 292, 29}, {292, 3, 378, 29}, {378, 3, 464, 29}}},
      // Three of at most 160 in 1000 - 4 = 996: (996 - 480) / 2 = 258 to the left.
      {"three documents centred", {3, 1, 1000, 0, 0, true, true, 1}, 3, 0, false,
       {{260, 3, 420, 29}, {420, 3, 580, 29}, {580, 3, 740, 29}}},
      {"three documents from the left", {3, 1, 1000, 0, 0, false, true, 1}, 3, 0, false,
       {{2, 3, 162, 29}, {162, 3, 322, 29}, {322, 3, 482, 29}}},
      // Two rows of four: 4 x 80 < 396, 396 / 4 = 99 wide, 4 per row.
      {"two rows", {8, 2, 400, 0, 0, false, true, 1}, 4, 0, false,
       {{2, 3, 101, 29}, {101, 3, 200, 29}, {200, 3, 299, 29}, {299, 3, 398, 29},
        {2, 29, 101, 55}, {101, 29, 200, 55}, {200, 29, 299, 55}, {299, 29, 398, 55}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    const TDocBarLayout layout = LayOutTopDocBar(c.In);
    EXPECT_EQ(layout.PerRow, c.PerRow);
    EXPECT_EQ(layout.FirstVisible, c.FirstVisible);
    EXPECT_EQ(layout.Arrows, c.Arrows);
    std::vector<TRect> shown;
    for (const TRect& r : layout.Buttons)
      if (r.Right > r.Left) shown.push_back(r);
    EXPECT_EQ(shown, c.Buttons);
  }
  // The arrows: back disabled at the start, forward while documents remain to the right.
  const TDocBarLayout start = LayOutTopDocBar({9, 1, 500, 0, 0, false, true, 1});
  EXPECT_EQ(start.Back, (TRect{2, 3, 34, 29}));
  EXPECT_EQ(start.Forward, (TRect{466, 3, 498, 29}));
  EXPECT_FALSE(start.BackEnabled);
  EXPECT_TRUE(start.ForwardEnabled);
  const TDocBarLayout end = LayOutTopDocBar({9, 1, 500, 8, 0, false, true, 1});
  EXPECT_TRUE(end.BackEnabled);
  EXPECT_FALSE(end.ForwardEnabled);
}

}  // namespace
}  // namespace qlx
