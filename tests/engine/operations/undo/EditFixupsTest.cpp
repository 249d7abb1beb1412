/*
 * Tests the fix-ups that keep drop caps, note texts and special characters consistent after an
 * edit, calling them directly instead of through an opcode. Tests put range objects into the
 * fixture document first and then run the fix-up, usually through RecordAndCheckUndo, which
 * records it as a step, checks the result, and undoes and redoes it. Objects inserted before that
 * call belong to the starting state, so undo must leave them in place.
 */
#include "engine/operations/undo/EditFixups.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class EditFixupsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    Fixture = test::MakeEditFixtureDoc();
    SetDocumentHasWindow(doc(), true);
  }
  TDoc& doc() { return *Fixture.Doc; }

  // Records what f does as one step, then checks that Undo restores the document exactly.
  template <class F>
  void RecordAndCheckUndo(F&& f, const std::function<void()>& check) {
    const std::string before = test::DumpDocState(doc());
    BeginOperation(doc(), 0);
    f();
    // EndOperation hands back what was recorded; committing it puts the step where UndoStep can
    // find it.
    CommitOperation(doc(), EndOperation(doc()));
    // Runs while the change is in effect, before the undo below takes it back.
    check();
    const std::string after = test::DumpDocState(doc());
    UndoStep(doc(), true);
    EXPECT_EQ(test::DumpDocState(doc()), before);
    RedoStep(doc());
    EXPECT_EQ(test::DumpDocState(doc()), after);
  }

  // Walks through the whole paragraph, as both callbacks return true to go on. Kind and value are
  // both compared, because a tag of another kind may carry the same number.
  bool HasMark(int32_t par, TObjHandle h) {
    const TPar& p = doc().Paragraph(par);
    bool found = false;
    ForEachTextItem(
        p.Text.Data(), p.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
        [&](std::size_t, const TTag& tag, int32_t) {
          found |= IsRangeTag(tag.Kind) && tag.Value == h;
          return true;
        });
    return found;
  }

  test::TEditFixtureDoc Fixture;
};

TEST_F(EditFixupsTest, DropCapsThatNoLongerFitAreRemoved) {
  struct TCase {
    const char* Name;
    TDocPos Start, End;
    bool Stays;
  } cases[] = {
      {"first letter", {0, 0}, {0, 1}, true},
      {"not at the start", {0, 1}, {0, 2}, false},
      {"the whole text", {0, 0}, {0, 11}, false},
      {"over two paragraphs", {0, 0}, {1, 1}, false},
      {"over a tab, which is no break", {1, 0}, {1, 7}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case needs a fresh document, or drop caps from earlier cases would count as a second
    // one in the paragraph.
    SetUp();
    const TObjHandle cap = doc().AddRangeObject(NewField(TRangeKind::DropCap));
    InsertRangeObject(doc(), cap, c.Start, c.End);
    ASSERT_TRUE(HasMark(c.Start.Par, cap));
    if (c.Stays) {
      ValidateDropCaps(doc(), c.Start.Par);
      EXPECT_TRUE(HasMark(c.Start.Par, cap));
      continue;
    }
    RecordAndCheckUndo([&] { ValidateDropCaps(doc(), c.Start.Par); },
                       [&] { EXPECT_FALSE(HasMark(c.Start.Par, cap)); });
  }
  SCOPED_TRACE("a second drop cap");
  SetUp();
  const TObjHandle first = doc().AddRangeObject(NewField(TRangeKind::DropCap));
  const TObjHandle second = doc().AddRangeObject(NewField(TRangeKind::DropCap));
  InsertRangeObject(doc(), first, {0, 0}, {0, 1});
  InsertRangeObject(doc(), second, {0, 0}, {0, 2});
  ValidateDropCaps(doc(), 0);
  // Exactly one of the two may survive; which one is left open.
  EXPECT_NE(HasMark(0, first), HasMark(0, second));
}

TEST_F(EditFixupsTest, NoteTextsFollowTheOrderOfTheirReferences) {
  // Footnote texts "B" then "A", whose references stand in the main text in the order A, B.
  auto notePar = [&](StringView text) {
    auto par = doc().CreatePar();
    par->Format = DefaultParFormat();
    par->AppendText(text);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    return par;
  };
  doc().AppendParagraph(TStory::Footnotes, notePar(u"Note B"));
  doc().AppendParagraph(TStory::Footnotes, notePar(u"Note A"));
  const int32_t story = doc().GetStoryStart(TStory::Footnotes);
  struct TNote {
    int32_t TextPar;
    // The text of A stands second but its reference, at offset 2, comes before that of B at offset
    // 8, so the texts have to change places.
    TDocPos Reference;
  } notes[] = {{story + 1, {0, 2}}, {story, {0, 8}}};  // A, then B
  for (const TNote& n : notes) {
    const TObjHandle container = doc().AddRangeObject(NewField(TRangeKind::NoteContainer));
    const TObjHandle mark = doc().AddRangeObject(NewField(TRangeKind::NoteReference));
    // The link ties a note text to its reference, which is how the order in the main text can
    // decide the order of the notes.
    LinkNoteObjects(*doc().RangeObjectOf(container), *doc().RangeObjectOf(mark));
    InsertRangeObject(doc(), container, {n.TextPar, 0}, {n.TextPar, 6});
    InsertRangeObject(doc(), mark, n.Reference, n.Reference);
  }
  RecordAndCheckUndo([&] { ReorderNotes(doc()); },
                     [&] {
                       EXPECT_EQ(doc().Paragraph(story).PlainText(), u"Note A\u0002");
                       EXPECT_EQ(doc().Paragraph(story + 1).PlainText(), u"Note B\u0002");
                     });
  // In order already: nothing moves.
  const std::size_t steps = History(doc()).List.size();
  BeginOperation(doc(), 0);
  ReorderNotes(doc());
  EXPECT_TRUE(EndOperation(doc())->IsEmpty());
  EXPECT_EQ(History(doc()).List.size(), steps);
}

TEST_F(EditFixupsTest, FastReplaceTurnsAParagraphMarkIntoACellEnd) {
  // Length includes the mark, so this is the offset of the paragraph mark itself. Code 4, written
  // over it, reads back as CellEnd.
  const int32_t last = doc().Paragraph(0).Length - 1;
  RecordAndCheckUndo([&] { RecordFastReplace(doc(), 0, last, 4); },
                     [&] { EXPECT_EQ(doc().Paragraph(0).GetChar(last), SpecialChar::CellEnd); });
}

}  // namespace
}  // namespace qlx
