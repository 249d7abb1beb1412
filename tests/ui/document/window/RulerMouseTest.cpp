#include "ui/document/window/RulerMouse.h"

#include "foundation/text/TabTables.h"
#include "ui/document/window/Ruler.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// A 4-inch page 10 pixels in, 1-inch margins, a first-line indent of half an inch and a stop
// at 1.5 inches, at 96 pixels per inch: text from x 106, first-line marker at 154, left
// markers at 106, right marker at 298, the stop at 250.
TEST(RulerMouseTest, MarkersAndStopsAreFoundWhereTheyArePainted) {
  TRulerState state;
  state.HasPage = true;
  state.PageLeft = 10;
  state.PageWidth = 5760;
  state.LeftMargin = state.RightMargin = 1440;
  state.FirstIndent = 720;
  state.TabStops = {EncodeTabStop(2160, 0, 0)};
  const TRulerLayout layout = LayoutHorizontalRuler(state, 600);
  struct Case {
    TPoint point;
    uint8_t code;
    int32_t offset, tab;
  };
  const Case cases[] = {
      {{154, 4}, RulerHit::FirstIndent, 0, -1},   {{157, 7}, RulerHit::FirstIndent, 3, -1},
      {{106, 14}, RulerHit::HangingIndent, 0, -1}, {{105, 19}, RulerHit::LeftIndentBox, -1, -1},
      {{298, 14}, RulerHit::RightIndent, 0, -1},   {{250, 15}, RulerHit::TabStop, 0, 0},
      {{200, 8}, RulerHit::TextBand, 0, -1},       {{50, 8}, RulerHit::Nothing, 0, -1},
      {{200, 22}, RulerHit::Nothing, 0, -1},      {{104, 10}, RulerHit::LeftMarginEdge, -2, -1},
      {{299, 10}, RulerHit::RightMarginEdge, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.X << "," << c.point.Y);
    const TRulerHit hit = HitTestHorizontalRuler(state, layout, c.point);
    EXPECT_EQ(int(hit.Code), int(c.code));
    if (c.code != RulerHit::TextBand && c.code != RulerHit::Nothing) {
      EXPECT_EQ(hit.Offset, c.offset);
    }
    EXPECT_EQ(hit.TabIndex, c.tab);
  }
  // The margin boundaries are only Print Layout's.
  EXPECT_EQ(int(HitTestHorizontalRuler(state, layout, {104, 10}, false).Code), int(RulerHit::Nothing));
}

// An 11-inch page 10 pixels down with 1-inch margins at 96 pixels per inch: the white band
// from y 106 to 970, the page to 1066.
TRulerState VerticalRulerPage() {
  TRulerState state;
  state.HasPage = true;
  state.PageTop = 10;
  state.PageHeight = 15840;
  state.PageWidth = 12240;
  state.TopMargin = state.BottomMargin = 1440;
  state.HeaderDistance = state.FooterDistance = 720;
  return state;
}

TEST(RulerMouseTest, TheVerticalRulerFindsItsBoundariesAndAreas) {
  const TRulerState state = VerticalRulerPage();
  const TRulerLayout layout = LayoutVerticalRuler(state);
  struct Case {
    TPoint point;
    uint8_t code;
    int32_t offset;
  };
  const Case cases[] = {
      {{10, 104}, RulerHit::TopMarginEdge, -2}, {{10, 103}, RulerHit::TopMarginEdge, -3},
      {{10, 102}, RulerHit::TopArea, 0},        {{10, 50}, RulerHit::TopArea, 0},
      {{10, 106}, RulerHit::TextBand, 0},       {{10, 969}, RulerHit::TextBand, 0},
      {{10, 971}, RulerHit::BottomMarginEdge, 1}, {{10, 973}, RulerHit::BottomArea, 0},
      {{10, 1070}, RulerHit::Nothing, 0},       {{30, 104}, RulerHit::Nothing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.X << "," << c.point.Y);
    const TRulerHit hit = HitTestVerticalRuler(state, layout, c.point);
    EXPECT_EQ(int(hit.Code), int(c.code));
    EXPECT_EQ(hit.Offset, c.offset);
  }
}

// Each boundary sets the value it stands for: the margins outside header and footer
// editing, the header or footer distance at the page's edge while it is edited, and the
// margin that borders the edited zone, which stays at least the zone's distance.
TEST(RulerMouseTest, TheVerticalRulerBoundariesSetMarginsAndDistances) {
  struct Case {
    const char* what;
    uint8_t zone;
    bool upper;
    int32_t y;
    bool alt;
    int32_t top, bottom, header, footer;
  };
  const Case cases[] = {
      {"top margin to 2 inches", 0, true, 202, false, 2880, 1440, 720, 720},
      {"within 96 twips of the start: back to it", 0, true, 110, false, 1440, 1440, 720, 720},
      {"Alt: no snapping", 0, true, 110, true, 1500, 1440, 720, 720},
      {"off the page's top: 0", 0, true, 0, false, 0, 1440, 720, 720},
      {"into the bottom margin: 180 twips of text stay", 0, true, 2000, false, 14220, 1440, 720, 720},
      {"bottom margin from the page's bottom", 0, false, 922, false, 1440, 2160, 720, 720},
      {"header edited: the upper boundary is the header distance", 1, true, 34, false, 1440, 1440, 360, 720},
      {"header distance at most 40 % of the page", 1, true, 710, false, 1440, 1440, 6336, 720},
      {"header edited: the lower boundary is the top margin", 1, false, 202, false, 2880, 1440, 720, 720},
      {"which does not go above the header distance", 1, false, 30, false, 720, 1440, 720, 720},
      {"footer edited: the upper boundary is the bottom margin", 2, true, 922, false, 1440, 2160, 720, 720},
      {"footer edited: the lower boundary is the footer distance", 2, false, 1042, false, 1440, 1440, 720, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRulerState start = VerticalRulerPage();
    start.EditedZone = c.zone;
    const TRulerState next = DragVerticalMargin(start, c.upper ? RulerHit::TopMarginEdge : RulerHit::BottomMarginEdge, c.y, c.alt);
    EXPECT_EQ(next.TopMargin, c.top);
    EXPECT_EQ(next.BottomMargin, c.bottom);
    EXPECT_EQ(next.HeaderDistance, c.header);
    EXPECT_EQ(next.FooterDistance, c.footer);
  }
}

// Two unequal columns (3 in and 2 in, 1 in apart, text from x = 106 at 96 px per inch): the
// gap's edges and grip are found where they are painted; dragging the left edge half an
// inch to the left widens the gap and narrows the first column, the second staying put;
// the grip moves the gap, each column keeping half an inch at least. Equal columns change
// their spacing on the grid instead.
TEST(RulerMouseTest, ColumnGapEdgesAndGripResizeTheColumns) {
  TRulerState state;
  state.HasPage = true;
  state.PageLeft = 10;
  state.PageWidth = 11520;
  state.LeftMargin = state.RightMargin = 1440;
  state.PixelsPerInch = 96;
  state.Unit = 1;
  state.Columns.Block.ColumnCount = 2;
  state.Columns.Block.EqualColumns = 0;
  state.Columns.Block.Columns[0] = {0, 4320, 1440, 0, 0};
  state.Columns.Block.Columns[1] = {0, 2880, 0, 0, 0};
  state.Columns.Index = 0;
  state.Columns.ShowGaps = true;
  const TRulerLayout layout = LayoutHorizontalRuler(state, 2000);
  ASSERT_EQ(layout.GapRects.size(), 1u);
  const TRect gap = layout.GapRects[0];
  EXPECT_EQ(gap.Left, 106 + 288);
  EXPECT_EQ(gap.Right, 106 + 384);
  const int32_t y = RulerMetric::BandTop + 3;
  EXPECT_EQ(HitTestHorizontalRuler(state, layout, {gap.Left, y}).Code, RulerHit::GapLeftEdge);
  EXPECT_EQ(HitTestHorizontalRuler(state, layout, {gap.Right - 1, y}).Code, RulerHit::GapRightEdge);
  EXPECT_EQ(HitTestHorizontalRuler(state, layout, {(gap.Left + gap.Right) / 2, y}).Code, RulerHit::GapGrip);
  EXPECT_EQ(HitTestHorizontalRuler(state, layout, {gap.Left + 8, y}).Code, RulerHit::ColumnGap);

  const TRulerState wider = DragColumnGap(state, RulerHit::GapLeftEdge, 0, gap.Left - 48, false);
  EXPECT_EQ(wider.Columns.Block.Columns[0].Width, 3600);
  EXPECT_EQ(wider.Columns.Block.Columns[0].Gap, 2160);
  EXPECT_EQ(wider.Columns.Block.Columns[1].Width, 2880);
  const TRulerState narrower = DragColumnGap(state, RulerHit::GapRightEdge, 0, gap.Right - 48, false);
  EXPECT_EQ(narrower.Columns.Block.Columns[0].Gap, 720);
  EXPECT_EQ(narrower.Columns.Block.Columns[1].Width, 3600);
  // The grip dragged far right: the second column keeps half an inch.
  const TRulerState moved = DragColumnGap(state, RulerHit::GapGrip, 0, 1000, false);
  EXPECT_EQ(moved.Columns.Block.Columns[1].Width, 720);
  EXPECT_EQ(moved.Columns.Block.Columns[0].Width, 4320 + 2880 - 720);

  // Equal columns: the spacing becomes the grid value that puts the edge under the pointer.
  state.Columns.Block.EqualColumns = 1;
  state.Columns.Block.ColumnSpacing = 720;
  const TRulerLayout equal = LayoutHorizontalRuler(state, 2000);
  ASSERT_EQ(equal.GapRects.size(), 1u);
  EXPECT_EQ(HitTestHorizontalRuler(state, equal, {(equal.GapRects[0].Left + equal.GapRects[0].Right) / 2, y}).Code,
            RulerHit::ColumnGap);
  // Spacing 1440 puts the first column's end at (8640 - 1440) / 2 = 3600 twips = 240 px.
  const TRulerState spaced = DragColumnGap(state, RulerHit::GapLeftEdge, 0, 106 + 240, false);
  EXPECT_EQ(spaced.Columns.Block.ColumnSpacing, 1440);
}

}  // namespace
}  // namespace qlx
