// The document bar under a drag from elsewhere: resting on another document's button until the
// activation timer fires brings that document to the front, moving off first does not; a drop
// on a button takes nothing and the next idle pass explains that once. The close mark of the
// button under the pointer goes once the pointer has left it.
#include "ui/shell/window/DocBar.h"

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "platform/Pointer.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/window/DocBarDrops.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Bar points into the main form of the running shell, so it may be used only between SetUp and the
// stop in TearDown.
class DocBarDragOverTest : public testing::Test {
 protected:
  // The bar is read only after the new documents' events and a UI update have gone through; before
  // that it need not show three buttons yet.
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", u"-n"});
    platform::ProcessPendingEvents();
    TDocDispatcher& documents = *GetDocDispatcher();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(documents.NewDocument({}, 0, 0));
    platform::ProcessPendingEvents();
    UpdateUI();
    Bar = &GetMainForm()->DocBar();
    ASSERT_TRUE(Bar->IsVisible());
    ASSERT_EQ(Bar->Documents().size(), 3u);
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  // The result is in the bar's client coordinates, which the drop target takes as they are, while
  // moving the real pointer needs ClientToScreen first. A button {2, 3, 162, 29} gives (82, 16).
  TPoint ButtonMiddle(size_t index) const {
    const TRect& r = Bar->Layout().Buttons[index];
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  // As a member, Home is constructed before SetUp starts the shell and destroyed only after
  // TearDown has stopped it.
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TDocBar* Bar = nullptr;
};

TEST_F(DocBarDragOverTest, RestingOnAButtonActivatesItsDocumentWhenTheTimerFires) {
  TDocDispatcher& documents = *GetDocDispatcher();
  test::TMemoryClipboard dragged;
  dragged.Put({{"text/plain", "dragged text"}});
  enum class TEnd { Stay, MoveOff, Leave };
  struct TCase {
    const char* Name;
    size_t Button;
    TEnd End;
    bool Activates;
  } cases[] = {
      {"resting on another document's button", 0, TEnd::Stay, true},
      {"moving off the buttons before the timer", 1, TEnd::MoveOff, false},
      {"leaving the bar before the timer", 1, TEnd::Leave, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDoc* last = documents.Documents().back();
    // The first case leaves button 0's document active, so each case puts the last one in front
    // again; buttons 0 and 1 then always stand for a document that is not active.
    documents.SetActiveDoc(last);
    TDoc* target = Bar->Documents()[c.Button];
    platform::IDropTarget& drop = Bar->DataDropTarget();
    // The effect follows the keys at each call: Move without a key, Copy once Ctrl is held.
    EXPECT_EQ(drop.DragEnter(dragged, 0, ButtonMiddle(c.Button), true), platform::TDropEffect::Move);
    EXPECT_EQ(drop.DragOver(platform::ShiftState::Ctrl, ButtonMiddle(c.Button)), platform::TDropEffect::Copy);
    EXPECT_EQ(DocumentUnderBarDrag(), target);
    if (c.End == TEnd::MoveOff) {
      // This point is still on the bar but outside its buttons, so the drag goes on without a
      // target, unlike DragLeave, which ends it.
      EXPECT_EQ(drop.DragOver(0, {Bar->ClientSize().Width - 1, 1}), platform::TDropEffect::None);
    }
    if (c.End == TEnd::Leave) drop.DragLeave();
    // The handler is called directly, so no real time has to pass. It also runs after moving off
    // or leaving, to show that a timer firing late activates nothing.
    GetMainForm()->HandleTimer(MainTimer::DragActivate);
    EXPECT_EQ(documents.ActiveDoc(), c.Activates ? target : last);
    // Ends the drag so that the next case enters afresh; in the Leave case this is a second
    // DragLeave in a row.
    drop.DragLeave();
  }
}

TEST_F(DocBarDragOverTest, ADropOnAButtonTakesNothingAndIsExplainedOnce) {
  test::TScriptedBoxes boxes;
  test::TMemoryClipboard dragged;
  dragged.Put({{"text/plain", "dragged text"}});
  platform::IDropTarget& drop = Bar->DataDropTarget();
  drop.DragEnter(dragged, 0, ButtonMiddle(0), false);
  EXPECT_EQ(drop.Drop(dragged, 0, ButtonMiddle(0)), platform::TDropEffect::None);
  EXPECT_EQ(DocumentUnderBarDrag(), nullptr) << "a drop ends the wait for activation";
  EXPECT_TRUE(boxes.Boxes->Shown.empty()) << "not while the drop is under way";
  // The first pass shows the note and the second must not add another, which is why exactly one
  // box is expected after both.
  RunIdlePass();
  RunIdlePass();
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_EQ(boxes.Boxes->Shown[0].Text, kDropOnDocumentButtonNote);
  EXPECT_EQ(boxes.Boxes->Shown[0].Type, TMsgDlgType::Information);
}

TEST_F(DocBarDragOverTest, WithoutDragAndDropEditingTheBarTakesNoDrag) {
  test::TScriptedBoxes boxes;
  test::TMemoryClipboard dragged;
  dragged.Put({{"text/plain", "dragged text"}});
  // The options are shared by the whole process, so the flags are saved here and put back at the
  // end for the tests that follow.
  const uint32_t flags = EditOptions().Flags;
  EditOptions().Flags &= ~0x1u;
  platform::IDropTarget& drop = Bar->DataDropTarget();
  EXPECT_EQ(drop.DragEnter(dragged, 0, ButtonMiddle(0), true), platform::TDropEffect::None);
  EXPECT_EQ(DocumentUnderBarDrag(), nullptr);
  // A drop on a button returns None with the option on as well; only the empty list of boxes after
  // the idle pass shows that this drag was never taken up.
  EXPECT_EQ(drop.Drop(dragged, 0, ButtonMiddle(0)), platform::TDropEffect::None);
  RunIdlePass();
  EXPECT_TRUE(boxes.Boxes->Shown.empty());
  EditOptions().Flags = flags;
}

TEST_F(DocBarDragOverTest, TheCloseMarkGoesWhenThePointerLeavesItsButton) {
  platform::MovePointerTo(Bar->ClientToScreen(ButtonMiddle(1)));
  platform::ProcessPendingEvents();
  ASSERT_EQ(Bar->HoveredDocument(), Bar->Documents()[1]);
  platform::MovePointerTo(Bar->ClientToScreen(ButtonMiddle(2)));
  platform::ProcessPendingEvents();
  EXPECT_EQ(Bar->HoveredDocument(), Bar->Documents()[2]) << "it moves to the next button";
  platform::MovePointerTo({-5000, -5000});
  // Here the idle pass alone follows the move, without the explicit event processing used above,
  // and the hover must be gone after it.
  RunIdlePass();
  EXPECT_EQ(Bar->HoveredDocument(), nullptr);
}

}  // namespace
}  // namespace qlx
