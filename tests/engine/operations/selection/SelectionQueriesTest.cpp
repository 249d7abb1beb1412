/*
 * Checks the read-only questions asked about a selection: whether there is one, what it covers in
 * text, objects, tables, notes and stories, and whether it is on screen. The helper Select writes
 * ranges straight into the document and announces the change, and the queries then read that
 * selection, falling back on the caret where there is none. Other queries take a range or position
 * directly. Two sets of global callbacks stand for the edited footer and the view, and the fixture
 * resets both around each test.
 */
#include "engine/operations/selection/SelectionQueries.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/operations/selection/SelectionModel.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TDocRange SelRange(int32_t sp, int32_t so, int32_t ep, int32_t eo) { return TDocRange{{sp, so}, {ep, eo}}; }

// Does not go through SetSelection, so a test can place the very ranges it wants to ask about. An
// empty list becomes the empty range at (0,0), which counts as no selection.
void Select(TDoc& doc, const std::vector<TDocRange>& ranges) {
  TCompoundFragment& sel = doc.Selection();
  sel.SetCount(0);
  for (const TDocRange& r : ranges) sel.AppendRange(r);
  if (ranges.empty()) sel.SetSingleRange(0, 0, 0, 0);
  // Writing to the fragment directly tells nobody, so the change has to be announced by hand.
  NotifySelectionChanged(doc);
}

class SelectionQueriesTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    SelectionServices() = TSelectionServices{};
    SelectionVisibility() = TSelectionVisibility{};
  }
  void TearDown() override {
    SelectionServices() = TSelectionServices{};
    SelectionVisibility() = TSelectionVisibility{};
  }
};

TEST_F(SelectionQueriesTest, WhatIsSelected) {
  auto doc = test::MakeTextDoc({u"alpha beta", u"gamma"});
  test::AppendStoryParagraphs(*doc, TStory::Footnotes, {u"note"});
  // The caret stays at (1,2) throughout this test, which shows where a query uses it in place of
  // the selection.
  doc->Caret = TDocPos{1, 2};
  Select(*doc, {});
  EXPECT_FALSE(HasSelection(*doc));
  EXPECT_TRUE(SamePos(GetSelectionStartOrCaret(*doc), TDocPos{1, 2}));
  EXPECT_EQ(GetFirstSelectedParagraph(*doc), 1);
  EXPECT_EQ(GetSelectionStory(*doc), 0);
  EXPECT_EQ(GetSelectionOrCaretParagraph(*doc)->GetRange(0).End.Offset, 6) << "the caret's whole paragraph";

  // The space at offset 5 is left out, so the two ranges do not touch.
  Select(*doc, {SelRange(0, 0, 0, 5), SelRange(0, 6, 0, 10)});
  EXPECT_TRUE(HasSelection(*doc));
  EXPECT_FALSE(HasSingleSelection(*doc));
  EXPECT_FALSE(IsSelectionContiguous(*doc));
  EXPECT_TRUE(SamePos(GetSelectionStartOrCaret(*doc), TDocPos{1, 2})) << "two ranges: the caret";
  EXPECT_TRUE(IsPosInSelection(*doc, TDocPos{0, 7}));
  // Offset 5 is the end of the first range and no longer belongs to it.
  EXPECT_FALSE(IsPosInSelection(*doc, TDocPos{0, 5}));

  // Offset 11 is behind the mark of "alpha beta", which is the same place as (1,0).
  Select(*doc, {SelRange(0, 0, 0, 11), SelRange(1, 0, 1, 2)});
  EXPECT_TRUE(IsSelectionContiguous(*doc)) << "ranges touching at a mark";
  Select(*doc, {SelRange(1, 0, 1, 2), SelRange(2, 0, 2, 2)});
  EXPECT_EQ(GetSelectionStory(*doc), kMixedStories);
  // One range in the footnotes is enough here, although the other lies in the main text.
  EXPECT_TRUE(IsSelectionInNotes(*doc));
}

TEST_F(SelectionQueriesTest, ObjectsWordsAndCharacters) {
  auto doc = test::MakeTextDoc({u"one two", u""});
  TPar& pic = doc->Paragraph(1);
  pic.Text.Clear();
  pic.AppendText(u"a");
  pic.AppendTag(TTagKind::InlineObject, 0);
  pic.AppendText(u"b");
  pic.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  pic.RecountLength();
  struct TCase {
    const char* Name;
    TDocRange Range;
    bool Object, WholeWord, Control;
  };
  // In paragraph 0 "two" covers 4 to 7 and the mark ends at 8; in paragraph 1 the picture is at 1
  // and b at 2. Pictures and paragraph marks both count as control characters, and an empty range
  // is neither an object nor a word.
  const std::vector<TCase> cases = {
      {"a picture alone", SelRange(1, 1, 1, 2), true, false, true},
      {"a picture and a letter", SelRange(1, 1, 1, 3), false, true, true},
      {"a whole word", SelRange(0, 4, 0, 7), false, true, false},
      {"part of a word", SelRange(0, 0, 0, 2), false, false, false},
      {"from inside a word", SelRange(0, 1, 0, 3), false, false, false},
      {"two words and the mark", SelRange(0, 0, 0, 8), false, true, true},
      {"empty", SelRange(0, 3, 0, 3), false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsSingleObjectRange(*doc, c.Range), c.Object);
    EXPECT_EQ(IsWholeWordRange(*doc, c.Range), c.WholeWord);
    EXPECT_EQ(RangeHasControlChars(*doc, c.Range), c.Control);
  }
  Select(*doc, {SelRange(1, 1, 1, 2)});
  EXPECT_TRUE(IsSingleObjectSelected(*doc));
}

TEST_F(SelectionQueriesTest, ShapesOfObjectCharacters) {
  auto doc = test::MakeTextDoc({u"", u"x"});
  TPar& par = doc->Paragraph(0);
  par.Text.Clear();
  par.AppendText(u"a");
  // The object characters are at offsets 1 and 3, between the letters at 0 and 2.
  par.AppendTag(TTagKind::InlineObject, 41);
  par.AppendText(u"b");
  par.AppendTag(TTagKind::InlineObject, 42);
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
  EXPECT_EQ(GetShapeAtPos(*doc, TDocPos{0, 1}), 41);
  EXPECT_EQ(GetShapeAtPos(*doc, TDocPos{0, 2}), kNoObject);
  // Starts behind the first picture, so just number 42 is collected, with its one-character range
  // 3 to 4.
  Select(*doc, {SelRange(0, 2, 1, 1)});
  std::vector<TObjHandle> shapes;
  TCompoundFragment ranges;
  EXPECT_EQ(CollectSelectedObjects(*doc, &shapes, &ranges, CollectFlag::Pictures), 1);
  EXPECT_EQ(shapes, std::vector<TObjHandle>{42});
  EXPECT_TRUE(RangesEqual(ranges.GetRange(0), SelRange(0, 3, 0, 4)));
  // Without output arguments the call gives only the count, and a selected picture is not a
  // horizontal rule.
  EXPECT_EQ(CollectSelectedObjects(*doc, nullptr, nullptr, CollectFlag::HorizontalRules), 0);
}

TEST_F(SelectionQueriesTest, Tables) {
  // 0 before; row 0: 1 a, 2 b, 3 end; row 1: 4 c, 5 d, 6 end; 7 after.
  auto doc = test::MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"c", "d"}}});
  struct TCase {
    const char* Name;
    std::vector<TDocRange> Ranges;
    bool Cells, OneTable, OnlyRowEnds;
  };
  const std::vector<TCase> cases = {
      {"text inside one cell", {SelRange(1, 0, 1, 1)}, false, true, false},
      {"a block of whole cells", {SelRange(1, 0, 2, 2), SelRange(4, 0, 5, 2)}, true, true, false},
      {"one whole cell", {SelRange(2, 0, 2, 2)}, true, true, false},
      // Row-end paragraphs give the common format nothing; they still count as in the table.
      {"row-end marks", {SelRange(3, 0, 3, 1), SelRange(6, 0, 6, 1)}, true, true, true},
      {"from text before", {SelRange(0, 0, 3, 1)}, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(*doc, c.Ranges);
    EXPECT_EQ(IsCellSelection(*doc, doc->Selection()), c.Cells);
    EXPECT_EQ(IsSelectionInOneTable(*doc), c.OneTable);
    EXPECT_EQ(IsSelectionOnlyRowEndMarks(*doc), c.OnlyRowEnds);
  }
  // A row is cut when the range crosses paragraphs but takes only part of it. (2,0)-(3,1) misses
  // cell a, and (0,0)-(4,1) takes row 0 whole but of row 1 only part of c. Staying inside one cell
  // cuts nothing.
  const std::vector<std::pair<TDocRange, bool>> cuts = {
      {SelRange(1, 0, 1, 1), false}, {SelRange(1, 0, 3, 1), false}, {SelRange(2, 0, 3, 1), true}, {SelRange(0, 0, 4, 1), true}, {SelRange(0, 0, 3, 1), false},
  };
  for (const auto& [range, cut] : cuts) {
    // Labels a failure with both paragraph numbers, for example 203 for a range from paragraph 2
    // to 3.
    SCOPED_TRACE(range.Start.Par * 100 + range.End.Par);
    EXPECT_EQ(RangeCutsTableRow(*doc, range), cut);
  }
  doc->Caret = TDocPos{3, 0};
  Select(*doc, {});
  EXPECT_TRUE(IsAtTableRowEnd(*doc));
}

TEST_F(SelectionQueriesTest, NotesAndStories) {
  auto doc = test::MakeTextDoc({u"body"});
  test::AppendStoryParagraphs(*doc, TStory::Footnotes, {u"n1", u"n2"});
  test::AppendStoryParagraphs(*doc, TStory::HeadersFooters, {u"footer"});
  // Each note is one paragraph: its container runs from its start to its mark.
  for (int32_t p : {1, 2}) {
    const TObjHandle h = doc->AddRangeObject(NewField(TRangeKind::NoteContainer));
    TPar& par = doc->Paragraph(p);
    par.Text.Clear();
    // The range tags take up no offset: "n2" with its two tags and the mark still ends at 3, as
    // the story range below shows.
    par.AppendTag(TTagKind::RangeBegin, h);
    par.AppendText(p == 1 ? u"n1" : u"n2");
    par.AppendTag(TTagKind::RangeEnd, h);
    par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par.RecountLength();
  }
  // The container ends behind the second letter, so a range must reach offset 2 to include that
  // end.
  EXPECT_TRUE(RangeHasNoteEndMark(*doc, SelRange(1, 0, 1, 2)));
  EXPECT_FALSE(RangeHasNoteEndMark(*doc, SelRange(1, 0, 1, 1)));
  EXPECT_TRUE(RangeSpansNotes(*doc, SelRange(1, 1, 2, 1)));
  EXPECT_FALSE(RangeSpansNotes(*doc, SelRange(1, 0, 1, 1)));
  // Offset 1 is in front of the note's last letter and already counts as the end.
  EXPECT_TRUE(IsAtNoteEnd(*doc, TDocPos{1, 1}));
  EXPECT_FALSE(IsAtNoteEnd(*doc, TDocPos{1, 0}));
  EXPECT_EQ(GetNotesOfStory(*doc, TStory::Footnotes).size(), 2u);
  EXPECT_TRUE(GetNotesOfStory(*doc, TStory::Endnotes).empty());

  EXPECT_TRUE(RangesEqual(GetMainTextRange(*doc), SelRange(0, 0, 0, 5)));
  EXPECT_TRUE(RangesEqual(GetStoryRange(*doc, TStory::Footnotes), SelRange(1, 0, 2, 3)));
  // The footer is paragraph 3, so the whole document reaches (3,7) while body and notes stop at
  // (2,3).
  EXPECT_TRUE(RangesEqual(GetWholeDocumentRange(*doc), SelRange(0, 0, 3, 7)));
  EXPECT_TRUE(RangesEqual(GetBodyAndNotesRange(*doc), SelRange(0, 0, 2, 3)));
  doc->Caret = TDocPos{2, 0};
  EXPECT_TRUE(RangesEqual(GetCurrentStoryRange(*doc), SelRange(1, 0, 2, 3)));
  TCompoundFragment all;
  AddStoriesToFragment(*doc, all);
  // The main text and the footnotes are added; the footer is not.
  ASSERT_EQ(all.GetCount(), 2);
  EXPECT_TRUE(RangesEqual(all.GetRange(1), SelRange(1, 0, 2, 3)));

  // While the footer is edited, it is the current story and the body's range.
  SelectionServices().EditedHeaderFooter = [](TDoc&, TDocRange& out) {
    out = SelRange(3, 0, 3, 7);
    return true;
  };
  EXPECT_TRUE(RangesEqual(GetBodyAndNotesRange(*doc), SelRange(3, 0, 3, 7)));
  // The caret is still in a note at (2,0), so the edited footer takes precedence over it.
  EXPECT_TRUE(RangesEqual(GetCurrentStoryRange(*doc), SelRange(3, 0, 3, 7)));
  SelectAll(*doc);
  EXPECT_TRUE(RangesEqual(doc->Selection().GetRange(0), SelRange(3, 0, 3, 7)));
}

TEST_F(SelectionQueriesTest, RangesCrossingObjectsOverSeveralParagraphs) {
  auto doc = test::MakeTextDoc({u"", u"two", u"", u"four"});
  // A bookmark from the middle of paragraph 0 to the middle of paragraph 2.
  const TObjHandle h = doc->AddRangeObject(NewBookmark(u"mark"));
  TPar& first = doc->Paragraph(0);
  first.Text.Clear();
  first.AppendText(u"o");
  // The bookmark starts at (0,1) and ends at (2,2), which leaves paragraph 1 wholly inside it.
  first.AppendTag(TTagKind::RangeBegin, h);
  first.AppendText(u"ne");
  first.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  first.RecountLength();
  TPar& third = doc->Paragraph(2);
  third.Text.Clear();
  third.AppendText(u"th");
  third.AppendTag(TTagKind::RangeEnd, h);
  third.AppendText(u"ree");
  third.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  third.RecountLength();
  struct TCase {
    const char* Name;
    TDocRange Range;
    bool Loose, Strict;
  };
  // The loose form is true if the range takes in an end of the bookmark, the strict form only if
  // it takes in one end without the other. (0,0)-(2,6) holds both ends, so just the loose form is
  // true.
  const std::vector<TCase> cases = {
      {"inside paragraphs the object encloses", SelRange(1, 0, 1, 2), false, false},
      {"from before it into it", SelRange(0, 0, 1, 2), true, true},
      {"over all of it", SelRange(0, 0, 2, 6), true, false},
      {"after it", SelRange(3, 0, 3, 2), false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RangeCrossesMultiParagraphObject(*doc, c.Range, false), c.Loose);
    EXPECT_EQ(RangeCrossesMultiParagraphObject(*doc, c.Range, true), c.Strict);
  }
}

TEST_F(SelectionQueriesTest, OnScreen) {
  auto doc = test::MakeTextDoc({u"one", u"two"});
  Select(*doc, {});
  EXPECT_TRUE(IsSelectionOutOfView(*doc)) << "nothing selected";
  // Starts at a value that is no paragraph number, so the 0 expected below proves that the
  // callback ran.
  int laidOutThrough = -2;
  SelectionVisibility().PaginateThrough = [&](TDoc&, int32_t par) { laidOutThrough = par; };
  SelectionVisibility().IsRangeOnScreen = [](TDoc&, const TDocRange& r) { return r.Start.Par == 0; };
  Select(*doc, {SelRange(0, 0, 0, 2)});
  EXPECT_TRUE(IsSelectionInView(*doc));
  EXPECT_EQ(laidOutThrough, 0);
  EXPECT_FALSE(IsSelectionOutOfView(*doc));
  // With one range on screen and one off it, the selection is neither in view nor out of view; the
  // two queries are not opposites.
  Select(*doc, {SelRange(0, 0, 0, 2), SelRange(1, 0, 1, 2)});
  EXPECT_FALSE(IsSelectionInView(*doc));
  EXPECT_FALSE(IsSelectionOutOfView(*doc));
  Select(*doc, {SelRange(1, 0, 1, 2)});
  EXPECT_TRUE(IsSelectionOutOfView(*doc));
}

}  // namespace
}  // namespace qlx
