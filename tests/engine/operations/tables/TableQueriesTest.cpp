#include "engine/operations/tables/TableQueries.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::MakeTableDoc;
using test::TRowSpec;

class TableQueriesTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(0x0409); }
};

// Paragraphs: 0 "before"; row 0: 1 a, 2 b, 3 c, 4 c2, 5 row end; row 1: 6, 7, 8 f, 9 row
// end; row 2: 10 g, 11, 12 i, 13 row end; 14 "after". Column b starts a merge that runs
// down two rows; rows 1 and 2 are a few twips off the first row's edges.
std::unique_ptr<TDoc> MergedTable() {
  return MakeTableDoc({{0, {1440, 2880, 4320}, {"a", "^b", "c/c2"}},
                       {0, {1442, 2879, 4320}, {"", "~", "f"}},
                       {2, {1440, 2880, 4323}, {"g", "~", "i"}}});
}

TEST_F(TableQueriesTest, CellsRowsAndTablesFromAParagraph) {
  auto doc = MergedTable();
  struct TCase {
    int32_t Par;
    int32_t CellIndex;
    int32_t CellFirst, CellLast;
    int32_t RowFirst, RowEnd;
    int32_t Left, Right;
  };
  const std::vector<TCase> cases = {
      {1, 0, 1, 1, 1, 5, 0, 1440},
      {2, 1, 2, 2, 1, 5, 1440, 2880},
      {4, 2, 3, 4, 1, 5, 2880, 4320},
      // A row-end paragraph is a cell of its own in the column right of every cell.
      {5, 3, 5, 5, 1, 5, kRowEndColumn, kRowEndColumn},
      {7, 1, 7, 7, 6, 9, 1442, 2879},
      {12, 2, 12, 12, 10, 13, 2880, 4323},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("paragraph " + std::to_string(c.Par));
    EXPECT_EQ(CellIndexOfParagraph(*doc, c.Par), c.CellIndex);
    const TDocRange cell = CellRangeOfParagraph(*doc, c.Par);
    EXPECT_EQ(cell.Start.Par, c.CellFirst);
    EXPECT_EQ(cell.Start.Offset, 0);
    EXPECT_EQ(cell.End.Par, c.CellLast);
    EXPECT_EQ(cell.End.Offset, doc->Paragraph(c.CellLast).Length);
    const TDocRange row = RowRangeOfParagraph(*doc, c.Par);
    EXPECT_EQ(row.Start.Par, c.RowFirst);
    EXPECT_EQ(row.End.Par, c.RowEnd);
    EXPECT_EQ(row.End.Offset, 1);
    EXPECT_EQ(TableRowOfParagraph(*doc, c.Par), RowOfRowEndParagraph(*doc, c.RowEnd));
    const auto bounds = CellBoundsOfParagraph(*doc, c.Par);
    EXPECT_EQ(bounds.first, c.Left);
    EXPECT_EQ(bounds.second, c.Right);
    const TDocRange table = TableRangeOfParagraph(*doc, c.Par);
    EXPECT_EQ(table.Start.Par, 1);
    EXPECT_EQ(table.End.Par, 13);
  }
  EXPECT_TRUE(IsRowEndParagraph(*doc, 9));
  EXPECT_FALSE(IsRowEndParagraph(*doc, 8));
  EXPECT_TRUE(InSameCell(*doc, 3, 4));
  EXPECT_FALSE(InSameCell(*doc, 2, 3));
  EXPECT_EQ(CellRangeByOffset(*doc, 1, 2).Start.Par, 3);
  EXPECT_EQ(CellRangeByOffset(*doc, 1, 3).Start.Par, 5);
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(*doc, 8, &rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], RowOfRowEndParagraph(*doc, 9));
}

TEST_F(TableQueriesTest, ColumnGridMergesEdgesWithinThreeTwips) {
  auto doc = MergedTable();
  EXPECT_EQ(CollectTableGrid(*doc, 1, nullptr, true), (std::vector<int32_t>{0, 1440, 2880, 4320}));
  EXPECT_EQ(CollectTableGrid(*doc, 1, nullptr, false),
            (std::vector<int32_t>{0, 2, 1440, 1442, 2879, 2880, 4320, 4323}));

  struct TCase {
    const char* Name;
    std::vector<int32_t> Second;  // right boundaries of a second one-cell... two-cell row
    std::vector<int32_t> Grid;
  };
  // The first row always ends its cells at 1000 and 2000.
  const std::vector<TCase> cases = {
      {"3 twips apart: one edge, the smaller on a tie", {1003, 2000}, {0, 1000, 2000}},
      {"4 twips apart: two edges", {1004, 2000}, {0, 1000, 1004, 2000}},
      {"the edge more rows share survives", {1002, 2000}, {0, 1002, 2000}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<TRowSpec> rows = {{0, {1000, 2000}, {"a", "b"}}, {0, c.Second, {"c", "d"}}};
    if (std::string(c.Name).find("more rows") != std::string::npos) rows.push_back({0, c.Second, {"e", "f"}});
    auto t = MakeTableDoc(rows);
    EXPECT_EQ(CollectTableGrid(*t, 1, nullptr, true), c.Grid);
  }
  TTableRowFormat row = TemplateRowFormat(2);
  row.Cell(0).Right = 1000;
  row.Cell(1).Right = 2000;
  EXPECT_EQ(FindCellByRight(row, 1997), 1);
  EXPECT_EQ(FindCellByRight(row, 1996), -1);
}

TEST_F(TableQueriesTest, VerticalMerges) {
  auto doc = MergedTable();
  EXPECT_EQ(MergedCellsBelow(*doc, 2), (std::vector<int32_t>{1, 1}));
  EXPECT_TRUE(MergedCellsBelow(*doc, 1).empty());
  struct TCase {
    int32_t Par;
    bool Continuation;
    int32_t Origin;
  };
  const std::vector<TCase> cases = {{0, false, 0}, {1, false, 1}, {2, false, 2}, {7, true, 2}, {11, true, 2},
                                    {12, false, 12}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("paragraph " + std::to_string(c.Par));
    EXPECT_EQ(IsMergedCellContinuation(*doc, c.Par), c.Continuation);
    EXPECT_EQ(VerticalMergeOrigin(*doc, c.Par), c.Origin);
  }
  // A continuation with no merge start above it leads back to the table's first paragraph.
  auto orphan = MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"c", "~"}}});
  EXPECT_EQ(VerticalMergeOrigin(*orphan, 5), 1);
}

TEST_F(TableQueriesTest, AdjacentTablesAreOneAndEditsClearTheCaches) {
  auto doc = MakeTableDoc({{0, {1000}, {"a"}}});
  // Paragraphs: 0 before, 1 a, 2 row end, 3 after.
  EXPECT_EQ(TableRangeOfParagraph(*doc, 1).End.Par, 2);
  // Turning "after" into a table paragraph through a recorded change must be seen at once.
  auto op = std::make_unique<TFormatParsOperation>(*doc);
  op->Entries.push_back({3, {{static_cast<uint8_t>(TParProp::TableLevel), 1}}});
  Execute(std::move(op));
  EXPECT_EQ(TableRangeOfParagraph(*doc, 1).End.Par, 3);

  // Two tables without a paragraph between them are one table.
  auto two = MakeTableDoc({{0, {1000}, {"a"}}, {500, {3000, 4000}, {"b", "c"}}});
  EXPECT_EQ(TableRangeOfParagraph(*two, 1).End.Par, 5);
  EXPECT_EQ(TableRangeOfParagraph(*two, 4).Start.Par, 1);
}

TEST_F(TableQueriesTest, OnlyLongCellsAreCached) {
  struct TCase {
    int Paragraphs;
    std::size_t Cached;
  };
  for (const TCase c : {TCase{65, 0}, TCase{66, 1}}) {
    SCOPED_TRACE(c.Paragraphs);
    std::string cell = "x";
    for (int i = 1; i < c.Paragraphs; ++i) cell += "/x";
    auto doc = MakeTableDoc({{0, {1000, 2000}, {"a", cell}}});
    const TDocRange r = CellRangeOfParagraph(*doc, 10);
    EXPECT_EQ(r.Start.Par, 2);
    EXPECT_EQ(r.End.Par, 1 + c.Paragraphs);
    EXPECT_EQ(TableCachesOf(*doc).Cells.size(), c.Cached);
    // A cached cell answers from the cache the same as from the walk.
    EXPECT_EQ(CellIndexOfParagraph(*doc, 30), 1);
    EXPECT_EQ(CellRangeOfParagraph(*doc, 30).Start.Par, 2);
    // The row holds the cell and its row-end paragraph: one paragraph longer.
    const TDocRange row = RowRangeOfParagraph(*doc, 10);
    EXPECT_EQ(row.End.Par, 2 + c.Paragraphs);
    EXPECT_EQ(TableCachesOf(*doc).Rows.size(), 1u);
  }
  EXPECT_TRUE(IsEmptyMarkRange(TDocRange{{4, 0}, {4, 1}}));
  EXPECT_FALSE(IsEmptyMarkRange(TDocRange{{4, 0}, {4, 2}}));
}

}  // namespace
}  // namespace qlx
