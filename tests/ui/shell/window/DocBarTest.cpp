#include "ui/shell/window/DocBar.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"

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

// A left or right bar at 96 dpi, figures derived by hand: one tab a row, as wide as the bar
// less the 4-pixel frame (a left bar one pixel less); when the tabs do not fit, the rows
// between two 32-pixel arrows, the up arrow taking half of the height left over.
TEST(DocBarLayoutTest, SideBarStacksTabsAndScrollsBetweenArrows) {
  const struct {
    const char* Title;
    TDocBarSideInput In;
    int32_t FirstVisible;
    bool Arrows;
    TRect Back, Forward;
    std::vector<TRect> Buttons;  // the shown ones, in order
  } cases[] = {
      {"three tabs at the left", {3, 120, 400, true, 0, 0, true, 96}, 0, false, {}, {},
       {{2, 2, 117, 28}, {2, 28, 117, 54}, {2, 54, 117, 80}}},
      {"three tabs at the right", {3, 120, 400, false, 0, 0, true, 96}, 0, false, {}, {},
       {{2, 2, 118, 28}, {2, 28, 118, 54}, {2, 54, 118, 80}}},
      // 300 - 4 - 64 = 232 leaves 8 rows of 26 (208) and 24 over: the up arrow is 32 + 12.
      {"twenty tabs in 300 pixels", {20, 120, 300, false, 0, 0, true, 96}, 0, true, {2, 2, 118, 46},
       {2, 254, 118, 286},
       {{2, 46, 118, 72}, {2, 72, 118, 98}, {2, 98, 118, 124}, {2, 124, 118, 150}, {2, 150, 118, 176},
        {2, 176, 118, 202}, {2, 202, 118, 228}, {2, 228, 118, 254}}},
      // The active 15th tab (index 14) comes into view as the last row: first 14 - 8 + 1.
      {"the active tab is scrolled into view", {20, 120, 300, false, 14, 0, true, 96}, 7, true, {2, 2, 118, 46},
       {2, 254, 118, 286},
       {{2, 46, 118, 72}, {2, 72, 118, 98}, {2, 98, 118, 124}, {2, 124, 118, 150}, {2, 150, 118, 176},
        {2, 176, 118, 202}, {2, 202, 118, 228}, {2, 228, 118, 254}}},
      // Scrolled past the end: kept at 20 - 8.
      {"scrolled too far", {20, 120, 300, false, -1, 19, false, 96}, 12, true, {2, 2, 118, 46},
       {2, 254, 118, 286},
       {{2, 46, 118, 72}, {2, 72, 118, 98}, {2, 98, 118, 124}, {2, 124, 118, 150}, {2, 150, 118, 176},
        {2, 176, 118, 202}, {2, 202, 118, 228}, {2, 228, 118, 254}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    const TDocBarLayout layout = LayOutSideDocBar(c.In);
    EXPECT_EQ(layout.FirstVisible, c.FirstVisible);
    EXPECT_EQ(layout.Arrows, c.Arrows);
    if (c.Arrows) {
      EXPECT_EQ(layout.Back, c.Back);
      EXPECT_EQ(layout.Forward, c.Forward);
      EXPECT_EQ(layout.BackEnabled, c.FirstVisible > 0);
      EXPECT_EQ(layout.ForwardEnabled, c.FirstVisible + 8 < 20);
    }
    std::vector<TRect> shown;
    for (size_t i = 0; i < layout.Buttons.size(); ++i)
      if (layout.Buttons[i].Right > layout.Buttons[i].Left) {
        shown.push_back(layout.Buttons[i]);
        EXPECT_GE(static_cast<int32_t>(i), c.FirstVisible);
      }
    EXPECT_EQ(shown, c.Buttons);
  }
}

// The embedded bar and its overflow bar: one button per 120 pixels a row, rows of equal
// buttons, and the "More..." row across the width below them; the overflow bar holds rows
// for half the screen's height, at most 15.
TEST(DocBarLayoutTest, EmbeddedRowsAndTheOverflowCapacity) {
  EXPECT_EQ(EmbeddedDocBarPerRow(500, 96), 4);
  EXPECT_EQ(EmbeddedDocBarPerRow(100, 96), 1);
  EXPECT_EQ(EmbeddedDocBarPerRow(500, 192), 2);  // 240 pixels a button at twice the density
  EXPECT_EQ(OverflowDocBarCapacity(4, 768, 96), 4 * 14);  // 384 / 26 = 14 rows
  EXPECT_EQ(OverflowDocBarCapacity(4, 2000, 96), 4 * 15);
  // (500 - 4) / 4 = 124 wide; five buttons take two rows, "More..." the third.
  const TDocBarLayout layout = LayOutEmbeddedDocBar({5, 500, 4, true, 96});
  EXPECT_EQ(layout.Buttons, (std::vector<TRect>{{2, 2, 126, 28}, {126, 2, 250, 28}, {250, 2, 374, 28},
                                                {374, 2, 498, 28}, {2, 28, 126, 54}}));
  EXPECT_EQ(layout.More, (TRect{2, 54, 498, 80}));
  EXPECT_EQ(LayOutEmbeddedDocBar({4, 500, 4, false, 96}).More, TRect{});
}

// A side bar with turned buttons is the top bar on its side: the nine-document case of the
// top bar in a 500-pixel-high bar, columns for rows. The bar is 1 + 26 + 4 = 31 wide; a right
// bar's column starts after its separator line at x = 0 (x = 2 + 1), a left bar's one pixel
// further left (its line is at the right).
TEST(DocBarLayoutTest, TurnedButtonsFollowTheTopBarRulesDownTheSide) {
  const TDocBarLayoutInput nine{9, 1, 500, 0, 0, false, true, 1};
  const TDocBarLayout right = LayOutVerticalDocBar(nine, false);
  EXPECT_TRUE(right.Arrows);
  EXPECT_EQ(right.Back, (TRect{3, 2, 29, 34}));
  EXPECT_EQ(right.Forward, (TRect{3, 466, 29, 498}));
  std::vector<TRect> shown;
  for (const TRect& r : right.Buttons)
    if (r.Right > r.Left) shown.push_back(r);
  EXPECT_EQ(shown, (std::vector<TRect>{{3, 34, 29, 120}, {3, 120, 29, 206}, {3, 206, 29, 292}, {3, 292, 29, 378},
                                       {3, 378, 29, 464}}));
  const TDocBarLayout left = LayOutVerticalDocBar(nine, true);
  EXPECT_EQ(left.Buttons[0], (TRect{2, 34, 28, 120}));
  EXPECT_EQ(left.Back, (TRect{2, 2, 28, 34}));
  // Three centred in 1000 pixels: (996 - 480) / 2 = 258 below the margin.
  const TDocBarLayout centred = LayOutVerticalDocBar({3, 1, 1000, 0, 0, true, true, 1}, false);
  EXPECT_EQ(centred.Buttons, (std::vector<TRect>{{3, 260, 29, 420}, {3, 420, 29, 580}, {3, 580, 29, 740}}));
  // Two columns of a 9-document bar 400 high: 5 x 80 = 400 is not below 396, so the rows
  // scroll; each column 26 wide, the second starting at 3 + 26.
  const TDocBarLayout twoColumns = LayOutVerticalDocBar({9, 2, 400, 0, 0, false, true, 1}, false);
  EXPECT_EQ(twoColumns.Back.Right - twoColumns.Back.Left, 52);
  for (const TRect& r : twoColumns.Buttons)
    if (r.Right > r.Left) {
      EXPECT_TRUE(r.Left == 3 || r.Left == 29) << r.Left;
    }
}

// Dragging the edge: (extent - 4) / 26 rounded to the nearest row, within 1 to 5.
TEST(DocBarLayoutTest, DraggedExtentGivesRoundedRows) {
  const struct {
    int32_t Extent, Scale, Rows;
  } cases[] = {{0, 96, 1}, {31, 96, 1}, {42, 96, 1}, {43, 96, 2}, {57, 96, 2}, {83, 96, 3}, {200, 96, 5},
               {2000, 96, 5}, {62, 192, 1}, {114, 192, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Extent);
    EXPECT_EQ(DocBarRowsForExtent(c.Extent, c.Scale), c.Rows);
  }
}

// Which option commands apply where the bar stands, and how they are checked (vertical
// buttons kept inverted among the flags).
TEST(DocBarOptionsTest, OptionsApplyByPlaceAndRowsAndCheckFromTheFlags) {
  TViewOptions& view = ViewOptions();
  const TViewOptions saved = view;
  const struct {
    int32_t Place, Rows;
    uint32_t Flags;
    bool Vertical, Centered, MaximumWidth;
  } cases[] = {
      {DocBarPlace::Top, 1, 0, false, true, true},
      {DocBarPlace::Bottom, 2, 0, false, false, true},
      {DocBarPlace::Left, 1, 0, true, true, false},
      {DocBarPlace::Right, 1, DocBarFlag::NoVerticalButtons, true, false, false},
      {DocBarPlace::Right, 2, 0, true, false, false},
      {DocBarPlace::Embedded, 1, 0, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Place << " " << c.Rows << " " << c.Flags);
    view.DocBar = {1, static_cast<uint8_t>(c.Place), static_cast<uint8_t>(c.Rows)};
    view.Flags = c.Flags;
    EXPECT_TRUE(DocBarOptionApplies(DocBarCommand::FileExtensions));
    EXPECT_TRUE(DocBarOptionApplies(DocBarCommand::SortButtons));
    EXPECT_EQ(DocBarOptionApplies(DocBarCommand::VerticalButtons), c.Vertical);
    EXPECT_EQ(DocBarOptionApplies(DocBarCommand::CenteredButtons), c.Centered);
    EXPECT_EQ(DocBarOptionApplies(DocBarCommand::MaximumWidth), c.MaximumWidth);
  }
  view.Flags = 0;
  EXPECT_TRUE(DocBarOptionChecked(DocBarCommand::VerticalButtons));
  EXPECT_FALSE(DocBarOptionChecked(DocBarCommand::SortButtons));
  view.Flags = DocBarFlag::NoVerticalButtons | DocBarFlag::Sorted | DocBarFlag::MaximumWidth;
  EXPECT_FALSE(DocBarOptionChecked(DocBarCommand::VerticalButtons));
  EXPECT_TRUE(DocBarOptionChecked(DocBarCommand::SortButtons));
  EXPECT_TRUE(DocBarOptionChecked(DocBarCommand::MaximumWidth));
  EXPECT_FALSE(DocBarOptionChecked(DocBarCommand::CenteredButtons));
  view = saved;
}

}  // namespace
}  // namespace qlx
