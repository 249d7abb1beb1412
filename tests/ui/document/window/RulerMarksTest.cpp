// The table and zone marks of the rulers: the cell boundary strips of a row, the indents
// counted from the caret cell's text, and the vertical ruler's band while a header or footer
// is edited. Expected values are worked out by hand from the twips.
#include "engine/model/document/ModelConstants.h"
#include "engine/model/tables/TableRow.h"
#include "foundation/interface/MenuResources.h"
#include "ui/document/window/Ruler.h"
#include "ui/document/window/RulerMarks.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

// Three cells of 2000, 1000 and 3000 twips from 100; margins 108 by default, the middle
// cell's own left margin 200.
TTableRowFormat ThreeCellRow() {
  TTableRowFormat row;
  row.LeftEdge = 100;
  row.CellCount = 3;
  row.DefaultMargins = {108, 0, 108, 0};
  row.Cell(0).Right = 2100;
  row.Cell(1).Right = 3100;
  row.Cell(2).Right = 6100;
  row.Cell(1).Margins[0] = 200;
  return row;
}

TEST(RulerMarksTest, CellBoundariesRunFromEachCellsTextToTheNextCellsText) {
  const std::vector<TRulerCellBoundary> expected = {
      {100, 208}, {2100 - 108, 2100 + 200}, {3100 - 108, 3100 + 108}, {6100 - 108, 6100}};
  EXPECT_EQ(RulerCellBoundaries(ThreeCellRow()), expected);
  struct Case {
    int32_t cell, left, right;
  };
  const Case cases[] = {{0, 208, 1992}, {1, 2300, 2992}, {2, 3208, 5992}, {3, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    int32_t left = -1, right = -1;
    RulerCellTextEdges(ThreeCellRow(), c.cell, left, right);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
  TTableRowFormat empty;
  EXPECT_TRUE(RulerCellBoundaries(empty).empty());
}

// At 96 pixels per inch (15 twips a pixel) with the text 1 inch into a page 10 pixels in:
// the strips and the indent markers of the middle cell, whose text runs 2300..2992.
TEST(RulerMarksTest, StripsAndIndentsStandOnTheCellOfTheCaret) {
  TRulerState state;
  state.HasPage = true;
  state.PageLeft = 10;
  state.PageWidth = 12240;
  state.LeftMargin = 1440;
  state.RightMargin = 1440;
  state.PixelsPerInch = 96;
  state.CellBoundaries = RulerCellBoundaries(ThreeCellRow());
  state.CellTextLeft = 2300;
  state.CellTextRight = (12240 - 2880) - 2992;
  state.LeftIndent = 150;
  const TRulerLayout layout = LayoutHorizontalRuler(state, 1000);
  const int32_t textLeft = 10 + 96;
  ASSERT_EQ(layout.BoundaryRects.size(), 4u);
  EXPECT_EQ(layout.BoundaryRects[0].Left, textLeft + 7);   // 100 twips
  EXPECT_EQ(layout.BoundaryRects[0].Right, textLeft + 14); // 208 twips
  EXPECT_EQ(layout.BoundaryRects[1].Left, textLeft + 133); // 1992 twips
  EXPECT_EQ(layout.BoundaryRects[1].Right, textLeft + 153); // 2300 twips
  EXPECT_EQ(layout.BoundaryRects[0].Top, RulerMetric::BandTop);
  EXPECT_EQ(layout.LeftIndentX, textLeft + 163);             // 2450 twips
  EXPECT_EQ(layout.FirstIndentX, textLeft + 163);
  EXPECT_EQ(layout.RightIndentX, textLeft + 199);            // 2992 twips
}

// A Letter page (15840 twips) with 1440 margins, header 720 and footer 720 from the edges.
TEST(RulerMarksTest, VerticalBandIsTheEditedHeaderOrFooterZone) {
  struct Case {
    uint8_t zone;
    int32_t footerDistance, top, bottom;
  };
  const Case cases[] = {
      {0, 720, 1440, 15840 - 1440},
      {1, 720, 720, 1440},
      {2, 720, 15840 - 1440, 15840 - 720},
      // A footer further up than the bottom margin starts its zone at its own distance.
      {2, 2000, 15840 - 2000, 15840 - 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.zone) << " " << c.footerDistance);
    TRulerState state;
    state.HasPage = true;
    state.PageHeight = 15840;
    state.TopMargin = state.BottomMargin = 1440;
    state.HeaderDistance = 720;
    state.FooterDistance = c.footerDistance;
    state.EditedZone = c.zone;
    int32_t top = 0, bottom = 0;
    VerticalRulerZone(state, top, bottom);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
    state.PixelsPerInch = 96;
    const TRulerLayout layout = LayoutVerticalRuler(state);
    EXPECT_EQ(layout.TextRect.Top, (c.top + 7) / 15);  // 15 twips a pixel, rounded
    EXPECT_EQ(layout.TextRect.Bottom, (c.bottom + 7) / 15);
  }
}

TEST(RulerMarksTest, SelectorCyclesThroughTheFiveKindsAndTheMenusHoldTheirCommands) {
  const uint8_t cycle[] = {1, 2, 3, 4, 0};
  uint8_t kind = 0;
  for (const uint8_t next : cycle) {
    kind = NextTabSelectorKind(kind);
    EXPECT_EQ(kind, next);
  }
  struct Case {
    bool vertical;
    std::vector<int32_t> commands;
  };
  const Case cases[] = {{false, {9000, 9280, 15600, 0, 260, 0, 6060}}, {true, {260, 0, 6065}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertical);
    TMenuNode menu;
    BuildRulerMenu(menu, c.vertical);
    std::vector<int32_t> commands;
    for (const auto& item : menu.Items) commands.push_back(item->IsSeparator() ? 0 : item->Command);
    EXPECT_EQ(commands, c.commands);
  }
}

}  // namespace
}  // namespace qlx
