#include "engine/model/tables/TableRow.h"

#include <gtest/gtest.h>

#include <utility>

namespace qlx {
namespace {

// A row keeps only the cells written to it, yet reads like a record of 63 cells: the unwritten
// ones (past the count too, which Insert Cells reads) are default cells.
TEST(TableRowCells, UnwrittenCellsReadAsDefaultCellsUpToTheLimit) {
  const TTableRowFormat row = TemplateRowFormat(3);
  const TTableCell blank{};
  EXPECT_EQ(row.Count(), 3);
  EXPECT_EQ(row.Cell(2).Border(TCellSide::Left).Width, 10);
  for (int32_t i = 3; i < kMaxRowCells; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(CellsIdentical(row.Cell(i), blank));
  }
  TTableRowFormat stored = row;
  for (int32_t i = 3; i < kMaxRowCells; ++i) stored.Cell(i) = blank;  // now written explicitly
  EXPECT_TRUE(RowFormatsIdentical(row, stored));
  stored.Cell(kMaxRowCells - 1).Right = 9000;
  EXPECT_FALSE(RowFormatsIdentical(row, stored)) << "the last cell past the count still compares";
  EXPECT_EQ(row.CellLeft(kMaxRowCells - 1), kUndefined32);
}

// Rows compare cell by cell wherever either of them has written cells: a difference in any
// cell, written on one side or both, in a block of its own or beside other written cells.
TEST(TableRowCells, RowsDifferWhereverACellDiffers) {
  for (const int32_t index : {0, 2, 3, 4, 5, 37, kMaxRowCells - 1}) {
    SCOPED_TRACE(index);
    const TTableRowFormat row = TemplateRowFormat(3);
    TTableRowFormat other = row;
    other.Cell(index).Shading = 0x123456;
    EXPECT_FALSE(RowFormatsIdentical(row, other));
    EXPECT_FALSE(RowFormatsIdentical(other, row));
    TTableRowFormat same = row;
    same.Cell(index).Shading = 0x123456;
    EXPECT_TRUE(RowFormatsIdentical(same, other));
    same.Cell(index < 4 ? 5 : 1).Merged = 1;
    EXPECT_FALSE(RowFormatsIdentical(same, other));
  }
}

TEST(TableRowCells, CopiesAreIndependentAndReferencesSurviveLaterCells) {
  TTableRowFormat a;
  TTableCell& first = a.Cell(0);
  first.Right = 100;
  for (int32_t i = 1; i < kMaxRowCells; ++i) a.Cell(i).Right = 100 + i;  // grows the storage
  EXPECT_EQ(first.Right, 100) << "a cell reference stays valid while later cells are added";
  first.Right = 50;
  EXPECT_EQ(a.Cell(0).Right, 50);

  TTableRowFormat b = a;
  b.Cell(40).Shading = 0x123456;
  EXPECT_EQ(a.Cell(40).Shading, kColorAuto);
  EXPECT_EQ(b.Cell(62).Right, 162);
  a = b;
  EXPECT_EQ(a.Cell(40).Shading, 0x123456u);
  TTableRowFormat moved = std::move(b);
  EXPECT_EQ(moved.Cell(40).Shading, 0x123456u);

  int32_t visited = 0;
  for (const TTableCell& cell : std::as_const(moved).Cells) visited += cell.Right != kUndefined32;
  EXPECT_EQ(visited, kMaxRowCells);
}

}  // namespace
}  // namespace qlx
