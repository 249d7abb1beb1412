#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/CollapsedText.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace qlx::test {
namespace {

// Pages hold five lines of body text in a column 2880 twips wide (see PageLayoutTest::SetUp);
// table cells are 1440 twips wide unless fitted.

std::array<TCellBorderInfo, 4> Borders(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const auto side = [](int32_t w) { return TCellBorderInfo{w, w > 0 ? 1 : kCellBorderNone}; };
  return {side(left), side(top), side(right), side(bottom)};
}

// The cell boxes (not hidden, not row ends) of all pages, in tree order.
void CollectCells(TBox& box, std::vector<TCellBox*>& out) {
  if (box.Kind == TBoxKind::Cell && !box.Has(BoxFlag::HiddenCell | BoxFlag::RowEnd)) out.push_back(static_cast<TCellBox*>(&box));
  for (TBox* child : box.Children) CollectCells(*child, out);
}

std::vector<TCellBox*> Cells(TDoc& doc) {
  std::vector<TCellBox*> out;
  for (TPage* page : DocLayout(doc).Pages) CollectCells(*page, out);
  return out;
}

TEST_F(PageLayoutTest, TableMergedCellSpansRowsAndNeighbourBordersCollapse) {
  // Cell 0 is merged over three rows and holds three lines; the edge between the columns
  // has a 30-twip border on one side and 10 on the other; the rows' boundaries mix widths.
  AddTable({{.CellLines = {3, 1}, .Borders = {Borders(10, 10, 30, 20), Borders(10, 10, 10, 20)}, .Merges = "f"},
            {.CellLines = {0, 1}, .Borders = {Borders(10, 50, 10, 50), Borders(10, 40, 10, 10)}, .Merges = "c"},
            {.CellLines = {0, 1}, .Borders = {Borders(10, 10, 10, 10), Borders(10, 10, 10, 10)}, .Merges = "c"}});
  AddParagraph(1);
  Paginate();
  ExpectDump("table_merged_borders");

  const std::vector<TCellBox*> cells = Cells(*Doc);
  ASSERT_EQ(cells.size(), 4u) << "one box for the merged cell, one per row for the other column";
  const TCellBox& merged = *cells[0];
  EXPECT_EQ(merged.MergeLastRow, 2);
  EXPECT_EQ(merged.BorderCollapsed[2], 30) << "the wider border of the shared edge wins";
  EXPECT_EQ(cells[1]->BorderCollapsed[0], 30);
  EXPECT_EQ(cells[1]->BorderEffective[0], 10) << "each side keeps its own width";
  EXPECT_EQ(merged.BorderEffective[3], 20) << "the merge draws its first cell's bottom below its last row";
  EXPECT_EQ(cells[2]->BorderCollapsed[1], 40) << "inner borders of the merge take no part";
  EXPECT_EQ(merged.Bounds.Bottom, cells[3]->Bounds.Bottom) << "the merge ends with its last row";
  EXPECT_GE(merged.Height(), 3 * 240);
}

TEST_F(PageLayoutTest, TableEdgesAFewTwipsApartCollapseAsOne) {
  // The inner edge stands at 1440 in the first row and 1442 in the second: one edge, drawn
  // as wide as its widest border in either row. A third row's edge at 1450 is another.
  AddTable({{.CellLines = {1, 1}, .Borders = {Borders(0, 0, 10, 0), Borders(0, 0, 0, 0)}},
            {.CellLines = {1, 1}, .Borders = {Borders(0, 0, 30, 0), Borders(0, 0, 0, 0)}, .CellWidths = {1442, 1438}},
            {.CellLines = {1, 1}, .Borders = {Borders(0, 0, 20, 0), std::array<TCellBorderInfo, 4>{TCellBorderInfo{-40, 1}, {}, {}, {}}}, .CellWidths = {1450, 1430}}});
  Paginate();
  const std::vector<TCellBox*> cells = Cells(*Doc);
  ASSERT_EQ(cells.size(), 6u);
  const int32_t expected[][2] = {{30, 30}, {30, 30}, {20, 20}};
  for (std::size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(cells[2 * r]->BorderCollapsed[2], expected[r][0]);
    EXPECT_EQ(cells[2 * r + 1]->BorderCollapsed[0], expected[r][1]);
  }
  EXPECT_EQ(cells[5]->BorderEffective[0], 0) << "a negative width from a file draws nothing";
}

TEST_F(PageLayoutTest, TableColumnsAreFittedToTheColumnWidth) {
  // Three cells of 1440 twips are wider than the 2880-twip column: a row that asks for the
  // whole width is scaled to it; a row without boundaries is spread evenly over it.
  AddTable({{.CellLines = {1, 1, 1}, .PreferredWidth = 5000}});
  AddTable({{.CellLines = {1, 1}, .BoundariesUnset = true}});
  Paginate();
  ExpectDump("table_fitted_columns");
  const std::vector<TCellBox*> cells = Cells(*Doc);
  ASSERT_EQ(cells.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cells[static_cast<std::size_t>(i)]->Width(), 960) << i;
  for (int i = 3; i < 5; ++i) EXPECT_EQ(cells[static_cast<std::size_t>(i)]->Width(), 1440) << i;
}

TEST_F(PageLayoutTest, TableMergedCellSplitsAcrossPages) {
  // The merged cell holds eight lines over two short rows: five go on the first page, the
  // rest continue in the merge's last row on the next page.
  AddTable({{.CellLines = {8, 1}, .Merges = "f"}, {.CellLines = {0, 1}, .Merges = "c"}});
  AddParagraph(1);
  Paginate();
  ExpectDump("table_merged_split");
  const TPar& merged = Doc->Paragraph(0);
  ASSERT_EQ(merged.Lines.size(), 8u);
  EXPECT_EQ(static_cast<const TPage*>(merged.Lines[4]->Box->Root)->PageIndex, 0);
  EXPECT_EQ(static_cast<const TPage*>(merged.Lines[5]->Box->Root)->PageIndex, 1);
  EXPECT_TRUE(DocLayout(*Doc).Complete);

  // Pagination from the second page picks the merge up where the first page left it.
  const std::string whole = Dump();
  Paginate(1);
  EXPECT_EQ(Dump(), whole);
}

TEST_F(PageLayoutTest, RandomMergedTablesAndCollapsedTextPlaceEverythingOnceAndRepaginateTheSame) {
  std::mt19937 random(20261215);
  int32_t merges = 0;
  int32_t pages = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    TearDown();
    SetUp();
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const bool collapsing = pick(2) == 0;
    Doc->SetModeFlag(DocMode::HasCollapsedHeadings, collapsing);
    const int paragraphs = 3 + pick(8);
    for (int i = 0; i < paragraphs; ++i) {
      if (pick(3) == 0) {
        std::vector<TTestRow> rows;
        const int count = 1 + pick(5);
        for (int r = 0; r < count; ++r) {
          TTestRow row{.CellLines = {pick(9), 1 + pick(3), pick(2)}, .CannotSplit = pick(4) == 0, .RepeatAsHeader = r == 0 && pick(3) == 0};
          for (int c = 0; c < 3; ++c) {
            row.Borders.push_back(Borders(pick(4) * 10, pick(4) * 10, pick(4) * 10, pick(4) * 10));
            const bool continues = r > 0 && rows.back().Merges.size() > static_cast<std::size_t>(c) && rows.back().Merges[static_cast<std::size_t>(c)] != '-' && pick(2) == 0;
            row.Merges += continues ? 'c' : (pick(4) == 0 ? 'f' : '-');
          }
          if (pick(5) == 0) row.PreferredWidth = 5000;
          merges += static_cast<int32_t>(std::count(row.Merges.begin(), row.Merges.end(), 'c'));
          rows.push_back(row);
        }
        AddTable(rows);
      }
      const bool heading = pick(4) == 0;
      AddParagraph(1 + pick(7), {.KeepWithNext = pick(5) == 0, .WidowControl = pick(2) == 0,
                                 .OutlineLevel = heading ? pick(3) : 9, .Collapsed = heading && pick(2) == 0});
    }
    Paginate();
    TDocLayout& layout = DocLayout(*Doc);
    ASSERT_TRUE(layout.Complete);
    EXPECT_FALSE(layout.Stalled) << Dump();
    for (int32_t p = 0; p < Doc->MainParagraphCount(); ++p) {
      int32_t first = 0, last = 0;
      const bool hidden = CollapsedBlockOf(*Doc, p, first, last);
      for (const TLine* line : Doc->Paragraph(p).Lines) {
        if (hidden) {
          EXPECT_EQ(line->Box, nullptr) << "hidden paragraph " << p;
          continue;
        }
        ASSERT_NE(line->Box, nullptr) << "paragraph " << p << " line " << line->Index << "\n" << Dump();
        ASSERT_LT(line->BoxIndex, line->Box->Lines.size());
        EXPECT_EQ(line->Box->Lines[line->BoxIndex], line);
      }
    }
    pages += layout.PageCount();
    const std::string whole = Dump();
    const int32_t restart = layout.PageCount() / 2;
    qlx::Paginate(*Doc, restart, 100000);
    EXPECT_EQ(Dump(), whole) << "re-paginating from page " << restart + 1 << " gives the same layout";
  }
  EXPECT_GT(merges, 10) << "the cases hold merged cells";
  EXPECT_GT(pages, 60) << "the cases run over pages";
}

}  // namespace
}  // namespace qlx::test
