#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/CollapsedText.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "tests/engine/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

// Pages hold five lines of body text (see PageLayoutTest::SetUp).

bool Placed(TDoc& doc, int32_t par) {
  for (const TLine* line : doc.Paragraph(par).Lines)
    if (line->Box) return true;
  return false;
}

int32_t PageOf(TDoc& doc, int32_t par) {
  const TPar& p = doc.Paragraph(par);
  if (p.Lines.empty() || !p.Lines.front()->Box) return -1;
  return static_cast<const TPage*>(p.Lines.front()->Box->Root)->PageIndex;
}

TEST_F(PageLayoutTest, CollapsedHeadingHidesItsBodyDownToTheNextHeadingOfItsRank) {
  Doc->SetModeFlag(DocMode::HasCollapsedHeadings, true);
  const int32_t heading = AddParagraph(1, {.OutlineLevel = 0, .Collapsed = true});
  const int32_t body = AddParagraph(3);
  const int32_t sub = AddParagraph(1, {.OutlineLevel = 1});
  AddTable({{.CellLines = {2, 1}}});
  const int32_t next = AddParagraph(1, {.OutlineLevel = 0});
  const int32_t after = AddParagraph(2);
  Paginate();
  ExpectDump("collapsed_heading");

  int32_t first = 0, last = 0;
  ASSERT_TRUE(HiddenUnderHeading(*Doc, heading, first, last));
  EXPECT_EQ(first, body);
  EXPECT_EQ(last, next - 1) << "the table under the heading is hidden whole";
  for (int32_t p = body; p < next; ++p) EXPECT_FALSE(Placed(*Doc, p)) << p;
  EXPECT_TRUE(CollapsedBlockOf(*Doc, sub, first, last));
  EXPECT_FALSE(CollapsedBlockOf(*Doc, next, first, last));
  EXPECT_EQ(PageOf(*Doc, after), 0) << "hidden text takes no room";
  EXPECT_EQ(DocLayout(*Doc).PageCount(), 1);
}

TEST_F(PageLayoutTest, TextHiddenAcrossAPageEndResumesWithTheNextShownParagraph) {
  // The collapsed heading ends the first page; the page after starts with the first shown
  // paragraph, and text hidden to the end of the document leaves no empty page behind.
  Doc->SetModeFlag(DocMode::HasCollapsedHeadings, true);
  AddParagraph(4);
  AddParagraph(1, {.OutlineLevel = 2, .Collapsed = true});
  AddParagraph(7);
  const int32_t shown = AddParagraph(2, {.OutlineLevel = 2});
  AddParagraph(6, {.OutlineLevel = 0, .Collapsed = true});
  AddParagraph(1, {.OutlineLevel = 0, .Collapsed = true});
  AddParagraph(9);
  Paginate();
  const TDocLayout& layout = DocLayout(*Doc);
  EXPECT_TRUE(layout.Complete);
  EXPECT_FALSE(layout.Stalled);
  EXPECT_EQ(PageOf(*Doc, shown), 1);
  EXPECT_EQ(layout.PageCount(), 3);
  EXPECT_EQ(PageOf(*Doc, shown + 2), 2);
  EXPECT_FALSE(Placed(*Doc, shown + 3));
}

TEST_F(PageLayoutTest, HiddenTextThatEndsASectionStartsTheNextSectionsPage) {
  // The section break lies in the hidden text: the shown text after it belongs to the next
  // section, which starts a new page.
  Doc->SetModeFlag(DocMode::HasCollapsedHeadings, true);
  TSection& first = FirstSection();
  first.Columns.BreakKind = SectionBreak::NewPage;
  TSection& second = AddSection();
  const int32_t heading = AddParagraph(1, {.OutlineLevel = 0, .Collapsed = true});
  AddParagraph(2);
  AddSectionBreakParagraph(1, first);
  const int32_t shown = AddParagraph(1, {.OutlineLevel = 0});
  Paginate();
  const TDocLayout& layout = DocLayout(*Doc);
  EXPECT_TRUE(layout.Complete);
  ASSERT_EQ(layout.PageCount(), 2);
  EXPECT_EQ(PageOf(*Doc, heading), 0);
  EXPECT_EQ(PageOf(*Doc, shown), 1);
  EXPECT_EQ(layout.Page(1)->Section, &second);
}

TEST_F(PageLayoutTest, CollapsedFlagsHideNothingWhileTheDocumentHoldsNoCollapsedHeadings) {
  AddParagraph(1, {.OutlineLevel = 0, .Collapsed = true});
  const int32_t body = AddParagraph(2);
  Paginate();
  int32_t first = 0, last = 0;
  EXPECT_FALSE(CollapsedBlockOf(*Doc, body, first, last));
  EXPECT_TRUE(Placed(*Doc, body));
}

// A note whose reference lies in collapsed text is hidden with it, wherever its kind and the
// view put notes: footnotes at the page end, endnotes at the document end, at each section's
// end, or after the text of a draft view. The notes of shown text stay. The heading is
// collapsed after a first layout, as the collapse commands do, so the hidden paragraph has
// been laid out once.
TEST_F(PageLayoutTest, NotesOfCollapsedTextAreHiddenWithIt) {
  struct TCase {
    const char* Name;
    bool Endnote;
    uint8_t EndnotePosition;  // 3 document end, 0 section end
    int32_t ViewMode;         // 0 print layout, 1 draft
  };
  for (const TCase& c : {TCase{"footnote", false, 3, 0}, TCase{"endnote at the document end", true, 3, 0},
                         TCase{"endnote at the section end", true, 0, 0}, TCase{"endnote in draft view", true, 3, 1}}) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Doc->ViewMode = c.ViewMode;
    FirstSection().Endnotes.Position = c.EndnotePosition;
    const TParOptions withNote = c.Endnote ? TParOptions{.EndnoteLines = 1} : TParOptions{.FootnoteLines = 1};
    const int32_t heading = AddParagraph(1, {.OutlineLevel = 0});
    const int32_t hidden = AddParagraph(1, withNote);
    AddParagraph(1, {.OutlineLevel = 0});
    const int32_t shown = AddParagraph(1, withNote);
    Paginate();
    const TStory story = c.Endnote ? TStory::Endnotes : TStory::Footnotes;
    const int32_t hiddenNote = Doc->GetStoryStart(story);
    const int32_t shownNote = hiddenNote + 1;
    ASSERT_TRUE(Placed(*Doc, hiddenNote));
    ASSERT_TRUE(Placed(*Doc, shownNote));

    SetParFormatField(Doc->Paragraph(heading).Format, TParProp::Collapsed, 1);
    Doc->SetModeFlag(DocMode::HasCollapsedHeadings, true);
    Paginate();
    EXPECT_FALSE(Placed(*Doc, hidden));
    EXPECT_TRUE(Placed(*Doc, shown));
    EXPECT_FALSE(Placed(*Doc, hiddenNote)) << "the note of hidden text";
    EXPECT_TRUE(Placed(*Doc, shownNote)) << "the note of shown text";
  }
}

}  // namespace
}  // namespace qlx::test
