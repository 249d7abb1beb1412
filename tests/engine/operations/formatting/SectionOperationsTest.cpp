/*
 * Exercises section-level editing: page settings, columns, note options, merging and deleting
 * sections, and formatting a selection as a section of its own. Tests start from a fixture
 * document with two sections, the first covering paragraphs 0 and 1, the second paragraph 2. A
 * request begins as one that keeps everything, and the test then sets just the fields it wants
 * changed. The range in the arguments decides which sections are touched. Results are read from
 * the section objects, and the history is checked because one command must remain one undo step
 * however many sections it alters.
 */
#include "engine/operations/formatting/SectionOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/model/sections/SectionFormatting.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace qlx {
namespace {

using test::DumpDocState;
using test::MakeEditFixtureDoc;
using test::TEditFixtureDoc;

// Each test builds its own document, which comes together with the handles of its two sections.
// Handles are used to look sections up again after an operation.
class SectionOperationsTest : public test::TEditingEngineTest {
 protected:
  static TEditFixtureDoc MakeDoc() {
    TEditFixtureDoc f = MakeEditFixtureDoc();
    SetDocumentHasWindow(*f.Doc, true);
    return f;
  }
  // An empty range at the very start of the document; the section that contains it is the one
  // addressed.
  static TDocRange FirstSectionRange() {
    TDocRange r;
    MakeRange(0, 0, 0, 0, r);
    return r;
  }
};

TEST_F(SectionOperationsTest, PageRequestsKeepTextRoomAndTurnThePage) {
  // Request changes the keep-all request in place, and Check looks at the first section's page
  // format afterwards.
  struct TCase {
    const char* Name;
    std::function<void(TPageFormat&)> Request;
    std::function<void(const TPageFormat&)> Check;
  };
  // Letter, one-inch margins: 12240 x 15840.
  const std::vector<TCase> cases = {
      {"a left margin beyond the text room is cut to leave 180 twips",
       [](TPageFormat& r) { r.LeftMargin = 20000; },
       [](const TPageFormat& f) { EXPECT_EQ(f.LeftMargin, 12240 - 1440 - 180); }},
      {"a negative margin becomes 0", [](TPageFormat& r) { r.TopMargin = -50; },
       [](const TPageFormat& f) { EXPECT_EQ(f.TopMargin, 0); }},
      {"only the orientation turns a portrait page",
       [](TPageFormat& r) { r.Landscape = 1; },
       [](const TPageFormat& f) {
         EXPECT_EQ(f.Landscape, 1);
         // Asking for landscape alone swaps the two page dimensions; the request itself gives
         // neither of them.
         EXPECT_EQ(f.PageWidth, 15840);
         EXPECT_EQ(f.PageHeight, 12240);
       }},
      {"a header distance beyond 40 per cent of the height is cut",
       [](TPageFormat& r) { r.HeaderDistance = 9000; },
       [](const TPageFormat& f) { EXPECT_EQ(f.HeaderDistance, 15840 * 40 / 100); }},
      {"width and margins given together are taken as given",
       [](TPageFormat& r) {
         // These margins leave 10000 - 100 - 200 = 9700 twips for text, far above the minimum, so
         // nothing is cut.
         r.PageWidth = 10000;
         r.LeftMargin = 100;
         r.RightMargin = 200;
       },
       [](const TPageFormat& f) {
         EXPECT_EQ(f.PageWidth, 10000);
         EXPECT_EQ(f.LeftMargin, 100);
         EXPECT_EQ(f.RightMargin, 200);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    // A copy, not a reference, so that it still holds the old values when compared after the
    // operation.
    const TPageFormat other = doc.SectionOf(f.SecondSection)->PageFormat;
    TPageSettingsArgs a;
    // Has to come before the case's own change, which it would otherwise overwrite.
    a.Request = KeepAllPageRequest();
    c.Request(a.Request);
    a.Range = FirstSectionRange();
    ASSERT_TRUE(PerformOperation(doc, OpCode::ChangePageSettings, a));
    ASSERT_EQ(History(doc).List.size(), 1u);
    c.Check(doc.SectionOf(f.FirstSection)->PageFormat);
    // The range lay in the first section, so the second one's margin must stay as it was.
    EXPECT_EQ(doc.SectionOf(f.SecondSection)->PageFormat.LeftMargin, other.LeftMargin);
  }
}

TEST_F(SectionOperationsTest, EvenedOutColumnsGetWidthsOnlyWhenTheyWereNotEqual) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  // The second section has two equal columns: evening them out changes nothing.
  TFormatSectionsArgs a;
  a.Request = KeepAllColumnsRequest();
  a.Request.EqualColumns = kEvenOutColumns;
  // Paragraph 2 belongs to the second section, so the first is left out.
  MakeRange(2, 0, 2, 0, a.Range);
  ASSERT_TRUE(PerformOperation(doc, OpCode::FormatSections, a));
  // The operation succeeds without leaving a step, so a true result does not mean that anything
  // changed.
  EXPECT_TRUE(History(doc).List.empty());
  // Made custom first, evening out fills the even layout: two columns of
  // (12240 - 1800 - 1440 - 360) / 2 = 4320 twips, 360 apart.
  doc.SectionOf(f.SecondSection)->Columns.EqualColumns = 0;
  // The same arguments run again; the cleared flag in the section is what makes the request take
  // effect this time.
  ASSERT_TRUE(PerformOperation(doc, OpCode::FormatSections, a));
  const TSectColumns& c = doc.SectionOf(f.SecondSection)->Columns;
  // Evening out does not switch the flag back on: the columns remain individually stored ones that
  // happen to have equal widths.
  EXPECT_EQ(c.EqualColumns, 0);
  EXPECT_EQ(c.Columns[0].Width, 4320);
  EXPECT_EQ(c.Columns[0].Gap, 360);
  // The second column starts after the first one's width and gap: 4320 + 360 = 4680. As the last
  // column it has no gap after it.
  EXPECT_EQ(c.Columns[1].X, 4680);
  EXPECT_EQ(c.Columns[1].Gap, 0);
  EXPECT_EQ(c.BreakKind, SectionBreak::NewPage);
}

// The merge removes the break that separated the sections and leaves the characters alone. The
// surviving section takes its layout from the source, hence two columns.
TEST_F(SectionOperationsTest, MergingSectionsJoinsTheTextAndGivesTheTargetTheSourcesFormatting) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  const std::string before = DumpDocState(doc);
  TMergeSectionsArgs a;
  a.Target = f.FirstSection;
  a.Source = f.SecondSection;
  ASSERT_TRUE(PerformOperation(doc, OpCode::MergeSections, a));
  EXPECT_EQ(StoryText(doc, TStory::Main), "Hello world#\nSecond#x#\nThird#\n");
  // The break was held by paragraph 1, the last one of the first section. With it gone, paragraph
  // 2 belongs to the same section.
  EXPECT_EQ(doc.Paragraph(1).GetSectionBreak(), kNoObject);
  ASSERT_EQ(doc.SectionsInOrder().size(), 1u);
  EXPECT_EQ(doc.SectionsInOrder()[0]->Columns.ColumnCount, 2);
  EXPECT_EQ(UndoNameText(History(doc).List.back()->UndoName), "format sections");
  test::ExpectUndoRedoTwice(doc, before, test::TDumpScope::AllObjects);
}

TEST_F(SectionOperationsTest, AScopeOfSelectedTextGetsSectionBreaksAroundIt) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  const std::string before = DumpDocState(doc, test::TDumpScope::Shown);
  doc.Selection().SetSingleRange(0, 2, 0, 5);  // "llo" of "Hello world"
  // Starts from keep-all so that the column settings not named below stay those of the section
  // being split.
  TSectColumns columns = KeepAllColumnsRequest();
  columns.ColumnCount = 3;
  columns.ColumnSpacing = 240;
  columns.EqualColumns = 1;
  ASSERT_TRUE(doc.ApplySectionFormat(TApplyScope::SelectedText, nullptr, &columns, nullptr,
                                     TSectionApplyMode::SectionSettings));
  // The two breaks cut the first paragraph into three, each with a mark of its own, so the space
  // before "world" now opens a paragraph.
  EXPECT_EQ(StoryText(doc, TStory::Main), "He#\nllo#\n world#\nSecond#x#\nThird#\n");
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  // The sections are "He", "llo", the rest of the old first section, and the old second section.
  // The parts on either side of "llo" keep the single column they had.
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0]->Columns.ColumnCount, 1);
  EXPECT_EQ(sections[1]->Columns.ColumnCount, 3);
  EXPECT_EQ(sections[2]->Columns.ColumnCount, 1);
  // Inserting both breaks and formatting the middle section count as one step, so a single undo
  // rejoins the paragraph.
  ASSERT_EQ(History(doc).List.size(), 1u);
  EXPECT_EQ(UndoNameText(History(doc).List[0]->UndoName), "format sections");
  test::ExpectUndoRedoTwice(doc, before, test::TDumpScope::Shown);
}

TEST_F(SectionOperationsTest, NoteOptionsChangeEverySectionOfTheRangeAndTheReferenceFormats) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  // Copies of the current options are edited and passed in whole, so whatever is not changed here
  // is written back as it was. The endnote options go in unaltered.
  TNoteOptions foot = doc.SectionOf(f.FirstSection)->Footnotes;
  foot.NumberFormat = 2;
  const TNoteOptions end = doc.SectionOf(f.FirstSection)->Endnotes;
  TCharFormat footRef = doc.FootnoteReferenceFormat;
  footRef[TCharProp::Bold] = 1;
  TDocRange all;
  // Reaches from the first section into paragraph 2, so that both sections are covered.
  MakeRange(0, 0, 2, 0, all);
  const std::string before = DumpDocState(doc);
  // FormatNotes is called directly and not through PerformOperation, so the test opens the
  // operation, ends it and commits the result itself. Without this bracket there would be no step
  // for the undo check below.
  BeginOperation(doc, 59);
  FormatNotes(doc, all, foot, end, footRef, doc.EndnoteReferenceFormat);
  CommitOperation(doc, EndOperation(doc));
  EXPECT_EQ(doc.SectionOf(f.FirstSection)->Footnotes.NumberFormat, 2);
  EXPECT_EQ(doc.SectionOf(f.SecondSection)->Footnotes.NumberFormat, 2);
  // The look of the reference mark is stored once on the document, unlike the number format, which
  // each section holds.
  EXPECT_EQ(doc.FootnoteReferenceFormat[TCharProp::Bold], 1);
  test::ExpectUndoRedoTwice(doc, before, test::TDumpScope::AllObjects);
}

// Deleting a section takes its text through its break in one step; the last one, having no
// break, goes from the end of the paragraph before it, and what stays keeps the formatting
// of the section it belonged to. A lone section is not deleted.
TEST_F(SectionOperationsTest, DeletingASectionTakesItsTextAndKeepsTheOtherSectionsFormatting) {
  struct TCase {
    const char* Name;
    bool First;
    const char* Text;
    int32_t Columns;
    int32_t Caret;
  };
  const TCase cases[] = {
      {"the first section", true, "Third#\n", 2, 0},
      {"the last section", false, "Hello world#\nSecond#x#\n", 1, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditFixtureDoc f = MakeDoc();
    TDoc& doc = *f.Doc;
    const std::string before = DumpDocState(doc);
    // Read before the deletion, while both sections still exist. When the last section goes, the
    // first must keep this count.
    const int32_t firstColumns = doc.SectionOf(f.FirstSection)->Columns.ColumnCount;
    bool deleted = false;
    // The step takes a callback, so the result of DeleteSection comes out through a captured
    // variable. It starts as false, so a callback that did not run would fail the check too.
    ASSERT_TRUE(PerformEditStep(doc, 20, [&](TDoc& d) { deleted = DeleteSection(d, c.First ? f.FirstSection : f.SecondSection); }));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(StoryText(doc, TStory::Main), c.Text);
    ASSERT_EQ(doc.SectionsInOrder().size(), 1u);
    EXPECT_EQ(doc.SectionsInOrder()[0]->Columns.ColumnCount, c.First ? 2 : firstColumns);
    // The caret lands where the text was removed: at the start of the document for the first
    // section, in the paragraph before the gap for the last.
    EXPECT_EQ(doc.Caret.Par, c.Caret);
    ASSERT_EQ(History(doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(doc).List[0]->UndoName), "delete text");
    test::ExpectUndoRedoTwice(doc, before, test::TDumpScope::AllObjects);

    bool again = true;
    // Going back one step restores both sections, so that deleting the first leaves exactly one,
    // whichever case has just run.
    UndoStep(doc, true);
    ASSERT_TRUE(PerformEditStep(doc, 20, [&](TDoc& d) { DeleteSection(d, f.FirstSection); }));
    // The survivor is looked up by position and turned back into a handle. Since again starts as
    // true, the refusal has to be reported by the call itself.
    PerformEditStep(doc, 20, [&](TDoc& d) { again = DeleteSection(d, d.HandleOf(d.SectionsInOrder()[0])); });
    EXPECT_FALSE(again) << "the one section left stays";
  }
}

// Mirror margins and different odd and even pages asked for one section reach every section:
// the document has them or not.
TEST_F(SectionOperationsTest, MirrorMarginsAndFacingPagesReachEverySection) {
  TEditFixtureDoc f = MakeDoc();
  TDoc& doc = *f.Doc;
  // Saved before the operation, as the margin of this section must come through unchanged.
  const int32_t otherLeft = doc.SectionOf(f.SecondSection)->PageFormat.LeftMargin;
  TPageSettingsArgs a;
  a.Request = KeepAllPageRequest();
  a.Request.MirrorMargins = 1;
  a.Request.FacingPages = 1;
  a.Request.LeftMargin = 2000;
  a.Range = FirstSectionRange();
  ASSERT_TRUE(PerformOperation(doc, OpCode::ChangePageSettings, a));
  for (TObjHandle h : {f.FirstSection, f.SecondSection}) {
    EXPECT_EQ(doc.SectionOf(h)->PageFormat.MirrorMargins, 1);
    EXPECT_EQ(doc.SectionOf(h)->PageFormat.FacingPages, 1);
  }
  EXPECT_EQ(doc.SectionOf(f.FirstSection)->PageFormat.LeftMargin, 2000);
  EXPECT_EQ(doc.SectionOf(f.SecondSection)->PageFormat.LeftMargin, otherLeft) << "the margin only where asked";
  // The two flags spread to a section outside the requested range, and that still adds no second
  // step.
  ASSERT_EQ(History(doc).List.size(), 1u);
}

}  // namespace
}  // namespace qlx
