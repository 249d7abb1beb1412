#include "engine/operations/undo/OperationDispatcher.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/PostActions.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "tests/engine/operations/OperationTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qlx {
namespace {

using test::DumpDocState;
using test::MakeEditFixtureDoc;
using test::TEditFixtureDoc;

// The argument record of the stand-in operations these tests register.
struct TIndentArgs final : TOperationArgs {
  int32_t Indent = 0;
  bool Throw = false;
};

// Sets the left indent of paragraph 0 through a sub-operation, which is what gets the change
// recorded for Undo. The exception comes after Execute on purpose: the dispatcher then has to
// close an operation that has already changed the document.
void SetIndent(TDoc& doc, const TIndentArgs& a) {
  auto sub = std::make_unique<TFormatParsOperation>(doc);
  sub->Entries = {{0, {{static_cast<uint8_t>(TParProp::LeftIndent), a.Indent}}}};
  Execute(std::move(sub));
  if (a.Throw) throw std::runtime_error("broken operation");
}

class OperationDispatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    f = MakeEditFixtureDoc();
    // The document needs a window here, since without one no history is kept.
    SetDocumentHasWindow(doc(), true);
  }
  void TearDown() override {
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
    SetOperationErrorHandler({});
  }
  TDoc& doc() { return *f.Doc; }
  // Reads the field that SetIndent writes, in the same paragraph.
  int32_t Indent() { return GetParFormatField(doc().Paragraph(0).Format, TParProp::LeftIndent); }

  TEditFixtureDoc f;
};

TEST_F(OperationDispatcherTest, CodesNotBuiltRefuseWithoutRecording) {
  const std::string start = DumpDocState(doc());
  // Set beforehand, so that a refusal which wrongly cleared the flag would show.
  doc().SetModeFlag(OpMode::LastOperationRecorded, true);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  // The fixture registers no operation, so all 256 values are refused.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(PerformOperation(doc(), static_cast<uint8_t>(code)));
  }
  EXPECT_EQ(DumpDocState(doc()), start);
  EXPECT_TRUE(History(doc()).List.empty());
  EXPECT_TRUE(History(doc()).OpenStack.empty());
  EXPECT_FALSE(doc().Modified());
  EXPECT_EQ(doc().ModeFlag(OpMode::LastOperationRecorded), 1);  // untouched by a refusal
  EXPECT_EQ(TDoc::GuardedOperationDepth(), 0);
}

TEST_F(OperationDispatcherTest, ARecordOfAnotherTypeIsRefused) {
  RegisterOperation<TIndentArgs>(OpCode::FormatParagraphs, SetIndent);
  EXPECT_FALSE(PerformOperation(doc(), OpCode::FormatParagraphs));  // TNoArgs
  EXPECT_TRUE(History(doc()).List.empty());
  TIndentArgs a;
  a.Indent = 360;
  EXPECT_TRUE(PerformOperation(doc(), OpCode::FormatParagraphs, a));
  EXPECT_EQ(Indent(), 360);
}

TEST_F(OperationDispatcherTest, AStepIsNamedCommittedAndUndone) {
  RegisterOperation<TIndentArgs>(OpCode::FormatParagraphs, SetIndent);
  TIndentArgs a;
  a.Indent = 360;
  ASSERT_TRUE(PerformOperation(doc(), OpCode::FormatParagraphs, a));
  EXPECT_EQ(doc().ModeFlag(OpMode::LastOperationRecorded), 1);
  EXPECT_EQ(doc().ModeFlag(OpMode::OperationRunning), 0);
  ASSERT_EQ(History(doc()).List.size(), 1u);
  EXPECT_EQ(UndoNameText(History(doc()).List[0]->UndoName), "format paragraph");
  EXPECT_TRUE(doc().Modified());

  // A caller's pending name takes the place of the code's own, once.
  SetPendingUndoName(doc(), 23);
  a.Indent = 720;
  PerformOperation(doc(), OpCode::FormatParagraphs, a);
  EXPECT_EQ(UndoNameText(History(doc()).List[1]->UndoName), "Find/Replace");
  EXPECT_EQ(History(doc()).PendingUndoName, kNoPendingUndoName);

  // The indent goes from 720 to 360 and then to 0. With both steps taken back the document also
  // counts as unmodified again.
  UndoStep(doc(), true);
  UndoStep(doc(), true);
  EXPECT_EQ(Indent(), 0);
  EXPECT_FALSE(doc().Modified());
}

TEST_F(OperationDispatcherTest, AStepThatChangesNothingLeavesNoTrace) {
  RegisterOperation<TNoArgs>(OpCode::ApplyFormatBrush, [](TDoc&, const TNoArgs&) {});
  // The call still succeeds: its result says that the operation ran, while LastOperationRecorded
  // says whether it left a step.
  EXPECT_TRUE(PerformOperation(doc(), OpCode::ApplyFormatBrush));
  EXPECT_EQ(doc().ModeFlag(OpMode::LastOperationRecorded), 0);
  EXPECT_TRUE(History(doc()).List.empty());
  EXPECT_FALSE(doc().Modified());
}

TEST_F(OperationDispatcherTest, DocumentsWithoutAWindowRunOperationsButKeepNoHistory) {
  SetDocumentHasWindow(doc(), false);
  RegisterOperation<TIndentArgs>(OpCode::FormatParagraphs, SetIndent);
  TIndentArgs a;
  a.Indent = 360;
  EXPECT_TRUE(PerformOperation(doc(), OpCode::FormatParagraphs, a));
  EXPECT_EQ(Indent(), 360);
  EXPECT_EQ(doc().ModeFlag(OpMode::LastOperationRecorded), 1);
  EXPECT_TRUE(History(doc()).List.empty());
  EXPECT_FALSE(doc().Modified());
}

TEST_F(OperationDispatcherTest, AFollowUpIsChainedAndUndoneWithItsCommand) {
  // Splitting cells is followed by distributing the rows; one Undo takes back both.
  RegisterOperation<TIndentArgs>(OpCode::DistributeRowsEvenly, SetIndent);
  // The third argument would choose the undo name and is left empty; the fourth runs as the
  // follow-up, with the arguments of the command itself.
  RegisterOperation<TIndentArgs>(
      OpCode::SplitCells, SetIndent, {}, [](TDoc& doc, const TIndentArgs& a) {
        TIndentArgs next;
        next.Indent = a.Indent * 2;
        PerformChained(doc, OpCode::DistributeRowsEvenly, next, 61);
      });
  RegisterOperation<TIndentArgs>(OpCode::FormatParagraphs, SetIndent);
  TIndentArgs a;
  a.Indent = 100;
  // An ordinary step comes first, to show that Undo of the pair stops here and doesn't run on to
  // the start of the history.
  PerformOperation(doc(), OpCode::FormatParagraphs, a);
  const std::string afterFirst = DumpDocState(doc());
  a.Indent = 300;
  PerformOperation(doc(), OpCode::SplitCells, a);
  // Three steps: the indent of 100, the split's 300, and the chained follow-up's 300 * 2 = 600.
  // The last one carries the Chained flag, so a single Undo goes back to 100 and a single Redo
  // forward to 600.
  ASSERT_EQ(History(doc()).List.size(), 3u);
  EXPECT_EQ(Indent(), 600);
  EXPECT_NE(History(doc()).List[2]->Flags & OpFlag::Chained, 0);
  EXPECT_EQ(UndoNameText(History(doc()).List[2]->UndoName), "format table");
  UndoStep(doc(), true);
  EXPECT_EQ(DumpDocState(doc()), afterFirst);
  RedoStep(doc());
  EXPECT_EQ(Indent(), 600);
}

TEST_F(OperationDispatcherTest, AFollowUpThatRecordsNothingStillCountsTheCommand) {
  RegisterOperation<TNoArgs>(OpCode::DistributeRowsEvenly, [](TDoc&, const TNoArgs&) {});
  RegisterOperation<TIndentArgs>(OpCode::SplitCells, SetIndent, {}, [](TDoc& doc, const TIndentArgs&) {
    PerformChained(doc, OpCode::DistributeRowsEvenly, TNoArgs{}, 61);
  });
  TIndentArgs a;
  a.Indent = 300;
  PerformOperation(doc(), OpCode::SplitCells, a);
  EXPECT_EQ(History(doc()).List.size(), 1u);
  EXPECT_EQ(History(doc()).List[0]->Flags & OpFlag::Chained, 0);
  // The empty follow-up must not overwrite the flag that the command's own step has set.
  EXPECT_EQ(doc().ModeFlag(OpMode::LastOperationRecorded), 1);
}

TEST_F(OperationDispatcherTest, AnUnexpectedErrorClosesTheOperationCleanly) {
  RegisterOperation<TIndentArgs>(OpCode::FormatParagraphs, [](TDoc& doc, const TIndentArgs& a) {
    // The operation pushes this mode flag and doesn't pop it, because the exception leaves first.
    // Restoring the mode stack is thus up to the dispatcher, which the depth and flag checks below
    // confirm.
    doc.PushModeFlagOn(141);
    SetIndent(doc, a);
  });
  TIndentArgs a;
  a.Indent = 360;
  a.Throw = true;
  const std::size_t modeDepth = doc().ModeStackDepth();
  // With no error handler installed, the exception reaches the caller once the open operation has
  // been closed.
  EXPECT_THROW(PerformOperation(doc(), OpCode::FormatParagraphs, a), std::runtime_error);
  EXPECT_TRUE(History(doc()).OpenStack.empty());
  EXPECT_TRUE(History(doc()).List.empty());
  EXPECT_EQ(doc().ModeStackDepth(), modeDepth);
  EXPECT_EQ(doc().ModeFlag(141), 0);
  EXPECT_EQ(doc().ModeFlag(OpMode::OperationRunning), 0);
  EXPECT_EQ(TDoc::GuardedOperationDepth(), 0);

  // With the application's handler installed, the handler gets the error (and offers the
  // emergency save); the call returns.
  int handled = 0;
  SetOperationErrorHandler([&](TDoc& d, std::exception_ptr e) {
    EXPECT_EQ(&d, &doc());
    EXPECT_THROW(std::rethrow_exception(e), std::runtime_error);
    ++handled;
  });
  EXPECT_NO_THROW(PerformOperation(doc(), OpCode::FormatParagraphs, a));
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(History(doc()).OpenStack.empty());
}

// Notes what each call was given. The paragraph number has to be copied before Clear empties the
// actions.
struct TRecordingHandler final : IPostActionsHandler {
  void ApplyPostActions(TDoc&, TPostActions& actions, bool keepView, bool single) override {
    Calls.push_back({actions.FirstParagraph, keepView, single});
    actions.Clear();
  }
  struct TCall {
    int32_t FirstParagraph;
    bool KeepView;
    bool SingleTyping;
  };
  std::vector<TCall> Calls;
};

TEST_F(OperationDispatcherTest, ThePostActionsGoToTheInstalledHandler) {
  TRecordingHandler handler;
  SetPostActionsHandler(&handler);
  RegisterOperation<TIndentArgs>(OpCode::ChangePageSettings, SetIndent);
  RegisterOperation<TIndentArgs>(OpCode::FormatParagraphs, SetIndent);
  TIndentArgs a;
  a.Indent = 100;
  PerformOperation(doc(), OpCode::ChangePageSettings, a);  // page settings keep the view
  a.Indent = 200;
  PerformOperation(doc(), OpCode::FormatParagraphs, a);
  // The flag is put on the step by hand, in place of real typing, so that undoing it is reported
  // as a single typed character.
  History(doc()).List[1]->Flags |= OpFlag::TypedChar;
  UndoStep(doc(), true);
  SetDocumentHasWindow(doc(), false);
  PerformOperation(doc(), OpCode::FormatParagraphs, a);  // no window: nothing to show
  // The handler is a local object, so it is uninstalled before the first fatal check, which could
  // leave the test early and keep a pointer to it installed.
  SetPostActionsHandler(nullptr);
  // The page settings, the paragraph format and the Undo make three calls; the operation run
  // without a window adds none.
  ASSERT_EQ(handler.Calls.size(), 3u);
  EXPECT_TRUE(handler.Calls[0].KeepView);
  EXPECT_EQ(handler.Calls[0].FirstParagraph, 0);
  EXPECT_FALSE(handler.Calls[1].KeepView);
  EXPECT_TRUE(handler.Calls[2].SingleTyping);
  EXPECT_FALSE(handler.Calls[2].KeepView);  // the step followed the caret
  EXPECT_EQ(doc().ModeStackDepth(), 0u);
}

TEST_F(OperationDispatcherTest, UndoNamesAndTheNamesOfCodes) {
  const std::vector<std::pair<uint8_t, std::string_view>> codes = {
      {0, "change page settings"}, {2, "font format"}, {5, "shrink page count"}, {13, "text input"},
      {16, "delete text"}, {22, "move paragraphs"}, {24, "change default language"}, {32, "operation"},
      {37, "Table Of Contents"}, {38, "remove fields"}, {44, "Same as Previous"}, {47, "Page Numbers"},
      {49, "Hyphenation"}, {56, "format picture"}, {76, "AutoCorrect"}, {79, "change document properties"},
      {81, "lock/unlock selection"}, {82, "format sections"}, {83, "operation"}, {86, "drop caps"}};
  for (const auto& [code, name] : codes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(UndoNameText(DefaultUndoNameOfCode(code)), name);
  }
  // Numbers without a name of their own, such as 0 and 68, give the general word "operation".
  EXPECT_EQ(UndoNameText(0), "operation");
  EXPECT_EQ(UndoNameText(67), "drop caps");
  EXPECT_EQ(UndoNameText(68), "operation");
  EXPECT_TRUE(CodeChangesText(16));
  EXPECT_TRUE(CodeChangesText(78));
  EXPECT_FALSE(CodeChangesText(21));
}

TEST_F(OperationDispatcherTest, AnArgumentDependentNameIsChosenByTheOperation) {
  // The naming function sees the arguments: an indent of 10 is above 0, so it returns 57, which
  // reads "Lists"; an indent of 0 or less would give 5.
  RegisterOperation<TIndentArgs>(OpCode::StepParagraphProperty, SetIndent,
                                 [](const TIndentArgs& a) -> uint8_t { return a.Indent > 0 ? 57 : 5; });
  TIndentArgs a;
  a.Indent = 10;
  PerformOperation(doc(), OpCode::StepParagraphProperty, a);
  EXPECT_EQ(UndoNameText(History(doc()).List[0]->UndoName), "Lists");
}

}  // namespace
}  // namespace qlx
