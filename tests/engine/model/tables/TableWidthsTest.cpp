/*
 * Checks how table columns are fitted to a given width. FitTableColumns changes the rows in place:
 * it spreads rows with unset cells over the width, or scales rows that have a relative width,
 * where 5000 means the full width. Edges closer than 4 twips count as equal, which keeps repeated
 * fitting from shifting boundaries by rounding.
 */
#include "engine/model/tables/TableWidths.h"

#include "engine/model/document/ModelConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

TEST(TableWidthsTest, EdgeTolerance) {
  struct Case {
    int32_t x, y;
    bool nearly;
    int32_t difference;
  };
  // The last case has a true difference of -4294967295, which does not fit in 32 bits. It is held
  // at INT32_MIN; wrapping around would give 1 and turn the sign.
  const Case cases[] = {
      {100, 103, true, 0},   {100, 104, false, -4}, {104, 100, false, 4},  {100, 97, true, 0},
      {100, 100, true, 0},   {-3, 0, true, 0},      {INT32_MIN, INT32_MAX, false, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
    EXPECT_EQ(IsNearlyEqual(c.x, c.y), c.nearly);
    EXPECT_EQ(SignificantDifference(c.x, c.y), c.difference);
  }
  const std::vector<int32_t> edges = {1000, 2000, 2002, 3000};
  EXPECT_EQ(SnapToNearValue(2001, edges), 2002);  // the last within reach
  EXPECT_EQ(SnapToNearValue(1997, edges), 2000);
  EXPECT_EQ(SnapToNearValue(1996, edges), 1996);
  EXPECT_EQ(SnapToNearValue(5, {}), 5);
}

TRowWidths Row(int32_t left, std::vector<int32_t> cells, int32_t relative = 0, int32_t lastFitted = 0) {
  TRowWidths row;
  row.LeftEdge = left;
  row.CellRight = std::move(cells);
  row.RelativeWidth = relative;
  row.LastFittedWidth = lastFitted;
  // Set to true so that the test can see FitTableColumns clear it.
  row.LayoutDone = true;
  return row;
}

TEST(TableWidthsTest, FitTableColumns) {
  const int32_t u = kUndefined32;
  struct Case {
    const char* name;
    std::vector<TRowWidths> rows;
    int32_t width;
    bool fixed;
    std::vector<std::vector<int32_t>> wantEdges;  // left edge, then the boundaries
    std::vector<int32_t> wantLastFitted;
  };
  // One unset cell is enough to spread the whole row: in the second case the 2000 is given up, and
  // the boundaries become -100 + 4501 = 4401 and -100 + 9001 = 8901. In the half-width case 6000 *
  // 2500 / 5000 = 3000 is the target, so distances from the leftmost edge, 0, are halved and the
  // second row moves from 600 to 300.
  const Case cases[] = {
      {"three unset cells spread over 9000", {Row(0, {u, u, u})}, 9000, false, {{0, 3000, 6000, 9000}}, {9000}},
      {"spread from the row's left edge", {Row(-100, {2000, u})}, 9001, false, {{-100, 4401, 8901}}, {9001}},
      {"set cells stay", {Row(0, {1000, 2500})}, 9000, false, {{0, 1000, 2500}}, {0}},
      {"half width scales about the leftmost edge",
       {Row(0, {3000, 6000}, 2500), Row(600, {4000, 6000}, 2500)}, 6000, false,
       {{0, 1500, 3000}, {300, 2000, 3000}}, {3000, 3000}},
      {"fixed width does not scale", {Row(0, {3000, 6000}, 2500)}, 6000, true, {{0, 3000, 6000}}, {0}},
      {"rows already at the target keep their edges", {Row(0, {3000, 6000}, 5000, 9000)}, 9000, false,
       {{0, 3000, 6000}}, {9000}},
      {"rows without a relative width keep theirs", {Row(0, {3000, 6000}, 5000), Row(0, {2000, 4000})}, 3000, false,
       {{0, 1500, 3000}, {0, 2000, 4000}}, {3000, 0}},
      {"changes under 4 twips are dropped", {Row(0, {1001, 3000}, 5000)}, 3001, false, {{0, 1001, 3000}}, {3001}},
      {"a change of 4 twips is made", {Row(0, {1001, 3000}, 5000)}, 3004, false, {{0, 1001, 3004}}, {3004}},
      {"first row without a relative width: no scaling", {Row(0, {3000}), Row(0, {3000}, 2500)}, 6000, false,
       {{0, 3000}, {0, 3000}}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TRowWidths> rows = c.rows;
    FitTableColumns(rows, c.width, c.fixed);
    ASSERT_EQ(rows.size(), c.wantEdges.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      std::vector<int32_t> edges = {rows[i].LeftEdge};
      edges.insert(edges.end(), rows[i].CellRight.begin(), rows[i].CellRight.end());
      EXPECT_EQ(edges, c.wantEdges[i]);
      EXPECT_EQ(rows[i].LastFittedWidth, c.wantLastFitted[i]);
      // The width is noted and the layout marked as not done even for rows whose edges were left
      // alone.
      EXPECT_EQ(rows[i].LayoutWidth, c.width);
      EXPECT_FALSE(rows[i].LayoutDone);
    }
  }
  // A table without rows must be accepted as well.
  std::vector<TRowWidths> none;
  FitTableColumns(none, 9000, false);
}

}  // namespace
}  // namespace qlx
