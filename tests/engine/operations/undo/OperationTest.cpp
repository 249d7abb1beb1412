/*
 * Checks how a document's undo history stores, replays, merges and drops steps. Most cases build
 * the history with Step, which opens an operation, executes one indent change and commits it. They
 * then undo, redo or clear, and compare the indent, the index Current and the saved marker.
 * Current is the index in List of the last step still applied, or -1 when none is.
 */
#include "engine/operations/undo/Operation.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/OperationModes.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::DumpDocState;
using test::MakeEditFixtureDoc;
using test::TEditFixtureDoc;

class OperationTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    f = MakeEditFixtureDoc();
    SetDocumentHasWindow(doc(), true);
  }
  // The option takes no document, so a case that turns it off would otherwise affect the cases
  // after it.
  void TearDown() override { SetUndoTypingByWord(true); }

  TDoc& doc() { return *f.Doc; }
  TUndoHistory& history() { return History(doc()); }

  // One committed step that sets paragraph 0's left indent; returns the operation.
  TOperation& Step(int32_t indent, uint8_t flags = 0, uint8_t kind = TypingKind::Typing, int32_t caret = 0) {
    BeginOperation(doc(), 5);
    auto sub = std::make_unique<TFormatParsOperation>(doc());
    sub->Entries = {{0, {{static_cast<uint8_t>(TParProp::LeftIndent), indent}}}};
    Execute(std::move(sub));
    // Set while the operation is still open, so that it becomes the caret that redo restores.
    doc().Caret = TDocPos{0, caret};
    std::unique_ptr<TOperation> op = EndOperation(doc());
    op->Flags = flags;
    op->Kind = kind;
    // Taken before the pointer moves into the history. It is valid only while the history keeps
    // the step, so read what you need before a later step or a clear drops it.
    TOperation& ref = *op;
    CommitOperation(doc(), std::move(op));
    return ref;
  }
  int32_t Indent() { return GetParFormatField(doc().Paragraph(0).Format, TParProp::LeftIndent); }

  TEditFixtureDoc f;
};

TEST_F(OperationTest, AnEmptyStepIsFreedNeverStored) {
  BeginOperation(doc(), 5);
  CommitOperation(doc(), EndOperation(doc()));
  EXPECT_TRUE(history().List.empty());
  EXPECT_EQ(history().Current, -1);
  EXPECT_FALSE(doc().Modified());
  EXPECT_FALSE(CanUndo(doc()));
}

TEST_F(OperationTest, ANewStepDropsTheRedoTail) {
  Step(100);
  Step(200);
  Step(300);
  UndoStep(doc(), true);
  UndoStep(doc(), true);
  EXPECT_EQ(Indent(), 100);
  EXPECT_TRUE(CanRedo(doc()));
  // Two undos left Current at 0, so 200 and 300 form the redo tail. The commit drops both and
  // leaves 100 and 400.
  const uint32_t id = Step(400).Id;
  EXPECT_EQ(history().List.size(), 2u);
  EXPECT_FALSE(CanRedo(doc()));
  EXPECT_EQ(LastOperationId(doc()), id);
  EXPECT_EQ(NextRedoOperationId(doc()), 0u);
  UndoStep(doc(), true);
  EXPECT_EQ(Indent(), 100);
  EXPECT_EQ(NextRedoOperationId(doc()), id);
  // Undone steps count too: 400 is in the redo tail here and is still the one step after 100.
  EXPECT_EQ(CountOperationsAfter(doc(), history().List[0]->Id), 1);
}

TEST_F(OperationTest, TheModifiedStateFollowsTheSavedMarker) {
  Step(100);
  // The marker is now 0, the index of step 100. The document counts as unmodified exactly when
  // Current is back at 0, whether it gets there by undo or redo; -1 and 1 both read as modified.
  MarkSaved(doc());
  EXPECT_FALSE(doc().Modified());
  Step(200);
  EXPECT_TRUE(doc().Modified());
  UndoStep(doc(), true);
  EXPECT_FALSE(doc().Modified());
  UndoStep(doc(), true);
  EXPECT_TRUE(doc().Modified());
  RedoStep(doc());
  EXPECT_FALSE(doc().Modified());
  RedoStep(doc());
  EXPECT_TRUE(doc().Modified());
  UndoAll(doc());
  EXPECT_TRUE(doc().Modified());
  RedoAll(doc());
  EXPECT_TRUE(doc().Modified());
  UndoStep(doc(), true);
  EXPECT_FALSE(doc().Modified());

  // A new step after undoing past the saved state makes that state unreachable.
  UndoStep(doc(), true);
  // Current is -1 and the marker 0, so this step takes the very index that the marker names. If
  // the marker stayed, step 300 would pass for the saved state.
  Step(300);
  EXPECT_EQ(history().SavedMarker, kUndefined32);
  UndoStep(doc(), true);
  EXPECT_TRUE(doc().Modified());
}

TEST_F(OperationTest, ClearingTheHistoryRebasesMarkersInTheRedoTail) {
  Step(100);
  Step(200);
  Step(300);
  MarkSaved(doc());
  UndoStep(doc(), true);
  UndoStep(doc(), true);
  // The marker is 2 and Current 0. Clearing removes the one applied step, so every later index
  // drops by one and the marker becomes 1, still naming step 300.
  ClearUndoHistory(doc());
  EXPECT_EQ(history().Current, -1);
  EXPECT_EQ(history().List.size(), 2u);
  EXPECT_EQ(history().SavedMarker, 1);
  RedoStep(doc());
  RedoStep(doc());
  EXPECT_EQ(Indent(), 300);
  EXPECT_FALSE(doc().Modified());

  // With the saved marker at the current index, clearing leaves it unreachable.
  ClearUndoHistory(doc());
  EXPECT_EQ(history().SavedMarker, kUndefined32);
  EXPECT_TRUE(history().List.empty());
}

TEST_F(OperationTest, ClearingTheRedoTailForgetsMarkersInIt) {
  Step(100);
  Step(200);
  MarkSaved(doc());
  // Leaves the saved step, index 1, as the whole redo tail.
  UndoStep(doc(), true);
  ClearRedoHistory(doc());
  EXPECT_EQ(history().List.size(), 1u);
  EXPECT_EQ(history().SavedMarker, kUndefined32);
}

TEST_F(OperationTest, ChainedStepsUndoAndRedoAsOne) {
  const std::string start = DumpDocState(doc());
  Step(50);
  const std::string afterFirst = DumpDocState(doc());
  Step(100);
  // A chained step goes together with the one before it. Undo from index 3 passes 300 and 200 and
  // ends with 100, which is not chained, so Current becomes 0.
  Step(200, OpFlag::Chained);
  Step(300, OpFlag::Chained);
  UndoStep(doc(), true);
  EXPECT_EQ(DumpDocState(doc()), afterFirst);
  EXPECT_EQ(history().Current, 0);
  RedoStep(doc());
  EXPECT_EQ(Indent(), 300);
  EXPECT_EQ(history().Current, 3);
  UndoStep(doc(), true);
  UndoStep(doc(), true);
  EXPECT_EQ(DumpDocState(doc()), start);
}

TEST_F(OperationTest, UndoRestoresTheCaretAndSelectionOfEachSide) {
  doc().Caret = TDocPos{2, 3};
  doc().Selection().SetSingleRange(2, 1, 2, 3);
  Step(100, 0, TypingKind::Typing, 7);  // the caret after is (0, 7)
  doc().Selection().SetSingleRange(0, 0, 0, 0);
  UndoStep(doc(), true);
  EXPECT_EQ(doc().Caret.Par, 2);
  EXPECT_EQ(doc().Caret.Offset, 3);
  EXPECT_EQ(doc().Selection().GetRange(0).Start.Offset, 1);
  RedoStep(doc());
  EXPECT_EQ(doc().Caret.Offset, 7);
}

// Typing "abc def" one character a step; carets after are 1..7 in paragraph 0.
struct TTypingCase {
  const char* Name;
  const char* Typed;
  bool ByWord;
  std::vector<int> UndoSizes;  // steps taken back by each undo
  // Steps brought back by each redo. The split differs from undo: for "abc def" undo takes " def"
  // and then "abc", while redo brings "abc " and then "def".
  std::vector<int> RedoSizes;
};

TEST_F(OperationTest, TypingStepsMergeWordByWord) {
  const std::vector<TTypingCase> cases = {
      {"a word with the space before it", "abc def", true, {4, 3}, {4, 3}},
      {"a trailing space with its word", "abc ", true, {4}, {4}},
      {"each alone without the option", "ab c", false, {1, 1, 1, 1}, {1, 1, 1, 1}},
  };
  for (const TTypingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Called again by hand so that each case has a new document with an empty history.
    SetUp();
    SetUndoTypingByWord(c.ByWord);
    int caret = 0;
    for (const char* p = c.Typed; *p; ++p) {
      ++caret;
      Step(caret, *p == ' ' ? OpFlag::TypedSpace : OpFlag::TypedChar, TypingKind::Typing, caret);
    }
    for (int n : c.UndoSizes) {
      const int32_t before = history().Current;
      UndoStep(doc(), true);
      EXPECT_EQ(before - history().Current, n);
    }
    for (int n : c.RedoSizes) {
      const int32_t before = history().Current;
      RedoStep(doc());
      EXPECT_EQ(history().Current - before, n);
    }
  }
}

TEST_F(OperationTest, TypingAndDeletingOrDistantStepsNeverMerge) {
  Step(1, OpFlag::TypedChar, TypingKind::Typing, 1);
  Step(2, OpFlag::TypedChar, TypingKind::DeletingByKey, 1);
  Step(3, OpFlag::TypedChar, TypingKind::DeletingByKey, 9);
  // Takes back only the last step, because carets 1 and 9 lie apart. The next undo stops after one
  // step as well, since deleting does not join typing.
  UndoStep(doc(), true);
  EXPECT_EQ(history().Current, 1);
  UndoStep(doc(), true);
  EXPECT_EQ(history().Current, 0);
}

TEST_F(OperationTest, UndoWithNothingToUndoOnlyRunsThePostActions) {
  const std::string start = DumpDocState(doc());
  UndoStep(doc(), true);
  RedoStep(doc());
  EXPECT_EQ(DumpDocState(doc()), start);
  EXPECT_FALSE(doc().Modified());
  EXPECT_EQ(TDoc::GuardedOperationDepth(), 0);
}

TEST_F(OperationTest, SuspendedRecordingAppliesAndDropsChanges) {
  BeginOperation(doc(), 5);
  SuspendRecording(doc());
  EXPECT_EQ(&CurrentPostActions(doc()), &doc().NestedPostActions);
  auto sub = std::make_unique<TFormatParsOperation>(doc());
  sub->Entries = {{0, {{static_cast<uint8_t>(TParProp::LeftIndent), 77}}}};
  Execute(std::move(sub));
  // Suspending opens a level of its own, so two ends are needed. The inner one returns null and
  // the outer one an empty operation, although the indent did change.
  EXPECT_EQ(EndOperation(doc()), nullptr);
  std::unique_ptr<TOperation> op = EndOperation(doc());
  EXPECT_TRUE(op->IsEmpty());
  EXPECT_EQ(Indent(), 77);
}

}  // namespace
}  // namespace qlx
