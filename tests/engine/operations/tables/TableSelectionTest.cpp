/*
 * Checks how a table selection is classified, cut into rows, cells and columns, tested for
 * merging, and used to even out column widths and row heights. Each test builds a small table
 * document, sets a selection and compares the result with written-out values. Paragraph numbers
 * carry the expectations: a cell is one paragraph and each row adds a row-end paragraph, so
 * changing a table's shape shifts the numbers in its cases. The distribution tests also install
 * engine-wide state, an operation registry and a row measurer, which must be taken down again.
 */
#include "engine/operations/tables/TableSelection.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::MakeTableDoc;

class TableSelectionTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(0x0409); }
};

// 0 before; row 0: 1 a, 2 b, 3 end; row 1: 4 c, 5 d, 6 end; row 2: 7 e, 8 f, 9 end; 10 after.
// Every cell paragraph is two characters long (its letter and its mark).
std::unique_ptr<TDoc> ThreeByTwo() {
  return MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"c", "d"}}, {0, {1000, 2000}, {"e", "f"}}});
}

// An empty list becomes a collapsed range at the caret, not a selection without ranges, so
// doc.Caret has to be set before the call. Other ranges are appended in the order given.
void Select(TDoc& doc, const std::vector<TDocRange>& ranges) {
  doc.Selection().SetCount(0);
  for (const TDocRange& r : ranges) doc.Selection().AppendRange(r);
  if (ranges.empty()) doc.Selection().SetSingleRange(doc.Caret.Par, 0, doc.Caret.Par, 0);
}

// The end offset is exclusive: R(1, 0, 1, 2) covers a cell's letter and its mark, and R(3, 0, 3,
// 1) covers a whole row-end paragraph.
TDocRange R(int32_t sp, int32_t so, int32_t ep, int32_t eo) { return TDocRange{{sp, so}, {ep, eo}}; }

TEST_F(TableSelectionTest, SelectionKinds) {
  struct TCase {
    const char* Name;
    std::vector<TDocRange> Ranges;  // empty: the caret in paragraph 1
    TTableSelectionKind Kind;
  };
  // Row-end marks alone stand for their rows: three marks in a table of three rows give
  // WholeTable, two give WholeRows. A column needs a piece in every row, so cells 1 and 4 without
  // 7 give None.
  const std::vector<TCase> cases = {
      {"a caret in a row of two cells", {}, TTableSelectionKind::None},
      {"two whole rows", {R(1, 0, 6, 1)}, TTableSelectionKind::WholeRows},
      {"every row", {R(1, 0, 9, 1)}, TTableSelectionKind::WholeTable},
      {"one row-end mark per row", {R(3, 0, 3, 1), R(6, 0, 6, 1), R(9, 0, 9, 1)}, TTableSelectionKind::WholeTable},
      {"two row-end marks", {R(3, 0, 3, 1), R(6, 0, 6, 1)}, TTableSelectionKind::WholeRows},
      {"the first column", {R(1, 0, 1, 2), R(4, 0, 4, 2), R(7, 0, 7, 2)}, TTableSelectionKind::ColumnBlock},
      {"part of a column", {R(1, 0, 1, 2), R(4, 0, 4, 2)}, TTableSelectionKind::None},
      {"text in one cell", {R(1, 0, 1, 1)}, TTableSelectionKind::None},
      {"outside the table", {R(0, 0, 1, 1)}, TTableSelectionKind::None},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = ThreeByTwo();
    doc->Caret = TDocPos{1, 0};
    Select(*doc, c.Ranges);
    EXPECT_EQ(TableSelectionType(*doc), c.Kind);
  }
  // With one cell a row, the caret's row counts as selected (the table, when it is one row).
  for (int rows : {1, 2}) {
    SCOPED_TRACE(rows);
    std::vector<test::TRowSpec> spec(static_cast<std::size_t>(rows), test::TRowSpec{0, {1000}, {"x"}});
    auto doc = MakeTableDoc(spec);
    doc->Caret = TDocPos{1, 0};
    Select(*doc, {});
    EXPECT_EQ(TableSelectionType(*doc), rows == 1 ? TTableSelectionKind::WholeTable : TTableSelectionKind::WholeRows);
  }
}

TEST_F(TableSelectionTest, SplittingByRowsAndCells) {
  auto doc = ThreeByTwo();
  TCompoundFragment f;
  // The range runs from behind the letter b to behind the letter d, so it crosses the row-end
  // paragraph 3 and is cut there.
  f.SetSingleRange(2, 1, 5, 1);
  TPooledFragment rows = SplitFragmentByRows(*doc, f);
  ASSERT_EQ(rows->GetCount(), 2);
  EXPECT_TRUE(RangesEqual(rows->GetRange(0), R(2, 1, 2, 2))) << "the row-end paragraph is left out";
  EXPECT_TRUE(RangesEqual(rows->GetRange(1), R(4, 0, 5, 1)));

  // Works in place on the row pieces and widens them to whole cells: 2:1 to 2:2 grows back to 2:0,
  // and 4:0 to 5:1 becomes cells 4 and 5, so two ranges turn into three.
  SplitFragmentByCells(*doc, *rows);
  ASSERT_EQ(rows->GetCount(), 3);
  EXPECT_TRUE(RangesEqual(rows->GetRange(0), R(2, 0, 2, 2)));
  EXPECT_TRUE(RangesEqual(rows->GetRange(1), R(4, 0, 4, 2)));
  EXPECT_TRUE(RangesEqual(rows->GetRange(2), R(5, 0, 5, 2)));

  // The column of row-end marks and a span that meets only the second column.
  const TDocRange table = TableRangeOfParagraph(*doc, 1);
  // With kRowEndColumn as both edges the pieces are the one-character row-end paragraphs 3, 6 and
  // 9, not cells.
  TPooledFragment marks = ColumnCellsFragment(*doc, table, kUndefined32, kRowEndColumn, kRowEndColumn, 0);
  ASSERT_EQ(marks->GetCount(), 3);
  EXPECT_TRUE(RangesEqual(marks->GetRange(2), R(9, 0, 9, 1)));
  // The span 1002 to 1500 lies inside the second cell, which runs from 1000 to 2000. The first
  // piece is paragraph 5, in row 1, so row 0 contributes nothing here.
  TPooledFragment second = ColumnCellsFragment(*doc, table, 1, 1002, 1500, 2);
  ASSERT_EQ(second->GetCount(), 2);
  EXPECT_TRUE(RangesEqual(second->GetRange(0), R(5, 0, 5, 2)));
}

TEST_F(TableSelectionTest, RectangularBlocksAndMergeCells) {
  // 0 before; row 0: 1 a, 2 b (merge start), 3 c, 4 end; row 1: 5 d, 6 continuation, 7 f,
  // 8 end; row 2: 9 g, 10 h, 11 i, 12 end; 13 after.
  struct TCase {
    const char* Name;
    std::vector<TDocRange> Ranges;
    int32_t BlockPieces;  // 0: cleared
    bool Mergeable;
    int32_t Reason;       // when not mergeable
    // Compared only for mergeable cases: the outer edges in the units of the cell edges, and the
    // first and last row, counted from 0 and both included.
    int32_t Left, Right, FirstRow, LastRow;
  };
  // BlockPieces and Mergeable are independent. A column of plain cells clears the block and can
  // still be merged, while two row-end marks give two pieces and are refused with reason 8. In the
  // merged case, cells 2 and 3 above 6 and 7 span 1000 to 3000 in rows 0 and 1.
  const std::vector<TCase> cases = {
      // Cell edges are compared only when merged cells brought continuations along.
      {"one cell above two", {R(9, 0, 10, 2), R(5, 0, 5, 2)}, 2, false, 46, 0, 0, 0, 0},
      {"the merged cell with its continuation", {R(2, 0, 3, 2), R(6, 0, 7, 2)}, 2, true, 0, 1000, 3000, 0, 1},
      {"a merged cell whose continuation is not selected beside", {R(2, 0, 3, 2)}, 0, false, 46, 0, 0, 0, 0},
      {"one column of plain cells", {R(9, 0, 9, 2), R(5, 0, 5, 2), R(1, 0, 1, 2)}, 0, true, 0, 0, 1000, 0, 2},
      {"a diagonal", {R(1, 0, 1, 2), R(7, 0, 7, 2)}, 0, false, 46, 0, 0, 0, 0},
      {"text inside one cell", {R(1, 0, 1, 1)}, 0, false, 45, 0, 0, 0, 0},
      {"row-end marks only", {R(4, 0, 4, 1), R(8, 0, 8, 1)}, 2, false, 8, 0, 0, 0, 0},
      {"a block whose first row holds a continuation", {R(9, 0, 10, 2), R(5, 0, 6, 1)}, 0, false, 46, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeTableDoc({{0, {1000, 2000, 3000}, {"a", "^b", "c"}},
                             {0, {1000, 2000, 3000}, {"d", "~", "f"}},
                             {0, {1000, 2000, 3000}, {"g", "h", "i"}}});
    Select(*doc, c.Ranges);
    // Some cases list the lower row first and Select keeps that order, so the selection is
    // normalized before the functions under test read it.
    doc->Selection().Normalize();
    TPooledFragment block = RectangularCellBlock(*doc, TableRangeOfParagraph(*doc, 1));
    EXPECT_EQ(IsEmpty(block.get()) ? 0 : block->GetCount(), c.BlockPieces);
    const TMergeCellsInfo info = CanMergeCells(*doc);
    EXPECT_EQ(info.Mergeable, c.Mergeable);
    if (c.Mergeable) {
      EXPECT_EQ(info.Left, c.Left);
      EXPECT_EQ(info.Right, c.Right);
      EXPECT_EQ(info.FirstRow, c.FirstRow);
      EXPECT_EQ(info.LastRow, c.LastRow);
    } else {
      EXPECT_EQ(info.Reason, c.Reason);
    }
  }
}

TEST_F(TableSelectionTest, DistributeColumnsEvenlySpreadsTheSelectedBlockOrEveryRow) {
  RegisterTableOperations();
  struct TCase {
    const char* Name;
    std::vector<TDocRange> Ranges;  // empty: the caret in the first cell
    std::string Tables;
  };
  // 0 before; row 0: 1 a, 2 b, 3 c, 4 end; row 1: 5 d, 6 e, 7 f, 8 end; 9 after.
  const std::vector<TCase> cases = {
      {"every row", {}, "P before\n0 1000 2000 3000 : a b c\n0 1000 2000 3000 : d e f\nP after\n"},
      {"the last two cells of the first row", {R(2, 0, 3, 2)},
       "P before\n0 600 1800 3000 : a b c\n0 500 2000 3000 : d e f\nP after\n"},
  };
  // Without a selection each row is spread over its own width: 3000 over three cells gives edges
  // at 1000, 2000 and 3000. With cells 2 and 3 selected, their span from 600 to 3000 is 2400 wide,
  // so each gets 1200 and the edge between them moves from 1500 to 1800. The second row keeps its
  // edges.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeTableDoc({{0, {600, 1500, 3000}, {"a", "b", "c"}}, {0, {500, 2000, 3000}, {"d", "e", "f"}}});
    SetDocumentHasWindow(*doc, true);
    doc->Caret = TDocPos{1, 0};
    Select(*doc, c.Ranges);
    const std::string before = test::DumpTables(*doc);
    ASSERT_TRUE(PerformOperation(*doc, OpCode::DistributeColumnsEvenly));
    EXPECT_EQ(test::DumpTables(*doc), c.Tables);
    UndoStep(*doc, false);
    EXPECT_EQ(test::DumpTables(*doc), before);
  }
  // The registry is not tied to the document, so the codes are cleared here to keep these
  // operations out of later tests.
  for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
}

class TStandInMeasurer final : public ITableRowMeasurer {
 public:
  // Returns the first entries of Values, one for each row asked about, so Values must hold at
  // least as many entries as there are rows. Asked records how many rows were requested.
  std::vector<TRowMeasure> MeasureRowHeights(TDoc&, int32_t, const std::vector<TTableRow*>& rows) override {
    Asked = rows.size();
    return std::vector<TRowMeasure>(Values.begin(), Values.begin() + static_cast<std::ptrdiff_t>(rows.size()));
  }
  std::vector<TRowMeasure> Values;
  std::size_t Asked = 0;
};

TEST_F(TableSelectionTest, DistributeRowsEvenlyAveragesTheLaidOutHeights) {
  TStandInMeasurer measurer;
  SetTableRowMeasurer(&measurer);
  struct TCase {
    const char* Name;
    std::vector<TRowMeasure> Values;
    std::vector<int32_t> Heights;  // after; row 1 is exact (negative) before
  };
  // Each measure is used as height, content height and page count. In the first case 1200 over two
  // pages counts as 600, so (600 + 900 + 600) / 3 = 700. In the second the average is 600, but
  // content of 900 raises it. The rounding cases average 500.5 and 501.5, which go to 500 and 502.
  // In the last, 1800 is still divided by three rows.
  const std::vector<TCase> cases = {
      {"the average, a row over two pages counted once", {{600, 300, 1}, {900, 400, 1}, {1200, 500, 2}},
       {700, -700, 700}},
      {"at least the tallest content", {{600, 300, 1}, {600, 900, 1}, {600, 100, 1}}, {900, -900, 900}},
      {"a half rounds down to even", {{600, 0, 1}, {600, 0, 1}, {603, 0, 2}}, {500, -500, 500}},
      {"a half rounds up to even", {{600, 0, 1}, {600, 0, 1}, {609, 0, 2}}, {502, -502, 502}},
      {"rows not laid out add nothing but still count", {{900, 0, 1}, {900, 0, 1}, {0, 0, 0}}, {600, -600, 600}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = ThreeByTwo();
    // A negative height marks an exact row. Distribution replaces the size and keeps the sign, so
    // this row ends at -700 where its neighbours get 700.
    RowOfRowEndParagraph(*doc, 6)->Format.Height = -250;
    measurer.Values = c.Values;
    doc->Caret = TDocPos{4, 0};
    Select(*doc, {});
    SetDocumentHasWindow(*doc, true);
    // DistributeRowsEvenly is called directly here and not through PerformOperation, so the test
    // opens and commits the operation itself.
    BeginOperation(*doc, 61);
    DistributeRowsEvenly(*doc);
    CommitOperation(*doc, EndOperation(*doc));
    EXPECT_EQ(measurer.Asked, 3u);
    const int32_t ends[] = {3, 6, 9};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(RowOfRowEndParagraph(*doc, ends[k])->Format.Height, c.Heights[k]);
  }
  // With a selection only the rows it reaches are measured and changed.
  auto doc = ThreeByTwo();
  // The selection reaches from cell 5 to cell 8, which touches rows 1 and 2 only: (500 + 700) / 2
  // = 600, and row 0 keeps its height of 0.
  measurer.Values = {{500, 0, 1}, {700, 0, 1}};
  Select(*doc, {R(5, 0, 8, 1)});
  DistributeRowsEvenly(*doc);
  EXPECT_EQ(measurer.Asked, 2u);
  EXPECT_EQ(RowOfRowEndParagraph(*doc, 3)->Format.Height, 0);
  EXPECT_EQ(RowOfRowEndParagraph(*doc, 9)->Format.Height, 600);
  // The measurer is a local variable whose address the engine was given, so it must be withdrawn
  // before the test returns.
  SetTableRowMeasurer(nullptr);
}

}  // namespace
}  // namespace qlx
