/*
 * Tests inserting, ordering, converting and deleting footnotes and endnotes in a two-paragraph
 * document. A note has two linked range objects: a reference in the main text and a container
 * around its text in the footnote or endnote story. The tests follow that link in both the text
 * and the object book, and check that each operation undoes and redoes as one step. In the story
 * strings, "#" stands for a special character, such as an automatic note number or a paragraph
 * mark.
 */
#include "engine/operations/objects/NoteOperations.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/text/TextEditing.h"
#include "tests/engine/operations/EditingEngineTest.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr std::string_view kTwoParagraphs =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Hello world\\par\\pard Second line\\par}";

class NoteOperationsTest : public test::TEditingEngineTest {
 protected:
  void SetUp() override {
    TEditingEngineTest::SetUp();
    Doc = LoadEditable(kTwoParagraphs);
  }
  // Clears the selection first, because a note inserted over a selection replaces the selected
  // text. Story 1 is the footnotes and 2 the endnotes; an empty custom mark gives an automatic
  // number. A failed assertion here leaves only this helper, not the calling test.
  void Insert(TDocPos at, uint8_t story = 1, StringView custom = u"") {
    Doc->Selection().Clear();
    Doc->Caret = at;
    TInsertNoteArgs a;
    a.Story = story;
    a.CustomMark = String(custom);
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertNote, a));
  }
  // The note containers in the text, in the order of their stories' text.
  std::vector<TObjHandle> Containers() {
    UpdateRangeObjects(*Doc);
    std::vector<TObjHandle> out;
    for (TObjHandle h : RangeBook(*Doc).RangeList)
      if (const TField* f = Doc->RangeObjectOf(h); f && f->Kind == TRangeKind::NoteContainer) out.push_back(h);
    // RangeList is filtered into a separate vector and sorted by container start, so an index into
    // the result is a place in the note text, not the order in which the test inserted the notes.
    std::sort(out.begin(), out.end(), [&](TObjHandle a, TObjHandle b) {
      return ComparePos(FieldRange(*Doc, a).Start, FieldRange(*Doc, b).Start) < 0;
    });
    return out;
  }
  std::unique_ptr<TDoc> Doc;
};

TEST_F(NoteOperationsTest, AnInsertedNoteIsOneStepWithItsReferenceTextAndStyle) {
  const std::string before = test::DumpDocState(*Doc, test::TDumpScope::Shown);
  Insert(TDocPos{0, 5});
  EXPECT_EQ(StoryText(*Doc, TStory::Main), "Hello# world#\nSecond line#\n");
  // The note paragraph holds the automatic number, a space and the paragraph mark.
  EXPECT_EQ(StoryText(*Doc, TStory::Footnotes), "# #\n");
  ASSERT_EQ(Containers().size(), 1u);
  const TField* container = Doc->RangeObjectOf(Containers()[0]);
  ASSERT_NE(container->Linked(), nullptr);
  EXPECT_EQ(container->Linked()->Kind, TRangeKind::NoteReference);
  EXPECT_EQ(FieldRange(*Doc, Doc->HandleOf(container->Linked())).Start.Par, 0);
  const int32_t style = Doc->Styles.IndexOfStyleId(kFootnoteTextStyleId);
  ASSERT_GE(style, 0);
  const int32_t notePar = Doc->GetStoryStart(TStory::Footnotes);
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(notePar).Format, TParProp::Style), style);
  EXPECT_EQ(Doc->Caret.Par, notePar);
  // Offset 2 is past the number and the space, where typing the note text begins.
  EXPECT_EQ(Doc->Caret.Offset, 2);
  EXPECT_EQ(UndoNameText(History(*Doc).List.back()->UndoName), "footnotes/endnotes");
  test::ExpectUndoRedoTwice(*Doc, before, test::TDumpScope::Shown);
}

TEST_F(NoteOperationsTest, NotesKeepTheOrderOfTheirReferences) {
  Insert(TDocPos{1, 6}, 1, u"b");
  Insert(TDocPos{0, 5}, 1, u"a");  // before the first one
  // Note "b" was inserted first, but "a" is referred to from an earlier paragraph, so its text
  // moves ahead.
  EXPECT_EQ(StoryText(*Doc, TStory::Footnotes), "a #\nb #\n");
  EXPECT_EQ(StoryText(*Doc, TStory::Main), "Helloa world#\nSecondb line#\n");
}

TEST_F(NoteOperationsTest, ANoteOverASelectionTakesThePlaceOfTheSelectedText) {
  // Offsets 5 to 11 hold " world". The reference takes their place, leaving "Hello", the reference
  // and the paragraph mark.
  Doc->Selection().SetSingleRange(0, 5, 0, 11);
  Doc->Caret = TDocPos{0, 11};
  TInsertNoteArgs a;
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::InsertNote, a));
  EXPECT_EQ(StoryText(*Doc, TStory::Main), "Hello##\nSecond line#\n");
}

TEST_F(NoteOperationsTest, ConvertingMovesTheNoteToTheOtherStoryWithItsStyleAndOrder) {
  Insert(TDocPos{1, 6}, 2, u"y");   // an endnote after
  Insert(TDocPos{0, 5}, 1, u"x");   // a footnote before it
  const std::string before = test::DumpDocState(*Doc, test::TDumpScope::Shown);
  TConvertNotesArgs a;
  a.Containers = {Containers()[0]};  // the footnote
  ASSERT_TRUE(PerformOperation(*Doc, OpCode::ConvertNotes, a));
  EXPECT_EQ(StoryText(*Doc, TStory::Footnotes), "");
  // The converted note goes before "y" because its reference is in paragraph 0 and the one for "y"
  // is in paragraph 1.
  EXPECT_EQ(StoryText(*Doc, TStory::Endnotes), "x #\ny #\n");
  // The container keeps its handle through the conversion; only its kind and place change, so the
  // handle taken beforehand still finds it.
  const TField* converted = Doc->RangeObjectOf(a.Containers[0]);
  EXPECT_EQ(converted->NoteKind, kEndnote);
  const int32_t endnoteStyle = Doc->Styles.IndexOfStyleId(kEndnoteTextStyleId);
  EXPECT_EQ(GetParFormatField(Doc->Paragraph(Doc->GetStoryStart(TStory::Endnotes)).Format, TParProp::Style),
            endnoteStyle);
  EXPECT_EQ(UndoNameText(History(*Doc).List.back()->UndoName), "footnotes/endnotes");
  test::ExpectUndoRedoTwice(*Doc, before, test::TDumpScope::Shown);
}

// Deleting a note's reference takes its note text along; undoing and redoing that leave every
// other note as it was: its reference and the number opening its text superscript in the
// reference format, the text after the number not. In either story, whichever note goes.
TEST_F(NoteOperationsTest, UndoingTheDeletionOfANoteRestoresItsNeighboursReferences) {
  struct TCase {
    const char* Name;
    uint8_t Story;
    int Deleted;  // which note in reference order
  };
  for (const TCase& c : {TCase{"first footnote", 1, 0}, TCase{"second footnote", 1, 1}, TCase{"first endnote", 2, 0}}) {
    SCOPED_TRACE(c.Name);
    // Each case loads a new document, so notes and undo steps from the case before can't affect
    // its counts.
    Doc = LoadEditable(kTwoParagraphs);
    Insert(TDocPos{0, 5}, c.Story);
    Insert(TDocPos{0, 12}, c.Story);  // after "world" and the first reference
    Insert(TDocPos{1, 6}, c.Story);
    const std::vector<TObjHandle> notes = Containers();
    ASSERT_EQ(notes.size(), 3u);
    std::vector<TObjHandle> references;
    // The handles are collected before the deletion and used again after the undo, so the undo
    // must bring the deleted reference back under the same handle.
    for (TObjHandle h : notes) references.push_back(Doc->HandleOf(Doc->RangeObjectOf(h)->Linked()));
    for (TObjHandle r : references) {
      const TDocPos at = FieldRange(*Doc, r).Start;
      ASSERT_EQ(Doc->Paragraph(at.Par).CharFormatAt(at.Offset)[TCharProp::Script], 1);
    }
    const std::string before = test::DumpDocContent(*Doc);
    const TDocRange gone = FieldRange(*Doc, references[static_cast<std::size_t>(c.Deleted)]);
    TDeleteTextArgs del;
    // Only the reference's range in the main text is deleted; the container count below shows that
    // the note text went with it.
    del.Start = gone.Start;
    del.End = gone.End;
    ASSERT_TRUE(PerformOperation(*Doc, OpCode::DeleteText, del));
    EXPECT_EQ(Containers().size(), 2u);
    test::ExpectContentUndoRedoTwice(*Doc, before);
    // Takes the deletion back once more, so that all three references are in the text when their
    // formats are read.
    UndoStep(*Doc, true);
    for (std::size_t i = 0; i < references.size(); ++i) {
      SCOPED_TRACE(i);
      const TDocPos at = FieldRange(*Doc, references[i]).Start;
      EXPECT_EQ(Doc->Paragraph(at.Par).CharFormatAt(at.Offset)[TCharProp::Script], 1);
    }
  }
}

}  // namespace
}  // namespace qlx
