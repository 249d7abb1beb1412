// The Table Properties geometry and border rules on working rows: rescaling and moving the
// table, the columns its cells make, the run labels, the painter's layout, what the border
// slots show over several cells, and borders written across shared edges only where the
// edge belongs to the chosen cells (or the new line is the lighter one).
#include "ui/dialogs/tables/TableBorderReconciliation.h"
#include "ui/dialogs/tables/TableWorkingRows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <initializer_list>

namespace qlx {
namespace {

TTableRowFormat RowOf(int32_t left, std::initializer_list<int32_t> rights) {
  TTableRowFormat row;
  row.LeftEdge = left;
  for (int32_t right : rights) row.Cell(row.CellCount++).Right = right;
  return row;
}

// A 3 x 3 grid of 1000-twip cells, every side a half-point single line.
std::vector<TTableRowFormat> BorderedGrid() {
  std::vector<TTableRowFormat> rows(3, RowOf(0, {1000, 2000, 3000}));
  for (TTableRowFormat& row : rows)
    for (int32_t c = 0; c < 3; ++c)
      for (TBorder& b : row.Cell(c).Borders) b = SingleTableBorder(10, int32_t(kColorAuto));
  return rows;
}

TEST(TableWorkingRowsTest, WidthIndentColumnsAndLabels) {
  std::vector<TTableRowFormat> rows = {RowOf(100, {1100, 2100}), RowOf(100, {1101, 3100})};
  TTableWorkingRows table(rows);
  EXPECT_EQ(table.TableLeft(), 100);
  EXPECT_EQ(table.TableWidth(), 3000);
  // 1100 and 1101 are one edge: three columns, not four.
  EXPECT_EQ(table.Columns().size(), 3u);
  EXPECT_EQ(table.ColumnOfCell({1, 0}), 0);
  table.SetTableWidth(1500);
  EXPECT_EQ(rows[0].Cell(1).Right, 1100);
  EXPECT_EQ(rows[1].Cell(1).Right, 1600);
  EXPECT_EQ(rows[0].LeftEdge, 100);
  table.SetLeftIndent(0);
  EXPECT_EQ(rows[1].LeftEdge, 0);
  EXPECT_EQ(rows[1].Cell(1).Right, 1500);
  // A wider first cell pushes the rest of its row along.
  table.SetCellWidth({{0, 0}}, 800);
  EXPECT_EQ(rows[0].Cell(0).Right, 800);
  EXPECT_EQ(rows[0].Cell(1).Right, 1300);

  EXPECT_EQ(DescribeTableRun({1}, "Row", "Rows"), "Row 2");
  EXPECT_EQ(DescribeTableRun({0, 1}, "Row", "Rows"), "Rows 1-2");
  EXPECT_EQ(DescribeTableRun({1, 2, 4}, "Row", "Rows"), "3 rows");
}

// Percent widths of chosen cells in a row of four 1000-twip cells (4000 twips wide): the
// other cells settle the difference, those after a changed cell first, down to 180 twips.
TEST(TableWorkingRowsTest, PercentWidthsAreSettledWithTheOtherCells) {
  struct TCase {
    const char* Name;
    std::vector<TCellRef> Cells;
    int32_t Tenths;
    std::vector<int32_t> Rights;
  };
  const TCase cases[] = {
      {"a narrower cell gives to the next", {{0, 1}}, 125, {1000, 1500, 3000, 4000}},
      {"a wider cell takes from those after it, then before", {{0, 2}}, 850, {240, 420, 3820, 4000}},
      {"a wider last cell takes from the nearest before first", {{0, 3}}, 500, {1000, 1820, 2000, 4000}},
      {"two chosen cells share their part", {{0, 0}, {0, 1}}, 250, {1000, 2000, 3000, 4000}},
      {"a share beyond the row stops at room for the others", {{0, 0}}, 1000, {3460, 3640, 3820, 4000}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TTableRowFormat> rows = {RowOf(0, {1000, 2000, 3000, 4000})};
    TTableWorkingRows table(rows);
    table.SetCellPercentWidth(c.Cells, c.Tenths);
    std::vector<int32_t> rights;
    for (int32_t i = 0; i < rows[0].Count(); ++i) rights.push_back(rows[0].Cell(i).Right);
    EXPECT_EQ(rights, c.Rights);
    EXPECT_EQ(table.TableWidth(), 4000);
  }
}

// The first column's top two cells merged vertically, in a grid of three rows of two cells:
// the merge is one cell with both right-hand cells beside it and the third row's cell below
// it, and its own continuation is no neighbour of it.
TEST(TableBorderReconciliationTest, AVerticalMergeIsOneCellWhenNeighboursAreFound) {
  std::vector<TTableRowFormat> rows(3, RowOf(0, {1000, 2000}));
  rows[0].Cell(0).Merged = 1;
  rows[0].Cell(0).MergeKind = 1;
  rows[1].Cell(0).Merged = 1;
  rows[1].Cell(0).MergeKind = 0;
  TTableWorkingRows table(rows);
  const std::vector<TCellRef> cells = table.AllCells(true);  // row by row: (0,0) (0,1) (1,0) (1,1) (2,0) (2,1)
  const std::vector<TCellNeighbors> around = FindCellNeighbors(table, cells);
  const auto at = [&](TCellRef c) { return int32_t(std::find(cells.begin(), cells.end(), c) - cells.begin()); };
  const TCellNeighbors& merge = around[size_t(at({0, 0}))];
  EXPECT_EQ(merge.On(TCellSide::Right), (std::vector<int32_t>{at({0, 1}), at({1, 1})}));
  EXPECT_EQ(merge.On(TCellSide::Bottom), (std::vector<int32_t>{at({2, 0})}));
  EXPECT_EQ(around[size_t(at({1, 1}))].On(TCellSide::Left), (std::vector<int32_t>{at({0, 0}), at({1, 0})}));
  EXPECT_EQ(around[size_t(at({2, 0}))].On(TCellSide::Top), (std::vector<int32_t>{at({0, 0}), at({1, 0})}));
  EXPECT_EQ(table.MergedRowSpan({1, 0}), std::make_pair(0, 1));
  EXPECT_EQ(table.MergedRowSpan({2, 1}), std::make_pair(2, 2));
}

// A file may leave a boundary unset: the neighbours are still found and the shown slots
// read, without arithmetic on the sentinel overflowing.
TEST(TableBorderReconciliationTest, AnUnsetBoundaryFromAFileIsComparedSafely) {
  std::vector<TTableRowFormat> rows = BorderedGrid();
  rows[1].Cell(2).Right = kUndefined32;
  rows[2].Cell(1).Right = kUndefined32;
  TTableWorkingRows table(rows);
  const std::vector<TCellRef> cells = table.AllCells(true);
  const std::vector<TCellNeighbors> around = FindCellNeighbors(table, cells);
  EXPECT_EQ(around.size(), cells.size());
  const TBorderSlots slots = DisplayedBorderSlots(table, cells);
  EXPECT_EQ(slots[size_t(kSlotLeft)].Style, kBorderStyleSingle);
}

TEST(TableBorderReconciliationTest, LayoutAndShownSlots) {
  std::vector<TTableRowFormat> rows = BorderedGrid();
  TTableWorkingRows table(rows);
  struct TCase {
    const char* Name;
    std::vector<TCellRef> Cells;
    int32_t Layout;
  };
  const TCase cases[] = {
      {"one cell", {{1, 1}}, 0},
      {"two rows", {{0, 0}, {1, 0}}, 1},
      {"two cells side by side", {{0, 0}, {0, 1}}, 2},
      {"two by two", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BorderPainterLayout(table, c.Cells), c.Layout);
  }
  // The middle cell's left side is plain, but its neighbour's facing side is heavier: the
  // heavier line shows. Over two cells whose tops differ the top slot is mixed.
  rows[1].Cell(0).Border(TCellSide::Right) = SingleTableBorder(60, int32_t(kColorAuto));
  EXPECT_EQ(DisplayedBorderSlots(table, {{1, 1}})[kSlotLeft].Width, 60);
  rows[0].Cell(1).Border(TCellSide::Top) = NoTableBorder();
  const TBorderSlots two = DisplayedBorderSlots(table, {{0, 0}, {0, 1}});
  EXPECT_EQ(two[kSlotTop].Style, kUndefined32);
  EXPECT_EQ(two[kSlotInsideV].Width, 10);
}

TEST(TableBorderReconciliationTest, SharedEdgesFollowWhereTheyBelongToTheChosenCells) {
  const TBorder thick = SingleTableBorder(60, int32_t(kColorAuto));
  std::array<std::optional<TBorder>, kBorderSlotCount> none, outside;
  for (int32_t s = 0; s < kBorderSlotCount; ++s) none[size_t(s)] = NoTableBorder();
  for (int32_t s = kSlotLeft; s <= kSlotBottom; ++s) outside[size_t(s)] = thick;

  {
    SCOPED_TRACE("removing all borders of the middle cell clears its neighbours' facing sides");
    std::vector<TTableRowFormat> rows = BorderedGrid();
    TTableWorkingRows table(rows);
    ApplyBorderSlots(table, {{1, 1}}, false, none);
    EXPECT_TRUE(IsNoBorder(rows[1].Cell(0).Border(TCellSide::Right)));
    EXPECT_TRUE(IsNoBorder(rows[0].Cell(1).Border(TCellSide::Bottom)));
    EXPECT_TRUE(IsNoBorder(rows[2].Cell(1).Border(TCellSide::Top)));
    EXPECT_TRUE(IsNoBorder(rows[1].Cell(2).Border(TCellSide::Left)));
    EXPECT_FALSE(IsNoBorder(rows[1].Cell(0).Border(TCellSide::Left))) << "not a shared edge";
  }
  {
    SCOPED_TRACE("a heavier outline of two side-by-side cells: the edge below a wider cell is not theirs alone");
    std::vector<TTableRowFormat> rows = BorderedGrid();
    rows[2] = RowOf(0, {3000});  // one cell under the three above
    rows[2].Cell(0).Border(TCellSide::Top) = SingleTableBorder(10, int32_t(kColorAuto));
    TTableWorkingRows table(rows);
    ApplyBorderSlots(table, {{1, 0}, {1, 1}}, false, outside);
    EXPECT_EQ(rows[1].Cell(0).Border(TCellSide::Bottom).Width, 60);
    EXPECT_EQ(rows[2].Cell(0).Border(TCellSide::Top).Width, 10) << "the wide cell also meets (1, 2)";
    EXPECT_EQ(rows[0].Cell(0).Border(TCellSide::Bottom).Width, 60) << "(0, 0) meets only (1, 0)";
    EXPECT_EQ(rows[1].Cell(2).Border(TCellSide::Left).Width, 60);
  }
  {
    SCOPED_TRACE("a lighter line crosses to a wider neighbour only when no adjacent cell holds a lighter one");
    std::vector<TTableRowFormat> rows = BorderedGrid();
    rows[2] = RowOf(0, {3000});
    rows[2].Cell(0).Border(TCellSide::Top) = thick;
    rows[1].Cell(0).Border(TCellSide::Bottom) = thick;
    rows[1].Cell(2).Border(TCellSide::Bottom) = thick;  // (1, 1) keeps its half-point line
    TTableWorkingRows table(rows);
    std::array<std::optional<TBorder>, kBorderSlotCount> bottom;
    bottom[kSlotBottom] = SingleTableBorder(30, int32_t(kColorAuto));
    ApplyBorderSlots(table, {{1, 0}}, false, bottom);
    EXPECT_EQ(rows[1].Cell(0).Border(TCellSide::Bottom).Width, 30);
    EXPECT_EQ(rows[2].Cell(0).Border(TCellSide::Top).Width, 60) << "1 1/2 pt is heavier than (1, 1)'s line";
    bottom[kSlotBottom] = SingleTableBorder(10, int32_t(kColorAuto));
    ApplyBorderSlots(table, {{1, 0}}, false, bottom);
    EXPECT_EQ(rows[2].Cell(0).Border(TCellSide::Top).Width, 10);
  }
  {
    SCOPED_TRACE("the whole table writes every edge");
    std::vector<TTableRowFormat> rows = BorderedGrid();
    TTableWorkingRows table(rows);
    ApplyBorderSlots(table, table.AllCells(true), true, none);
    for (const TTableRowFormat& row : rows)
      for (int32_t c = 0; c < 3; ++c)
        for (const TBorder& b : row.Cell(c).Borders) EXPECT_TRUE(IsNoBorder(b));
  }
}

}  // namespace
}  // namespace qlx
