/*
 * Runs the pagination engine on small documents built by the PageLayoutTest fixture and checks
 * which page each line lands on. A test sets section properties, adds paragraphs or tables, calls
 * Paginate, and then compares a named dump or walks from a line through its box to the page at the
 * root. Paragraph indexes returned while building are the handles used afterwards to find those
 * lines. Tests that go through several cases rebuild the fixture for each one, so no layout state
 * carries over. The last part lays out seeded random documents and a grid of shapes anchored in
 * tables, and checks general rules there instead of fixed results.
 */
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutDump.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/paragraphs/Par.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qlx::test {
namespace {

// The page number of the paragraph's n-th line (1-based); 0 when it is not placed.
int32_t PageOfLine(TDoc& doc, int32_t par, int32_t n) {
  // The root of a placed line's box is taken to be a TPage without a check, so this may only be
  // used on lines that pagination itself has placed. PageIndex counts from 0, hence the added 1,
  // which leaves 0 free to mean "no such line" as well as "not placed".
  const TPar& p = doc.Paragraph(par);
  if (n < 1 || n > static_cast<int32_t>(p.Lines.size())) return 0;
  const TLine* line = p.Lines[static_cast<std::size_t>(n - 1)];
  if (!line->Box) return 0;
  return static_cast<const TPage*>(line->Box->Root)->PageIndex + 1;
}

// Counts through PageOfLine, so page is 1-based here too; asking for page 0 would count the lines
// that have not been placed.
int32_t LinesOnPage(TDoc& doc, int32_t par, int32_t page) {
  int32_t n = 0;
  for (int32_t i = 1; i <= static_cast<int32_t>(doc.Paragraph(par).Lines.size()); ++i)
    if (PageOfLine(doc, par, i) == page) ++n;
  return n;
}

// Pages hold five lines of body text (see PageLayoutTest::SetUp).
TEST_F(PageLayoutTest, TextFlowsOverPages) {
  // Seven lines on pages of five: the second paragraph has room for two of its lines on page 1,
  // and the other two go on to page 2.
  AddParagraph(3);
  AddParagraph(4);
  Paginate();
  ExpectDump("flow_over_pages");
}

TEST_F(PageLayoutTest, KeepWithNextChainMovesToTheNextPageTogether) {
  AddParagraph(3);
  AddParagraph(1, {.KeepWithNext = true});
  AddParagraph(2);  // only its first line would fit below the chain's first paragraph
  Paginate();
  ExpectDump("keep_chain_moves");
}

// The chain has 4 + 3 + 1 = 8 lines and already starts at the page top, so moving it on would gain
// nothing. Page 1 takes all of a and one line of b; page 2 takes b's other two lines and then c.
TEST_F(PageLayoutTest, KeepWithNextChainStartingAtThePageTopIsSplit) {
  const int32_t a = AddParagraph(4, {.KeepWithNext = true});
  const int32_t b = AddParagraph(3, {.KeepWithNext = true});
  const int32_t c = AddParagraph(1);
  Paginate();
  EXPECT_EQ(LinesOnPage(*Doc, a, 1), 4);
  EXPECT_EQ(LinesOnPage(*Doc, b, 1), 1) << "a chain taller than the page is split where the page ends";
  EXPECT_EQ(LinesOnPage(*Doc, b, 2), 2);
  EXPECT_EQ(PageOfLine(*Doc, c, 1), 2);
}

TEST_F(PageLayoutTest, WidowAndOrphanControlAndKeepTogether) {
  struct Case {
    const char* Name;
    int32_t Before;  // lines of a plain paragraph before (0: none)
    int32_t Lines;   // lines of the paragraph under test
    TParOptions Options;
    int32_t OnFirstPage;
  };
  // The room left on page 1 is five lines minus Before. In the widow case that is four of five
  // lines, which would leave one line alone on page 2, so one more line goes with it and three
  // stay.
  const Case cases[] = {
      {"orphan: only the first line fits, the paragraph moves whole", 4, 2, {.WidowControl = true}, 0},
      {"widow: four of five fit, three stay and two move", 1, 5, {.WidowControl = true}, 3},
      {"three lines of which two fit: the widow rule starts at the third line", 3, 3, {.WidowControl = true}, 2},
      {"without widow control the first line stays", 4, 2, {}, 1},
      {"keep-together moves a paragraph that does not fit", 2, 4, {.KeepTogether = true}, 0},
      {"keep-together at the page top is split anyway", 0, 7, {.KeepTogether = true}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The framework has already run SetUp before the body and runs TearDown after it, so each case
    // first tears down and then sets up. This order gives an empty document per case and leaves
    // one live fixture for the final TearDown.
    TearDown();
    SetUp();
    if (c.Before > 0) AddParagraph(c.Before);
    const int32_t p = AddParagraph(c.Lines, c.Options);
    Paginate();
    EXPECT_EQ(LinesOnPage(*Doc, p, 1), c.OnFirstPage);
    // Adding up two pages is enough because no case needs a third: the longest paragraph has seven
    // lines and splits into five and two.
    EXPECT_EQ(LinesOnPage(*Doc, p, 1) + LinesOnPage(*Doc, p, 2), c.Lines) << "every line is placed";
  }
}

TEST_F(PageLayoutTest, WidowControlMovesTheLastTwoLinesTogether) {
  AddParagraph(1);
  AddParagraph(5, {.WidowControl = true});
  Paginate();
  ExpectDump("widow_last_two_lines");
}

// The referring line would just fit as the fifth line of page 1, but its two-line note would not,
// and a note has to begin on the page of its reference.
TEST_F(PageLayoutTest, FootnoteThatDoesNotFitTakesItsLineToTheNextPage) {
  AddParagraph(4);
  AddParagraph(1, {.FootnoteLines = 2});
  Paginate();
  ExpectDump("footnote_moves_with_line");
}

// Two body lines leave at most three lines of room, and a six-line note would not fit on an empty
// page either. Moving the referring line on would not help, so the note itself has to be split.
TEST_F(PageLayoutTest, LongFootnoteContinuesOnTheNextPages) {
  AddParagraph(1);
  AddParagraph(1, {.FootnoteLines = 6});
  Paginate();
  ExpectDump("footnote_continues");
}

TEST_F(PageLayoutTest, EndnotesFollowTheLastTextOnItsPage) {
  const int32_t body = AddParagraph(2);
  // Paragraphs of other stories are reached through the same Doc->Paragraph index as the main
  // text, so PageOfLine works for notes unchanged.
  const int32_t note = AddParagraph(1, {}, TStory::Endnotes);
  Paginate();
  EXPECT_EQ(DocLayout(*Doc).PageCount(), 1);
  EXPECT_EQ(PageOfLine(*Doc, body, 2), 1);
  EXPECT_EQ(PageOfLine(*Doc, note, 1), 1);
  EXPECT_TRUE(DocLayout(*Doc).Complete);
}

TEST_F(PageLayoutTest, ThreeColumnSectionIsBalancedAtItsContinuousBreak) {
  // This reference is used again after AddSection, so adding a section must not invalidate
  // references to the earlier ones.
  TSection& first = FirstSection();
  first.Columns.ColumnCount = 3;
  first.Columns.EqualColumns = 1;
  first.Columns.ColumnSpacing = 360;
  // The break kind is set on the section that ends, and it decides how the following section
  // starts.
  first.Columns.BreakKind = SectionBreak::Continuous;
  TSection& second = AddSection();
  second.Columns = DefaultSectColumns();
  // Seven lines cannot be shared equally by three columns, so at least one column holds three. At
  // best the balanced block is three lines high, which leaves two lines on the page for the next
  // section.
  AddSectionBreakParagraph(7, first);
  AddParagraph(2);
  Paginate();
  ExpectDump("columns_balanced");
}

// At the top of a page a paragraph keeps its space before only when a hard break put it
// there: a page break, or a section that starts a new page (an envelope's addresses stand
// where their space before puts them); one that merely flowed onto the page loses it.
TEST_F(PageLayoutTest, SpaceBeforeStaysAtThePageTopOnlyAfterAHardBreak) {
  TSection& first = FirstSection();
  AddSection();
  AddSectionBreakParagraph(2, first);
  const int32_t afterSection = AddParagraph(1, {.SpaceBefore = 600});
  AddParagraph(1, {.End = SpecialChar::PageBreak});
  const int32_t afterPageBreak = AddParagraph(1, {.SpaceBefore = 600});
  std::vector<int32_t> flowing;
  for (int i = 0; i < 30; ++i) flowing.push_back(AddParagraph(1, {.SpaceBefore = 600}));
  Paginate();
  // The page is asserted first, because the space before proves nothing about hard breaks unless
  // the paragraph really opens a new page.
  ASSERT_EQ(PageOfLine(*Doc, afterSection, 1), 2);
  EXPECT_EQ(ComputedSpaceBefore(Doc->Paragraph(afterSection)), 600);
  ASSERT_EQ(PageOfLine(*Doc, afterPageBreak, 1), 3);
  EXPECT_EQ(ComputedSpaceBefore(Doc->Paragraph(afterPageBreak)), 600);
  int32_t flowedToNewPage = 0;
  for (const int32_t p : flowing) {
    // Only a paragraph on another page than its predecessor stands at a page top. Looking at p - 1
    // works for the first of them too, since the paragraph added just before it is afterPageBreak.
    if (PageOfLine(*Doc, p, 1) == PageOfLine(*Doc, p - 1, 1)) continue;
    ++flowedToNewPage;
    EXPECT_EQ(ComputedSpaceBefore(Doc->Paragraph(p)), 0) << p;
  }
  // Without this the loop could skip all the paragraphs and the test would pass without having
  // checked one.
  EXPECT_GT(flowedToNewPage, 0);
}

TEST_F(PageLayoutTest, FirstPageAndOddEvenHeaders) {
  TSection& section = FirstSection();
  section.PageFormat.DifferentFirstPage = 1;
  section.PageFormat.FacingPages = 1;
  AddHeaderFooter(section, THeaderFooterSlot::FirstHeader, 1);
  AddHeaderFooter(section, THeaderFooterSlot::Header, 1);
  AddHeaderFooter(section, THeaderFooterSlot::EvenHeader, 1);
  AddHeaderFooter(section, THeaderFooterSlot::Footer, 1);
  // Twelve lines need at least three pages of five, which is what it takes to see the first-page
  // header, the even header and, on page 3, the ordinary one. Only one footer slot is filled, so
  // the first and even pages have no footer of their own.
  AddParagraph(12);
  Paginate();
  ExpectDump("headers_first_odd_even");
}

// With the white space hidden every page is cut to its body: as tall as the space between
// the margins, with no header, and the text breaks into the same pages as on paper.
TEST_F(PageLayoutTest, HiddenWhiteSpaceCutsEachPageToItsBody) {
  TSection& section = FirstSection();
  AddHeaderFooter(section, THeaderFooterSlot::Header, 1);
  const int32_t par = AddParagraph(12);
  Paginate();
  const int32_t pages = DocLayout(*Doc).PageCount();
  ASSERT_GE(pages, 3);
  std::vector<int32_t> whole;
  for (int32_t n = 1; n <= 12; ++n) whole.push_back(PageOfLine(*Doc, par, n));
  // Shows that the header exists on paper, so that finding none in the second run is due to the
  // hidden white space.
  ASSERT_NE(DocLayout(*Doc).Page(0)->HeaderField, nullptr);

  // The paper layout is dropped before the mode changes, so the second run starts from nothing.
  // DocLayout is asked again after that, not kept as a reference across FreeLayout.
  FreeLayout(*Doc);
  DocLayout(*Doc).HideWhiteSpace = true;
  Paginate();
  ASSERT_EQ(DocLayout(*Doc).PageCount(), pages);
  const TPageFormat& format = section.PageFormat;
  for (int32_t p = 0; p < pages; ++p) {
    SCOPED_TRACE(p);
    const TPage* page = DocLayout(*Doc).Page(p);
    EXPECT_EQ(page->Height(), format.PageHeight - format.TopMargin - format.BottomMargin);
    EXPECT_EQ(page->HeaderField, nullptr);
  }
  for (int32_t n = 1; n <= 12; ++n) EXPECT_EQ(PageOfLine(*Doc, par, n), whole[size_t(n - 1)]) << "line " << n;
}

TEST_F(PageLayoutTest, OddPageBreakLeavesABlankEvenPage) {
  TSection& first = FirstSection();
  // Eleven lines fill pages 1 to 3 as 5 + 5 + 1. The next page would be number 4, which is even,
  // so the following section has to skip it and begin on page 5.
  first.Columns.BreakKind = SectionBreak::OddPage;
  AddSection();
  AddSectionBreakParagraph(11, first);  // pages 1 to 3
  const int32_t next = AddParagraph(1);
  Paginate();
  ASSERT_EQ(DocLayout(*Doc).PageCount(), 5);
  EXPECT_TRUE(DocLayout(*Doc).Page(3)->Children.empty()) << "page 4 is blank, without header or footer";
  EXPECT_EQ(PageOfLine(*Doc, next, 1), 5);
}

// One line leaves room for four more on page 1, so only the paragraph property can send the second
// paragraph to page 2.
TEST_F(PageLayoutTest, PageBreakBeforeStartsANewPage) {
  AddParagraph(1);
  const int32_t p = AddParagraph(1, {.PageBreakBefore = true});
  Paginate();
  EXPECT_EQ(PageOfLine(*Doc, p, 1), 2);
}

TEST_F(PageLayoutTest, ParagraphThatCanNeverBePlacedStopsPagination) {
  AddParagraph(2);
  const int32_t never = AddParagraph(2);
  AddParagraph(2);
  // The paragraph is registered by its address, taken once all paragraphs have been added, so that
  // it cannot depend on how the document grows its storage.
  Builder.NoLines.insert(&Doc->Paragraph(never));
  // The arguments are the 0-based page to start from and the last page wanted. The large limit
  // lets the run end by its own decision and not by reaching the limit.
  Paginate(0, 100000);
  const TDocLayout& layout = DocLayout(*Doc);
  EXPECT_TRUE(layout.Stalled);
  EXPECT_TRUE(layout.Complete) << "nothing asks for further pages";
  EXPECT_EQ(layout.PageCount(), 1) << "the pages that took nothing are dropped";
}

TEST_F(PageLayoutTest, IncrementalPaginationStopsAtTheRequestedPageAndContinues) {
  AddParagraph(23);  // five pages
  // Asks for pages 0 to 1, so two of the five pages (23 lines at five a page) exist afterwards and
  // the layout is not yet complete.
  Paginate(0, 1);
  EXPECT_EQ(DocLayout(*Doc).PageCount(), 2);
  EXPECT_FALSE(DocLayout(*Doc).Complete);
  // The address is kept as well as the dump: comparing it after PaginateToEnd shows that the page
  // object itself was retained, where equal text could also come from a page laid out again.
  const TPage* second = DocLayout(*Doc).Page(1);
  const std::string secondDump = DumpBox(*second);
  PaginateToEnd(*Doc);
  EXPECT_EQ(DocLayout(*Doc).PageCount(), 5);
  EXPECT_TRUE(DocLayout(*Doc).Complete);
  EXPECT_EQ(DocLayout(*Doc).Page(1), second) << "continuing keeps the pages laid out before";
  const std::string all = Dump();
  // Restarts at index 2, so pages 1 and 2 have to stay while pages 3 to 5 are built anew.
  Paginate(2, 1000);
  EXPECT_EQ(Dump(), all) << "restarting from page 3 gives the same pages";
  EXPECT_EQ(DumpBox(*DocLayout(*Doc).Page(1)), secondDump);
}

TEST_F(PageLayoutTest, TextFlowsAroundAPlacedShape) {
  AddParagraph(1);
  const int32_t anchored = AddParagraph(2);
  TStandInShapes shapes;
  shapes.AnchorPar = &Doc->Paragraph(anchored);
  shapes.Size = {2880, 480};
  DocLayout(*Doc).Shapes = &shapes;
  Paginate();
  EXPECT_EQ(shapes.Placed, 1);
  ExpectDump("shape_flows_around");
}

TEST_F(PageLayoutTest, ShapeThatNeverSettlesStopsAfterBoundedRounds) {
  AddParagraph(1);
  const int32_t anchored = AddParagraph(2);
  TStandInShapes shapes;
  shapes.AnchorPar = &Doc->Paragraph(anchored);
  shapes.Size = {200, 100};
  shapes.Restless = true;
  TDocLayout& layout = DocLayout(*Doc);
  layout.Shapes = &shapes;
  // A restless shape gives pagination no stable result to stop at, so this limit alone ends the
  // repetition. The test expects exactly eight rounds, and a finished page after them.
  layout.MaxShapeRounds = 8;
  Paginate();
  EXPECT_EQ(layout.LastShapeRounds, 8);
  EXPECT_TRUE(layout.Complete);
  EXPECT_EQ(layout.PageCount(), 1);
  EXPECT_EQ(PageOfLine(*Doc, anchored, 2), 1) << "the page's text is placed after the last round";
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

// CellLines has one entry per cell, and the tallest cell sets the height of the row. Eight lines
// exceed a page of five, so the row cannot be placed whole anywhere and has to break inside its
// first cell.
TEST_F(PageLayoutTest, TableRowTallerThanAPageIsSplitAndContinued) {
  AddTable({{.CellLines = {8, 2}}, {.CellLines = {1, 1}}});
  AddParagraph(1);
  Paginate();
  ExpectDump("table_row_taller_than_page");
}

TEST_F(PageLayoutTest, TableHeaderRowRepeatsOnTheNextPart) {
  // The header and five body rows make six lines, one more than a page holds, so the table has to
  // break and its next part opens with the header again.
  std::vector<TTestRow> rows{{.CellLines = {1}, .RepeatAsHeader = true}};
  for (int i = 0; i < 5; ++i) rows.push_back({.CellLines = {1}});
  AddTable(rows);
  Paginate();
  ExpectDump("table_repeated_header");
}

TEST_F(PageLayoutTest, HeaderRowAsTallAsThePageIsNotRepeated) {
  // Found by the random documents: repeating it left no room, and pagination stalled.
  AddTable({{.CellLines = {5}, .RepeatAsHeader = true}, {.CellLines = {2}}});
  Paginate();
  const TDocLayout& layout = DocLayout(*Doc);
  EXPECT_FALSE(layout.Stalled);
  EXPECT_TRUE(layout.Complete);
  ASSERT_EQ(layout.PageCount(), 2);
  // A row takes one paragraph per cell and one for its end. With one cell per row the header uses
  // indexes 0 and 1, which makes 2 the cell of the second row.
  EXPECT_EQ(PageOfLine(*Doc, 2, 1), 2) << "the second row's cell starts the second page";
  EXPECT_FALSE(layout.Page(1)->Has(BoxFlag::RepeatedHeaders));
}

// Three lines before the table leave room for two, and the row is three lines high, so it would
// have to split to stay on page 1.
TEST_F(PageLayoutTest, TableRowThatMayNotSplitMovesWhole) {
  AddParagraph(3);
  AddTable({{.CellLines = {3, 1}, .CannotSplit = true}});
  Paginate();
  const TPar& cell = Doc->Paragraph(1);
  // Makes sure there are lines to look at, as the loop below would pass on an empty cell. It
  // compares PageIndex directly, so 1 means the second page.
  ASSERT_EQ(cell.Lines.size(), 3u);
  for (const TLine* line : cell.Lines) EXPECT_EQ(static_cast<const TPage*>(line->Box->Root)->PageIndex, 1);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(PageLayoutTest, DraftViewLaysOutLongSingleColumnStripsWithoutHeaders) {
  Doc->ViewMode = 1;
  // Three columns and a header are set up on purpose, so the checks below show that the draft view
  // ignores both.
  FirstSection().Columns.ColumnCount = 3;
  FirstSection().Columns.EqualColumns = 1;
  AddHeaderFooter(FirstSection(), THeaderFooterSlot::Header, 1);
  AddParagraph(12);
  Paginate();
  const TDocLayout& layout = DocLayout(*Doc);
  ASSERT_EQ(layout.PageCount(), 1);
  const TPage& page = *layout.Page(0);
  EXPECT_EQ(page.Height(), 4 * 31680);
  EXPECT_EQ(page.HeaderBox, nullptr);
  // The children of a page are bands, and the children of a band are its columns.
  const TBox* band = page.Children.front();
  ASSERT_EQ(band->Children.size(), 1u) << "one column in draft views";
  EXPECT_EQ(band->Children[0]->ColumnIndex, 255);
  EXPECT_EQ(page.CountLines(), 12);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(PageLayoutTest, EndnotesAtTheEndOfEachSectionFollowItsText) {
  TSection& first = FirstSection();
  first.Endnotes.Position = 0;
  first.Columns.BreakKind = SectionBreak::NewPage;
  TSection& second = AddSection();
  const int32_t a = AddSectionBreakParagraph(1, first, {.EndnoteLines = 1});
  const int32_t b = AddParagraph(1, {.EndnoteLines = 1});
  Paginate();
  ASSERT_EQ(DocLayout(*Doc).PageCount(), 2);
  // The notes stand in the endnote story in the order of their references, one paragraph each, so
  // firstNote + 1 belongs to the second section.
  const int32_t firstNote = Doc->GetStoryStart(TStory::Endnotes);
  EXPECT_EQ(PageOfLine(*Doc, a, 1), 1);
  EXPECT_EQ(PageOfLine(*Doc, firstNote, 1), 1) << "the first section's endnote ends its text";
  EXPECT_EQ(PageOfLine(*Doc, b, 1), 2);
  EXPECT_EQ(PageOfLine(*Doc, firstNote + 1, 1), 2);
  // The test sets only the first section's position. This check confirms that the second note was
  // placed under the same setting.
  EXPECT_EQ(second.Endnotes.Position, 0);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(PageLayoutTest, ShapeWhoseAnchorIsPushedOffThePageMovesOnWithIt) {
  AddParagraph(3);
  // Without the shape, 3 + 2 lines fill page 1 exactly, so there is no spare room below the anchor
  // paragraph when the shape pushes it down.
  const int32_t anchored = AddParagraph(2);
  TStandInShapes shapes;
  shapes.AnchorPar = &Doc->Paragraph(anchored);
  shapes.Size = {2880, 600};  // pushes its own paragraph below the page's end
  DocLayout(*Doc).Shapes = &shapes;
  Paginate();
  ExpectDump("shape_anchor_moves_on");
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(PageLayoutTest, DegeneratePageSettingsStillPlaceEveryLine) {
  struct Case {
    const char* Name;
    int32_t Height;
    int32_t Top;
    int32_t Bottom;
  };
  // Margins subtracted from the page height leave 0 in the first case and 2640 - 2000 - 2000 =
  // -1360 in the second. Pagination must still move forward with such a body, or it would stall
  // without placing text.
  const Case cases[] = {
      {"no page height", 0, 0, 0},
      {"margins larger than the page", 2640, 2000, 2000},
      {"negative margins", 2640, -500, -500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    TPageFormat& pf = FirstSection().PageFormat;
    pf.PageHeight = c.Height;
    pf.TopMargin = c.Top;
    pf.BottomMargin = c.Bottom;
    const int32_t p = AddParagraph(6);
    Paginate();
    const TDocLayout& layout = DocLayout(*Doc);
    EXPECT_TRUE(layout.Complete);
    EXPECT_FALSE(layout.Stalled);
    // PageOfLine returns 0 both for a line that was not placed and for one that does not exist, so
    // this also proves that all six lines were built.
    for (int32_t n = 1; n <= 6; ++n) EXPECT_GT(PageOfLine(*Doc, p, n), 0) << "line " << n;
  }
}

// A layout can be complete with no pages at all, so Complete alone does not mean that there is a
// first page to read.
TEST_F(PageLayoutTest, EmptyMainStoryHasNoPages) {
  Paginate();
  EXPECT_EQ(DocLayout(*Doc).PageCount(), 0);
  EXPECT_TRUE(DocLayout(*Doc).Complete);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(PageLayoutTest, LineNumbersRestartByPageSectionOrNever) {
  struct Case {
    int8_t Restart;  // 0 each page, 1 each section, 2 continuous
    std::vector<int32_t> Numbers;  // of the seven lines of the first section, then the second's two
  };
  // Page 1 holds lines one to five; page 2 holds the last two of the first section and the two of
  // the second. Restarting by page therefore counts 1 to 4 straight across the section break,
  // while restarting by section gives 6, 7, 1, 2 there.
  const Case cases[] = {{0, {1, 2, 3, 4, 5, 1, 2, 3, 4}}, {1, {1, 2, 3, 4, 5, 6, 7, 1, 2}}, {2, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Restart);
    TearDown();
    SetUp();
    TSection& first = FirstSection();
    first.PageFormat.LineNumberingCountBy = 1;
    first.PageFormat.LineNumberingStart = 1;
    first.PageFormat.LineNumberingRestart = c.Restart;
    first.Columns.BreakKind = SectionBreak::Continuous;
    AddSection();
    const int32_t a = AddSectionBreakParagraph(7, first);
    const int32_t b = AddParagraph(2);
    // Stands after the numbered lines, so leaving it out cannot shift their numbers. A LineNumber
    // of 0 marks a line without a number.
    const int32_t excluded = AddParagraph(1);
    SetParFormatField(Doc->Paragraph(excluded).Format, TParProp::SuppressLineNumbers, 1);
    Paginate();
    std::vector<int32_t> numbers;
    for (int32_t p : {a, b})
      for (const TLine* line : Doc->Paragraph(p).Lines) numbers.push_back(line->LineNumber);
    EXPECT_EQ(numbers, c.Numbers);
    EXPECT_EQ(Doc->Paragraph(excluded).Lines[0]->LineNumber, 0);
  }
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(PageLayoutTest, MirroredMarginsSwapOnEvenPages) {
  TPageFormat& pf = FirstSection().PageFormat;
  pf.MirrorMargins = 1;
  pf.LeftMargin = 1080;  // the inside margin
  pf.RightMargin = 360;
  AddParagraph(7);
  Paginate();
  const TDocLayout& layout = DocLayout(*Doc);
  ASSERT_EQ(layout.PageCount(), 2);
  // Goes from page to band to column, because the horizontal margins are held as the insets of the
  // column box. Index 0 is page 1, an odd page, and index 1 is page 2, an even one.
  const TBox* odd = layout.Page(0)->Children.front()->Children.front();
  const TBox* even = layout.Page(1)->Children.front()->Children.front();
  EXPECT_EQ(odd->Insets.Left, 1080);
  EXPECT_EQ(odd->Insets.Right, 360);
  EXPECT_EQ(even->Insets.Left, 360) << "a left page has its inside margin on the right";
  EXPECT_EQ(even->Insets.Right, 1080);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

TEST_F(PageLayoutTest, FootnoteNumbersStartAndRestartEachPage) {
  struct Case {
    uint8_t Restart;  // 0 continuous, 2 each page
    int32_t NextOnSecondPage;
  };
  // Page 1 takes 1 + 2 body lines and a one-line note. The last paragraph needs two more lines
  // with its note and only one is left, so both go to page 2. There the next number is 3 when
  // counting on and 2 when restarting.
  for (const Case& c : {Case{0, 3}, Case{2, 2}}) {
    SCOPED_TRACE(c.Restart);
    TearDown();
    SetUp();
    TSection& section = FirstSection();
    section.Footnotes.Start = 1;
    section.Footnotes.Restart = c.Restart;
    AddParagraph(1, {.FootnoteLines = 1});
    AddParagraph(2);
    const int32_t last = AddParagraph(1, {.FootnoteLines = 1});
    Paginate();
    const TDocLayout& layout = DocLayout(*Doc);
    ASSERT_EQ(layout.PageCount(), 2);
    ASSERT_EQ(PageOfLine(*Doc, last, 1), 2);
    EXPECT_EQ(layout.Page(0)->NextFootnoteNumber, 2) << "one note on the first page, numbered from the start";
    EXPECT_EQ(layout.Page(1)->NextFootnoteNumber, c.NextOnSecondPage);
  }
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

// The paragraphs' shape, for the message of a failing random case.
std::string DebugDocOf(TDoc& doc) {
  // Reports line counts as they are when it is called, so it is meant for use after pagination.
  std::string s;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
    const TPar& par = doc.Paragraph(p);
    s += "p" + std::to_string(p) + " len " + std::to_string(par.Length) + " lines " + std::to_string(par.Lines.size()) +
         " tl " + std::to_string(ParProp(par, static_cast<int>(TParProp::TableLevel))) + " kwn " +
         std::to_string(ParProp(par, static_cast<int>(TParProp::KeepWithNext))) + " kt " +
         std::to_string(ParProp(par, static_cast<int>(TParProp::KeepTogether))) + " pbb " +
         std::to_string(ParProp(par, static_cast<int>(TParProp::PageBreakBefore))) + "\n";
  }
  return s;
}

// Every line of the story is placed once, in order, in a box that lists it at its slot.
void ExpectStoryPlacedInOrder(TDoc& doc, TStory story) {
  // Follows the link both ways: the line names its box and slot, and that slot must hold the same
  // line. A failed ASSERT leaves only this helper, and the calling test goes on.
  const int32_t first = doc.GetStoryStart(story);
  int32_t lastPage = 0;
  for (int32_t p = first; p < first + doc.StorySize(story); ++p) {
    for (const TLine* line : doc.Paragraph(p).Lines) {
      ASSERT_NE(line->Box, nullptr) << "paragraph " << p << " line " << line->Index << DumpLayout(doc) << DebugDocOf(doc);
      // Guards the indexing on the next line, which would read past the end if BoxIndex were
      // stale.
      ASSERT_LT(line->BoxIndex, line->Box->Lines.size());
      EXPECT_EQ(line->Box->Lines[line->BoxIndex], line);
      const int32_t page = static_cast<const TPage*>(line->Box->Root)->PageIndex;
      // Cells of a row stand side by side, so only text outside tables keeps a strict order.
      if (ParProp(doc.Paragraph(p), static_cast<int>(TParProp::TableLevel)) > 0) continue;
      // Compares with the last line outside tables, as table lines never update lastPage. Equal
      // pages are allowed, since a page holds several lines.
      EXPECT_GE(page, lastPage) << "paragraph " << p << " line " << line->Index;
      lastPage = page;
    }
  }
}

TEST_F(PageLayoutTest, RandomDocumentsPlaceEverythingOnceAndRepaginateTheSame) {
  // The seed is fixed and the standard defines the output of mt19937, so a failing round can be
  // repeated. The draws form one sequence: adding, removing or reordering a pick changes all the
  // documents that follow.
  std::mt19937 random(20261214);
  // These totals are compared with minimums after the last round, so the test fails if the
  // generator drifts towards trivial documents. More than 80 pages in 40 rounds means over two
  // pages a round on average.
  int32_t pages = 0;
  int32_t notes = 0;
  int32_t multiColumn = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    TearDown();
    SetUp();
    // Gives 0 to n - 1 and needs n above zero. The plain remainder is the same with any standard
    // library, unlike the results of the library's distributions.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TSection& first = FirstSection();
    first.Columns.ColumnCount = 1 + pick(3);
    first.Columns.EqualColumns = 1;
    first.Columns.ColumnSpacing = 360;
    first.Columns.BreakKind = pick(4);
    if (pick(3) == 0) AddHeaderFooter(first, THeaderFooterSlot::Header, 1 + pick(2));
    if (pick(3) == 0) AddHeaderFooter(first, THeaderFooterSlot::Footer, 1 + pick(2));
    first.PageFormat.DifferentFirstPage = pick(2);
    const bool twoSections = pick(2) == 0;
    if (twoSections) AddSection().Columns = DefaultSectColumns();
    const int paragraphs = 3 + pick(10);
    for (int i = 0; i < paragraphs; ++i) {
      TParOptions o;
      o.KeepWithNext = pick(4) == 0;
      o.KeepTogether = pick(6) == 0;
      o.WidowControl = pick(2) == 0;
      o.PageBreakBefore = pick(10) == 0;
      o.SpaceBefore = pick(3) == 0 ? -20 : 0;
      o.FootnoteLines = pick(5) == 0 ? 1 + pick(7) : 0;
      const int lines = 1 + pick(8);
      // The table goes in before this round's paragraph, so a paragraph always follows it and two
      // tables never touch.
      if (pick(6) == 0) {
        std::vector<TTestRow> rows;
        const int count = 1 + pick(4);
        for (int r = 0; r < count; ++r)
          rows.push_back({.CellLines = {1 + pick(7), 1 + pick(3)}, .CannotSplit = pick(3) == 0, .RepeatAsHeader = r == 0 && pick(2) == 0});
        AddTable(rows);
      }
      // With 3 to 12 paragraphs the break falls between the first and the last, so both sections
      // have text: for 3 it is at index 1, with one paragraph on either side.
      if (twoSections && i == paragraphs / 2)
        AddSectionBreakParagraph(lines, first, o);
      else
        AddParagraph(lines, o);
    }
    TStandInShapes shapes;
    // The anchor may lie in a table cell too.
    if (const int32_t anchor = pick(Doc->MainParagraphCount()); pick(4) == 0) {
      shapes.AnchorPar = &Doc->Paragraph(anchor);
      shapes.Size = {400 + pick(2500), 100 + pick(1400)};
      DocLayout(*Doc).Shapes = &shapes;
    }
    Paginate();
    TDocLayout& layout = DocLayout(*Doc);
    ASSERT_TRUE(layout.Complete);
    EXPECT_FALSE(layout.Stalled) << Dump() << DebugDocOf(*Doc);
    ExpectStoryPlacedInOrder(*Doc, TStory::Main);
    ExpectStoryPlacedInOrder(*Doc, TStory::Footnotes);

    pages += layout.PageCount();
    notes += Doc->StorySize(TStory::Footnotes);
    multiColumn += first.Columns.ColumnCount > 1 ? 1 : 0;
    const std::string whole = Dump();
    // For five pages this is index 2, so two pages are kept and three are laid out again; a single
    // page gives 0 and is redone completely.
    const int32_t restart = layout.PageCount() / 2;
    // The qualifier selects the free function, since the fixture's own Paginate would hide it
    // inside the test body.
    qlx::Paginate(*Doc, restart, 100000);
    EXPECT_EQ(Dump(), whole) << "re-paginating from page " << restart + 1 << " gives the same layout";
    DocLayout(*Doc).Shapes = nullptr;
  }
  // The cases really cover several pages, notes and columns.
  EXPECT_GT(pages, 80);
  EXPECT_GT(notes, 20);
  EXPECT_GT(multiColumn, 10);
}

}  // namespace
}  // namespace qlx::test

namespace qlx::test {
namespace {

// Tries 72 combinations (2 x 3 x 2 x 3 x 2). The rows are 2, 3 and 4 lines high, nine in all, so
// the table crosses a page end even before the shape takes up room.
TEST_F(PageLayoutTest, ShapesAnchoredInTableCellsNeverStallPagination) {
  for (int before = 0; before <= 3; before += 3)
    for (int anchorRow = 0; anchorRow < 3; ++anchorRow)
      for (int cell = 0; cell < 2; ++cell)
        for (int32_t height : {300, 900, 1400})
          for (bool cannotSplit : {false, true}) {
            SCOPED_TRACE(testing::Message() << "before " << before << " row " << anchorRow << " cell " << cell
                                            << " height " << height << " cannot split " << cannotSplit);
            TearDown();
            SetUp();
            if (before) AddParagraph(before);
            // Read before the table is added, so it is the index the table's first cell is about
            // to get.
            const int32_t firstCell = Doc->MainParagraphCount();
            AddTable({{.CellLines = {2, 1}, .CannotSplit = cannotSplit},
                      {.CellLines = {3, 2}, .CannotSplit = cannotSplit},
                      {.CellLines = {1, 4}, .CannotSplit = cannotSplit}});
            AddParagraph(2);
            TStandInShapes shapes;
            // Each row takes three paragraphs, two cells and the row end. With a paragraph before
            // the table firstCell is 1, and row 2, cell 1 is paragraph 1 + 2 * 3 + 1 = 8.
            shapes.AnchorPar = &Doc->Paragraph(firstCell + anchorRow * 3 + cell);
            shapes.Size = {600, height};
            DocLayout(*Doc).Shapes = &shapes;
            Paginate();
            TDocLayout& layout = DocLayout(*Doc);
            ASSERT_TRUE(layout.Complete);
            EXPECT_FALSE(layout.Stalled) << Dump();
            ExpectStoryPlacedInOrder(*Doc, TStory::Main);
            // The shape stands once, on the page that holds its anchor.
            int32_t showing = 0;
            // Goes through all the pages, not just the anchor's, so that a copy left behind on a
            // page the anchor has moved away from raises the count to 2, and a lost shape leaves
            // it at 0.
            for (const TPage* page : layout.Pages)
              for (const TPlacedShape& s : page->Shapes) {
                ++showing;
                const TLine* anchorLine = shapes.AnchorPar->Lines.empty() ? nullptr : shapes.AnchorPar->Lines.front();
                ASSERT_NE(anchorLine, nullptr);
                // An anchor line without a box gives null here, which cannot equal the page, so a
                // shape shown for unplaced text fails as well.
                EXPECT_EQ(anchorLine->Box ? anchorLine->Box->Root : nullptr, page) << s.Shape << Dump();
              }
            EXPECT_EQ(showing, 1) << Dump();
            DocLayout(*Doc).Shapes = nullptr;
          }
}

}  // namespace
}  // namespace qlx::test
