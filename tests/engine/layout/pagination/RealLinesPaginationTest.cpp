// Pagination with the real paragraph line builder and the pinned fonts, beside the stand-in
// builder's tests: the same page situations, laid out by the line formatter.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/ParagraphLineBuilder.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

class RealLines : public PageLayoutTest {
 protected:
  void SetUp() override {
    PageLayoutTest::SetUp();
    UseRealLines();
  }
};

TEST_F(RealLines, TextFlowsOverPages) {
  AddParagraph(3);
  AddParagraph(4);
  Paginate();
  ExpectDump("real_flow_over_pages");
}

TEST_F(RealLines, KeepWithNextChainMovesToTheNextPageTogether) {
  AddParagraph(3);
  AddParagraph(1, {.KeepWithNext = true});
  AddParagraph(2);
  Paginate();
  ExpectDump("real_keep_chain_moves");
}

TEST_F(RealLines, WidowControlMovesTheLastTwoLinesTogether) {
  AddParagraph(1);
  AddParagraph(5, {.WidowControl = true});
  Paginate();
  ExpectDump("real_widow_last_two_lines");
}

TEST_F(RealLines, FootnoteThatDoesNotFitTakesItsLineToTheNextPage) {
  AddParagraph(4);
  AddParagraph(1, {.FootnoteLines = 2});
  Paginate();
  ExpectDump("real_footnote_moves_with_line");
}

TEST_F(RealLines, ThreeColumnSectionIsBalancedAtItsContinuousBreak) {
  TSection& first = FirstSection();
  first.Columns.ColumnCount = 3;
  first.Columns.EqualColumns = 1;
  first.Columns.ColumnSpacing = 360;
  first.Columns.BreakKind = SectionBreak::Continuous;
  TSection& second = AddSection();
  second.Columns = DefaultSectColumns();
  AddSectionBreakParagraph(3, first);
  AddParagraph(1);
  Paginate();
  ExpectDump("real_columns_balanced");
}

TEST_F(RealLines, TableHeaderRowRepeatsOnTheNextPart) {
  std::vector<TTestRow> rows{{.CellLines = {1}, .RepeatAsHeader = true}};
  for (int i = 0; i < 3; ++i) rows.push_back({.CellLines = {1}});
  AddTable(rows);
  Paginate();
  ExpectDump("real_table_repeated_header");
}

// The builder's contract with pagination: heights in twips carrying the computed spacing on
// the first and last lines, the width recorded, the paragraph marked laid out.
TEST_F(RealLines, LineHeightsCarryTheComputedSpacing) {
  const int32_t p = AddParagraph(3, {.SpaceBefore = 120, .SpaceAfter = 60});
  const int32_t q = AddParagraph(1);
  Paginate();
  const TPar& par = Doc->Paragraph(p);
  ASSERT_EQ(par.Lines.size(), 3u);
  EXPECT_TRUE(par.Flags & ParFlag::LaidOut);
  const int32_t plain = par.Lines[1]->Height;
  EXPECT_GT(plain, 150);
  EXPECT_LT(plain, 300) << "twips of a 10-point line";
  EXPECT_EQ(par.Lines[0]->Height, plain + ComputedSpaceBefore(par));
  EXPECT_EQ(par.Lines[2]->Height, plain + ComputedSpaceAfter(par));
  EXPECT_EQ(ComputedSpaceAfter(par), 60);
  for (const TLine* line : par.Lines) EXPECT_EQ(line->MaxWidth, 2880);
  EXPECT_EQ(Doc->Paragraph(q).Lines[0]->Height, plain);
}

// A rectangle to avoid pushes the line that meets it below it, its top in the flow box's
// coordinates, whatever height the paragraph starts at.
TEST_F(RealLines, LineBelowAnExclusionKeepsItsTopInFlowCoordinates) {
  const int32_t p = AddParagraph(2);
  TPar& par = Doc->Paragraph(p);
  for (int32_t top : {0, 500}) {
    SCOPED_TRACE(top);
    TLineExclusions exclusions;
    exclusions.ParagraphTop = top;
    exclusions.Rects.push_back({0, top, 2880, top + 400});
    DefaultParagraphLineBuilder().BuildLines(par, 0, 2880, exclusions);
    ASSERT_FALSE(par.Lines.empty());
    EXPECT_TRUE(par.Lines[0]->Has(LineFlag::FixedTop));
    EXPECT_EQ(par.Lines[0]->Top, top + 400);
    EXPECT_TRUE(par.Flags & ParFlag::LaidOut);
  }
}

// A list item's label is laid out with the item's first line, so that line sits on the
// label's baseline; a label never laid out would be left out of the line's metrics.
TEST_F(RealLines, ListLabelIsLaidOutWithItsParagraph) {
  const int32_t p = AddParagraph(2);
  TPar& par = Doc->Paragraph(p);
  auto label = Doc->CreatePar();
  label->AppendTag(static_cast<uint8_t>(TCharProp::Font), Fonts.FindFont(u"Liberation Mono"));
  label->AppendTag(static_cast<uint8_t>(TCharProp::Size), 40);
  label->AppendText(u"1.");
  label->AppendTag(TTagKind::Special, SpecialChar::Tab);
  label->RecountLength();
  par.SetLabel(std::move(label));
  Paginate();
  ASSERT_EQ(par.Label()->Lines.size(), 1u);
  EXPECT_TRUE(par.Label()->Flags & ParFlag::LaidOut);
  // The label takes the first line's start, so the words no longer fit on two lines.
  ASSERT_EQ(par.Lines.size(), 3u);
  EXPECT_GT(par.Lines[0]->Height, par.Lines[1]->Height) << "the first line takes the larger label's ascent";
}

}  // namespace
}  // namespace qlx::test
