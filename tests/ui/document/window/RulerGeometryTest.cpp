// The horizontal ruler's geometry from a snapshot: page band, margins, indent markers, tab
// marks and default tab marks at the pixels their twips give at the zoom, and the scale's
// choice of number interval and subdivisions. Expected values are worked out by hand.
#include "foundation/text/TabTables.h"
#include "ui/document/window/Ruler.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// A 6-inch page, 1-inch left and half-inch right margin, shown 10 pixels into the ruler.
TRulerState SixInchPage(int32_t pixelsPerInch) {
  TRulerState state;
  state.HasPage = true;
  state.PageLeft = 10;
  state.PageWidth = 8640;
  state.LeftMargin = 1440;
  state.RightMargin = 720;
  state.LeftIndent = 1080;
  state.FirstIndent = -720;
  state.RightIndent = 720;
  state.PixelsPerInch = pixelsPerInch;
  state.Unit = 1;
  state.TabStops = {EncodeTabStop(2160, 1, 0), EncodeTabStop(720, 0, 0), EncodeTabStop(3600, 4, 0)};
  return state;
}

TEST(RulerGeometry, BandsIndentsAndTabsStandWhereTheirTwipsFallAtTheZoom) {
  struct TCase {
    int32_t Ppi;
    int32_t PageRight, TextLeft, TextRight;
    int32_t First, Left, Right;
    std::vector<int32_t> TabXs;
  };
  // 100 %: 96 px per inch; 150 %: 144. Text left = 10 + 1 in; tabs at 0.5, 1.5, 2.5 in.
  const TCase cases[] = {
      {96, 10 + 576, 10 + 96, 10 + 576 - 48, 10 + 96 + 24, 10 + 96 + 72, 10 + 576 - 96, {10 + 144, 10 + 240, 10 + 336}},
      {144, 10 + 864, 10 + 144, 10 + 864 - 72, 10 + 144 + 36, 10 + 144 + 108, 10 + 864 - 144, {10 + 216, 10 + 360, 10 + 504}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ppi);
    const TRulerLayout layout = LayoutHorizontalRuler(SixInchPage(c.Ppi), 2000);
    EXPECT_EQ(layout.PageRect.Left, 10);
    EXPECT_EQ(layout.PageRect.Right, c.PageRight);
    EXPECT_EQ(layout.PageRect.Top, RulerMetric::BandTop);
    EXPECT_EQ(layout.PageRect.Bottom, RulerMetric::BandTop + RulerMetric::BandHeight);
    EXPECT_EQ(layout.TextRect.Left, c.TextLeft);
    EXPECT_EQ(layout.TextRect.Right, c.TextRight);
    // The margin rectangles give up the grab zone next to the text.
    EXPECT_EQ(layout.LeftMarginRect.Right, c.TextLeft - RulerMetric::MarginGrabZone);
    EXPECT_EQ(layout.RightMarginRect.Left, c.TextRight + RulerMetric::MarginGrabZone);
    EXPECT_EQ(layout.TabDragRect.Left, c.TextLeft);
    EXPECT_EQ(layout.TabDragRect.Right, c.PageRight);
    EXPECT_EQ(layout.FirstIndentX, c.First);
    EXPECT_EQ(layout.LeftIndentX, c.Left);
    EXPECT_EQ(layout.RightIndentX, c.Right);
    ASSERT_EQ(layout.Tabs.size(), 3u);  // sorted by position
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(layout.Tabs[i].X, c.TabXs[i]) << i;
    EXPECT_EQ(layout.Tabs[0].Kind, 0);
    EXPECT_EQ(layout.Tabs[1].Kind, 1);
    EXPECT_EQ(layout.Tabs[2].Kind, 4);
    // Default stops follow the last own stop that is not a bar (1.5 in) every half inch up
    // short of the text's right edge (4.5 in of text): 2, 2.5, ... 4 in.
    std::vector<int32_t> defaults;
    for (int32_t halfInches = 4; halfInches < 9; ++halfInches) defaults.push_back(c.TextLeft + halfInches * c.Ppi / 2);
    EXPECT_EQ(layout.DefaultTabs, defaults);
  }
}

TEST(RulerGeometry, DefaultTabMarksThinOutBelowTheMinimumSpacing) {
  TRulerState state = SixInchPage(96);
  state.TabStops.clear();
  state.DefaultTabWidth = 72;  // 4.8 px at 100 %: every third stop (14.4 px) is marked
  const TRulerLayout layout = LayoutHorizontalRuler(state, 2000);
  ASSERT_GE(layout.DefaultTabs.size(), 2u);
  EXPECT_EQ(layout.DefaultTabs[0], 106 + 14);  // 216 twips = 14.4 px
  EXPECT_EQ(layout.DefaultTabs[1], 106 + 29);  // 432 twips = 28.8 px
  state.DefaultTabWidth = 0;  // a damaged value draws no marks rather than looping
  EXPECT_TRUE(LayoutHorizontalRuler(state, 2000).DefaultTabs.empty());
}

TEST(RulerGeometry, TheScaleWidensItsNumbersAndDropsTicksAsTheZoomShrinks) {
  struct TCase {
    uint8_t Unit;
    int32_t Ppi;
    int32_t Interval, MajorPixels, Subdivisions;
  };
  const TCase cases[] = {
      {1, 96, 100, 96, 8},   // inches at 100 %: numbers every inch, eighths
      {1, 40, 100, 40, 4},   // eighths would be 5 px apart: quarters
      {1, 12, 200, 24, 4},   // an inch is 12 px: numbers every 2 in, 6 px ticks
      {0, 96, 100, 38, 4},   // centimetres: 37.8 px
      {0, 24, 200, 19, 2},   // 9.4 px per cm is below 16: every 2 cm
      {2, 96, 3600, 48, 6},  // points: every 36 pt (half an inch), 8 px ticks
      {4, 96, 2000, 76, 10}, // millimetres: every 20 mm, 7.6 px ticks
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "unit " << int(c.Unit) << " ppi " << c.Ppi);
    TRulerState state = SixInchPage(c.Ppi);
    state.Unit = c.Unit;
    const TRulerLayout layout = LayoutHorizontalRuler(state, 2000);
    EXPECT_EQ(layout.MajorInterval, c.Interval);
    EXPECT_EQ(layout.MajorPixels, c.MajorPixels);
    EXPECT_EQ(layout.Subdivisions, c.Subdivisions);
  }
}

TEST(RulerGeometry, NoPageLeavesAnEmptyLayout) {
  TRulerState state = SixInchPage(96);
  state.HasPage = false;
  const TRulerLayout layout = LayoutHorizontalRuler(state, 500);
  EXPECT_TRUE(layout.PageRect.IsEmpty());
  EXPECT_TRUE(layout.Tabs.empty());
}

// Three columns on a 6-inch text width at 96 px per inch (1 inch = 96 px): equal columns
// 1.5 in wide with 0.75 in between. The caret in the second column puts the zero point of
// the indents and stops at that column's left edge; both gaps are laid out over the band.
TEST(RulerGeometry, TheCaretsColumnIsTheZeroPointAndTheGapsStandBetweenColumns) {
  TRulerState state;
  state.HasPage = true;
  state.PageLeft = 10;
  state.PageWidth = 11520;  // 8 in
  state.LeftMargin = state.RightMargin = 1440;
  state.PixelsPerInch = 96;
  state.Unit = 1;
  state.LeftIndent = 720;
  state.TabStops = {EncodeTabStop(360, 0, 0)};
  state.Columns.Block.ColumnCount = 3;
  state.Columns.Block.EqualColumns = 1;
  state.Columns.Block.ColumnSpacing = 1080;
  state.Columns.Index = 1;
  state.Columns.ShowGaps = true;
  const TRulerLayout layout = LayoutHorizontalRuler(state, 2000);
  const int32_t textLeft = 10 + 96;
  const int32_t column2 = textLeft + 144 + 72;  // 1.5 in + 0.75 in
  EXPECT_EQ(layout.LeftIndentX, column2 + 48);
  ASSERT_EQ(layout.Tabs.size(), 1u);
  EXPECT_EQ(layout.Tabs[0].X, column2 + 24);
  EXPECT_EQ(layout.RightIndentX, column2 + 144);
  ASSERT_EQ(layout.GapRects.size(), 2u);
  EXPECT_EQ(layout.GapRects[0].Left, textLeft + 144);
  EXPECT_EQ(layout.GapRects[0].Right, column2);
  EXPECT_EQ(layout.GapRects[1].Left, column2 + 144);
  EXPECT_EQ(layout.GapRects[1].Right, column2 + 144 + 72);

  // Without columns (or off Print Layout) nothing moves and no gap is shown.
  state.Columns = {};
  const TRulerLayout single = LayoutHorizontalRuler(state, 2000);
  EXPECT_TRUE(single.GapRects.empty());
  EXPECT_EQ(single.LeftIndentX, textLeft + 48);
}

}  // namespace
}  // namespace qlx
