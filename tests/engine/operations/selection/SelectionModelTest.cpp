/*
 * Checks how selections are normalized, set, extended, split and inverted, how collapsed text is
 * kept out of them, and which callbacks a change triggers. Most tests feed ranges in and compare
 * the text that Dump makes of the result. Range ends are exclusive and the paragraph mark counts
 * as one character, so "one" runs from 0 to 4. The service callbacks are global and some capture a
 * test's local variables, which is why the fixture replaces them before and after each test.
 */
#include "engine/operations/selection/SelectionModel.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/fields/Field.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/operations/tables/TableQueries.h"
#include "tests/engine/operations/SelectionTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// Writes the ranges in stored order, separated by spaces, so a comparison also checks their order
// and number. A fragment without ranges gives an empty string.
std::string Dump(const TCompoundFragment& f) {
  std::string out;
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    const TDocRange& r = f.GetRange(i);
    if (!out.empty()) out += " ";
    out += "(" + std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Offset) + ")-(" + std::to_string(r.End.Par) +
           "," + std::to_string(r.End.Offset) + ")";
  }
  return out;
}

// Takes start paragraph, start offset, end paragraph, end offset. SetSelection differs: it takes
// the flags after the start and then the end offset before the end paragraph.
TDocRange R(int32_t sp, int32_t so, int32_t ep, int32_t eo) { return TDocRange{{sp, so}, {ep, eo}}; }

TCompoundFragment Fragment(const std::vector<TDocRange>& ranges) {
  TCompoundFragment f;
  // Cleared first so that the fragment holds the given ranges and nothing else.
  f.SetCount(0);
  for (const TDocRange& r : ranges) f.AppendRange(r);
  return f;
}

// 0 before(7); row 0: 1 a, 2 b, 3 end; row 1: 4 c, 5 d, 6 end; row 2: 7 e, 8 f, 9 end; 10 after(6).
// Cell paragraphs are two characters long, row-end paragraphs one.
std::unique_ptr<TDoc> ThreeByTwo() {
  return test::MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"c", "d"}}, {0, {1000, 2000}, {"e", "f"}}});
}

class SelectionModelTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    SelectionServices() = TSelectionServices{};
  }
  void TearDown() override { SelectionServices() = TSelectionServices{}; }
};

TEST_F(SelectionModelTest, NormalizingOneRange) {
  // "one"(4) "two"(4) "three"(6) in the main story, then a table.
  struct TCase {
    const char* Name;
    TDocRange In;
    bool TableVariant;
    const char* Out;
  };
  // In the first case offset 4 lies behind the mark of "one", so the start moves on to (1,0),
  // while the end at (2,0) moves back to (1,4). Only the last position of the document has no next
  // paragraph to move to.
  const std::vector<TCase> cases = {
      {"after a mark to a later start", R(0, 4, 2, 0), false, "(1,0)-(1,4)"},
      {"reversed ends swap", R(1, 2, 0, 1), false, "(0,1)-(1,2)"},
      {"offsets past the end are cut", R(0, 1, 1, 99), false, "(0,1)-(1,4)"},
      {"the document's last end stays", R(2, 6, 2, 6), false, "(2,6)-(2,6)"},
      {"an empty range after a mark", R(0, 4, 0, 4), false, "(1,0)-(1,0)"},
  };
  auto doc = test::MakeTextDoc({u"one", u"two", u"three"});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // NormalizeRange changes its argument in place, so it works on a copy of the constant case.
    TDocRange r = c.In;
    NormalizeRange(*doc, r, c.TableVariant);
    EXPECT_EQ(Dump(Fragment({r})), c.Out);
  }
  auto table = ThreeByTwo();
  // The first two cases differ only in the flag: an end at (2,0) goes back to the end of cell a,
  // or stays in front of cell b.
  const std::vector<TCase> tableCases = {
      {"an end at a cell start moves back", R(1, 0, 2, 0), false, "(1,0)-(1,2)"},
      {"the table variant keeps it", R(1, 0, 2, 0), true, "(1,0)-(2,0)"},
      {"a start after a cell's last mark stays", R(1, 2, 2, 1), true, "(1,2)-(2,1)"},
      {"after the mark before the table", R(0, 7, 1, 1), false, "(1,0)-(1,1)"},
  };
  for (const TCase& c : tableCases) {
    SCOPED_TRACE(c.Name);
    TDocRange r = c.In;
    NormalizeRange(*table, r, c.TableVariant);
    EXPECT_EQ(Dump(Fragment({r})), c.Out);
  }
}

TEST_F(SelectionModelTest, NormalizingFragmentsJoinsWhatTouches) {
  struct TCase {
    const char* Name;
    std::vector<TDocRange> In;
    const char* Out;
  };
  auto doc = test::MakeTextDoc({u"one", u"two", u"three"});
  // The note becomes paragraph 3, right behind the main text. Its range therefore follows (2,6)
  // without a gap, and only the change of story keeps the two apart.
  test::AppendStoryParagraphs(*doc, TStory::Footnotes, {u"note"});
  const std::vector<TCase> cases = {
      {"ordered and merged", {R(2, 1, 2, 3), R(0, 0, 0, 2), R(0, 1, 0, 3)}, "(0,0)-(0,3) (2,1)-(2,3)"},
      {"touching at a mark", {R(0, 1, 0, 4), R(1, 0, 1, 2)}, "(0,1)-(1,2)"},
      {"in different stories", {R(2, 0, 2, 6), R(3, 0, 3, 2)}, "(2,0)-(2,6) (3,0)-(3,2)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCompoundFragment f = Fragment(c.In);
    NormalizeFragment(*doc, f);
    EXPECT_EQ(Dump(f), c.Out);
  }

  auto table = ThreeByTwo();
  // Whole cells in one row join, but (2,2) and (4,0) do not, as the row-end paragraph 3 lies
  // between them. Text joins a neighbouring row only if the row is whole; with just part of cell a
  // selected, the two ranges stay separate.
  const std::vector<TCase> tableCases = {
      {"a cell's last paragraph to its end is the whole cell", {R(1, 1, 1, 2)}, "(1,0)-(1,2)"},
      {"whole cells of one row", {R(1, 0, 1, 2), R(2, 0, 2, 2)}, "(1,0)-(2,2)"},
      {"cells of two rows stay apart", {R(2, 0, 2, 2), R(4, 0, 4, 2)}, "(2,0)-(2,2) (4,0)-(4,2)"},
      {"whole rows", {R(1, 0, 3, 1), R(4, 0, 6, 1)}, "(1,0)-(6,1)"},
      {"text before and a whole row", {R(0, 0, 0, 7), R(1, 0, 3, 1)}, "(0,0)-(3,1)"},
      {"a whole row and the text after", {R(7, 0, 9, 1), R(10, 0, 10, 2)}, "(7,0)-(10,2)"},
      {"text before and part of a row", {R(0, 0, 0, 7), R(1, 0, 1, 1)}, "(0,0)-(0,7) (1,0)-(1,1)"},
  };
  for (const TCase& c : tableCases) {
    SCOPED_TRACE(c.Name);
    TCompoundFragment f = Fragment(c.In);
    NormalizeFragment(*table, f);
    EXPECT_EQ(Dump(f), c.Out);
  }
  // Two adjoining cells equal one range over both, so the comparison goes by what is covered and
  // not by the number of ranges.
  EXPECT_TRUE(AreFragmentsEqual(*table, Fragment({R(1, 0, 1, 2), R(2, 0, 2, 2)}), Fragment({R(1, 0, 2, 2)})));
}

TEST_F(SelectionModelTest, SettingASelectionInATable) {
  struct TCase {
    const char* Name;
    // Start is where the drag begins and End where it stops, so End may come first in the
    // document.
    TDocRange Drag;
    bool WholeRows;
    const char* Out;
  };
  // Dragging from a to d selects cells by column: a and b in one range, c and d in another,
  // without the row ends 3 and 6. Once whole rows count, or text outside the table is included,
  // the range runs through the row ends instead, as in (1,0)-(6,1).
  const std::vector<TCase> cases = {
      {"inside one cell", R(1, 0, 1, 1), false, "(1,0)-(1,1)"},
      {"cell to cell: the block between", R(1, 0, 5, 1), false, "(1,0)-(2,2) (4,0)-(5,2)"},
      {"down one column", R(1, 1, 4, 1), false, "(1,0)-(1,2) (4,0)-(4,2)"},
      {"dragged upwards", R(5, 1, 1, 0), false, "(1,0)-(2,2) (4,0)-(5,2)"},
      {"whole rows by mode", R(1, 0, 5, 1), true, "(1,0)-(6,1)"},
      {"text before into the table", R(0, 2, 5, 1), false, "(0,2)-(6,1)"},
      {"the table into text after", R(8, 1, 10, 3), false, "(7,0)-(10,3)"},
      {"exactly the whole table", R(1, 0, 9, 1), false, "(1,0)-(9,1)"},
      {"to a cell's end: the whole cell", R(2, 1, 2, 2), false, "(2,0)-(2,2)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new document per case keeps the row mode and the earlier selection from leaking into the
    // next one.
    auto doc = ThreeByTwo();
    doc->SetModeFlag(SelectionMode::WholeTableRows, c.WholeRows);
    SetSelection(*doc, c.Drag.Start.Par, c.Drag.Start.Offset, 0, c.Drag.End.Offset, c.Drag.End.Par);
    EXPECT_EQ(Dump(doc->Selection()), c.Out);
  }
}

TEST_F(SelectionModelTest, SplittingAndInvertingAtCells) {
  auto doc = ThreeByTwo();
  TCompoundFragment f = Fragment({R(0, 3, 4, 1)});
  // The text before the table, the three paragraphs of row 0 and the started cell c become
  // separate pieces. The last one keeps its partial end at (4,1).
  SplitRangesAtCells(*doc, f);
  EXPECT_EQ(Dump(f), "(0,3)-(0,7) (1,0)-(1,2) (2,0)-(2,2) (3,0)-(3,1) (4,0)-(4,1)");

  TCompoundFragment g = Fragment({R(0, 2, 0, 4), R(10, 0, 10, 2)});
  // The middle gap would run from (0,4) to (10,0); its end moves back to (9,1), the end of the
  // last row.
  InvertFragmentWithin(*doc, g, R(0, 0, 10, 6));
  EXPECT_EQ(Dump(g), "(0,0)-(0,2) (0,4)-(9,1) (10,2)-(10,6)")
      << "the gaps, whole rows joined to the text before them";

  auto text = test::MakeTextDoc({u"one", u"two"});
  TCompoundFragment h = Fragment({R(0, 0, 0, 4)});
  InvertFragmentWithin(*text, h, R(0, 0, 1, 4));
  EXPECT_EQ(Dump(h), "(1,0)-(1,4)") << "a gap starting after a mark starts in the next paragraph";
}

TEST_F(SelectionModelTest, MultipleSelectionGrowsRangeByRange) {
  auto doc = test::MakeTextDoc({u"alpha beta", u"gamma"});
  SetSelection(*doc, 1, 0, 0, 3, 1);
  // Keeps the current selection as a base, to which the next call with AddRange adds its range.
  // The result is sorted by position, not by the order of selecting.
  BeginAddSelectionRange(*doc);
  SetSelection(*doc, 0, 6, SelectFlag::AddRange, 10, 0);
  EXPECT_EQ(Dump(doc->Selection()), "(0,6)-(0,10) (1,0)-(1,3)");
  BeginAddSelectionRange(*doc);
  // Offset 11 is behind the mark of "alpha beta", so 6 to 10 and 8 to 11 overlap and also touch
  // the range starting at (1,0).
  SetSelection(*doc, 0, 8, SelectFlag::AddRange, 11, 0);
  EXPECT_EQ(Dump(doc->Selection()), "(0,6)-(1,3)") << "an overlap to the mark joins all three";
  SetSelection(*doc, 0, 0, 0, 1, 0);
  EXPECT_EQ(Dump(doc->Selection()), "(0,0)-(0,1)") << "without flag 4 the kept base is gone";
  BeginAddSelectionRange(*doc);
  // ForgetOld wins over AddRange, even though a base was kept just before.
  SetSelection(*doc, 1, 0, SelectFlag::AddRange | SelectFlag::ForgetOld, 1, 1);
  EXPECT_EQ(Dump(doc->Selection()), "(1,0)-(1,1)") << "flag 2 replaces";
}

TEST_F(SelectionModelTest, CollapsedTextStaysOutOfTheSelection) {
  auto doc = test::MakeTextDoc({u"Head", u"body one", u"body two", u"Next"});
  // The stub reports paragraphs 1 to 2 as hidden, both ends included.
  SelectionServices().CollapsedBlocks = [](TDoc&) { return std::vector<std::pair<int32_t, int32_t>>{{1, 2}}; };
  SetSelection(*doc, 0, 0, 0, 2, 3);
  EXPECT_EQ(Dump(doc->Selection()), "(0,0)-(0,5) (3,0)-(3,2)");
  // Unfiltered keeps the range as it was before the hidden paragraphs were cut out.
  EXPECT_EQ(Dump(SelectionStateOf(*doc).Unfiltered), "(0,0)-(3,2)");

  SetSelection(*doc, 0, 0, 0, 5, 0);
  EXPECT_EQ(Dump(doc->Selection()), "(0,0)-(0,5)");
  EXPECT_EQ(Dump(SelectionStateOf(*doc).Unfiltered), "(0,0)-(2,9)") << "a selected heading takes its body along";

  // Both ends lie in hidden paragraphs, so the filtered and the unfiltered selection both end up
  // empty.
  SetSelection(*doc, 1, 1, 0, 3, 2);
  EXPECT_TRUE(IsEmpty(&doc->Selection())) << "nothing is left";
  EXPECT_EQ(Dump(SelectionStateOf(*doc).Unfiltered), "(0,0)-(0,0)");
}

TEST_F(SelectionModelTest, NotesOfCollapsedTextAreHiddenToo) {
  // 0 "Head", 1 "body" (holds the reference of the first note), 2 "Next"; notes 3 and 4.
  auto doc = test::MakeTextDoc({u"Head", u"", u"Next"});
  test::AppendStoryParagraphs(*doc, TStory::Footnotes, {u"", u"kept"});
  auto container = NewField(TRangeKind::NoteContainer);
  auto mark = NewField(TRangeKind::NoteReference);
  // The link needs both objects at hand, and moving them into the document below empties these
  // pointers.
  LinkNoteObjects(*container, *mark);
  const TObjHandle c = doc->AddRangeObject(std::move(container));
  const TObjHandle m = doc->AddRangeObject(std::move(mark));
  TPar& body = doc->Paragraph(1);
  body.Text.Clear();
  body.AppendText(u"bo");
  // The reference sits in paragraph 1, which is collapsed further down. That is what hides the
  // note in paragraph 3, whose text carries the linked container.
  body.AppendTag(TTagKind::RangeBegin, m);
  body.AppendText(u"1");
  body.AppendTag(TTagKind::RangeEnd, m);
  body.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  body.RecountLength();
  TPar& note = doc->Paragraph(3);
  note.Text.Clear();
  note.AppendTag(TTagKind::RangeBegin, c);
  note.AppendText(u"hidden");
  note.AppendTag(TTagKind::RangeEnd, c);
  note.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  note.RecountLength();
  SelectionServices().CollapsedBlocks = [](TDoc&) { return std::vector<std::pair<int32_t, int32_t>>{{1, 1}}; };
  // The range starts behind the collapsed block, so paragraph 3 can drop out only because of its
  // reference.
  TCompoundFragment f = Fragment({R(2, 0, 4, 2)});
  RemoveCollapsedRanges(*doc, f);
  EXPECT_EQ(Dump(f), "(2,0)-(2,5) (4,0)-(4,2)");
}

TEST_F(SelectionModelTest, ChangesAreAnnouncedAndRepainted) {
  auto doc = test::MakeTextDoc({u"alpha beta", u"gamma"});
  int refreshes = 0;
  std::vector<std::string> painted;
  SelectionServices().RequestUiRefresh = [&](TDoc&) { ++refreshes; };
  SelectionServices().Repaint = [&](TDoc&, const TCompoundFragment& f) { painted.push_back(Dump(f)); };

  ClearSelection(*doc, 0);
  EXPECT_EQ(refreshes, 0) << "clearing nothing does nothing";
  EXPECT_TRUE(painted.empty());

  SetSelection(*doc, 0, 0, 0, 5, 0);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(painted, (std::vector<std::string>{"(0,0)-(0,5)"}));
  painted.clear();
  // Shrinking the end from 5 to 3 repaints just the characters that lost their highlight.
  SetSelection(*doc, 0, 0, 0, 3, 0);
  EXPECT_EQ(painted, (std::vector<std::string>{"(0,3)-(0,5)"})) << "only what changed";
  painted.clear();
  SetSelection(*doc, 0, 0, SelectFlag::NoUiRefresh | SelectFlag::ForgetOld, 2, 0);
  // The count was 2 after the previous call, so NoUiRefresh kept it there.
  EXPECT_EQ(refreshes, 2);
  EXPECT_TRUE(painted.empty());
  doc->SetModeFlag(SelectionMode::NoRepaintOnChange, true);
  SetSelection(*doc, 1, 0, 0, 2, 1);
  EXPECT_TRUE(painted.empty());
  // The mode stops the painting, but the change is still recorded.
  EXPECT_TRUE(SelectionStateOf(*doc).SelectionChanged);
}

TEST_F(SelectionModelTest, APictureSelectedAloneIsRepaintedWithTheNewRange) {
  auto doc = test::MakeTextDoc({u""});
  TPar& par = doc->Paragraph(0);
  par.Text.Clear();
  par.AppendText(u"a");
  // The picture takes one character: a is at 0, the picture at 1, b at 2, c at 3 and the mark at
  // 4.
  par.AppendTag(TTagKind::InlineObject, 7);
  par.AppendText(u"bc");
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  par.RecountLength();
  std::vector<std::string> painted;
  SelectionServices().Repaint = [&](TDoc&, const TCompoundFragment& f) { painted.push_back(Dump(f)); };
  SetSelection(*doc, 0, 1, 0, 2, 0);
  painted.clear();
  // By difference alone only 0 to 1 and 2 to 3 would need painting. The picture was selected alone
  // before, so its own place is painted as well.
  SetSelection(*doc, 0, 0, 0, 3, 0);
  EXPECT_EQ(painted, (std::vector<std::string>{"(0,0)-(0,3)"})) << "the picture's frame goes";
  painted.clear();
  SetSelection(*doc, 0, 0, 0, 4, 0);
  EXPECT_EQ(painted, (std::vector<std::string>{"(0,3)-(0,4)"}));
}

TEST_F(SelectionModelTest, AnchorAndCaret) {
  auto doc = test::MakeTextDoc({u"alpha beta gamma"});
  SetSelection(*doc, 0, 2, 0, 12, 0);
  EXPECT_TRUE(SamePos(SelectionStateOf(*doc).Anchor, TDocPos{0, 2}));
  SetSelection(*doc, 0, 4, 0, 12, 0);
  EXPECT_TRUE(SamePos(SelectionStateOf(*doc).Anchor, TDocPos{0, 4})) << "an anchor outside the new range follows it";
  // Offset 10 is 6 away from the start at 4 but 2 away from the end at 12, so the end is chosen.
  SelectionStateOf(*doc).Anchor = TDocPos{0, 10};
  MoveAnchorToNearerEnd(*doc);
  EXPECT_TRUE(SamePos(SelectionStateOf(*doc).Anchor, TDocPos{0, 12}));
  SelectionStateOf(*doc).Anchor = TDocPos{0, 8};
  MoveAnchorToNearerEnd(*doc);
  EXPECT_TRUE(SamePos(SelectionStateOf(*doc).Anchor, TDocPos{0, 4})) << "equally near: the start";
  MoveCaretToSelectionStart(*doc);
  EXPECT_TRUE(SamePos(doc->Caret, TDocPos{0, 4}));
  // Moving the caret leaves the selection as it was.
  EXPECT_EQ(Dump(doc->Selection()), "(0,4)-(0,12)");
  SelectAll(*doc);
  EXPECT_EQ(Dump(doc->Selection()), "(0,0)-(0,17)");
  SetSelection(*doc, 0, 3, 0, 6, 0);
  InvertSelection(*doc);
  EXPECT_EQ(Dump(doc->Selection()), "(0,0)-(0,3) (0,6)-(0,17)");
}

}  // namespace
}  // namespace qlx
