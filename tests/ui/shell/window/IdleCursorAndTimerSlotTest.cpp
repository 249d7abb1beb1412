// The idle pass gives the pointer back its proper shape after the hourglass once the user has
// paused the mouse, and tries again on a later pass while the user is still moving it; the
// main window's slot timer calls whatever handler a window installed, and nothing without one.
#include "ui/shell/window/CursorRestore.h"

#include "platform/Application.h"
#include "platform/Pointer.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/files/DroppedFiles.h"
#include "ui/shell/idle/IdleInput.h"
#include "ui/shell/idle/IdleSteps.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

std::chrono::steady_clock::time_point gCursorTestNow;

class IdleCursorAndTimerSlotTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    platform::ProcessPendingEvents();
    SetIdleClock([] { return gCursorTestNow; });
  }
  void TearDown() override {
    SetIdleClock(nullptr);
    test::StopTestShell(std::move(Session));
  }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(IdleCursorAndTimerSlotTest, TheHourglassGivesWayToTheDocumentsCursorOnceThePointerRests) {
  TDocDispatcher& documents = *GetDocDispatcher();
  ASSERT_TRUE(documents.NewDocument({}, 0, 0));
  platform::ProcessPendingEvents();
  TDocForm& form = *documents.FormOf(*documents.ActiveDoc());
  const TSize size = form.ClientSize();
  const TPoint overText = form.ClientToScreen({size.Width / 2, size.Height / 2});
  struct TCase {
    const char* Name;
    bool OverDocument;
    int QuietMs;  // since the last input
    bool HourglassAfter;
    bool PendingAfter;
  } cases[] = {
      {"the pointer rests over the document", true, 100, false, false},
      {"the user is still moving the mouse", true, 20, true, true},
      {"the pointer is off every document", false, 100, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    platform::MovePointerTo(c.OverDocument ? overText : TPoint{-5000, -5000});
    platform::ProcessPendingEvents();
    ShowHourglassCursor();
    ASSERT_TRUE(form.ShowsCursor(platform::TCursorShape::Wait));
    gCursorTestNow = platform::LastInputTime() + std::chrono::milliseconds(c.QuietMs);
    RunIdlePass();
    EXPECT_EQ(form.ShowsCursor(platform::TCursorShape::Wait), c.HourglassAfter);
    EXPECT_EQ(CursorRestorePending(), c.PendingAfter);
    gCursorTestNow += std::chrono::milliseconds(100);
    RunIdlePass();  // a pass after the pause restores it in every case over the document
    EXPECT_FALSE(CursorRestorePending());
    if (c.OverDocument) { EXPECT_FALSE(form.ShowsCursor(platform::TCursorShape::Wait)); }
    form.SetCursor(platform::TCursorShape::IBeam);
  }
}

// Files dropped from the file manager take a while to open: the hourglass shows meanwhile and
// the idle pass is asked to put the pointer's shape back.
TEST_F(IdleCursorAndTimerSlotTest, OpeningDroppedFilesShowsTheHourglassUntilTheNextPass) {
  test::TScriptedBoxes boxes;  // the missing file's error
  RunIdlePass();
  ASSERT_FALSE(CursorRestorePending());
  OpenDroppedFiles(*GetDocDispatcher(), {u"  "});
  EXPECT_FALSE(CursorRestorePending()) << "no file, no wait";
  OpenDroppedFiles(*GetDocDispatcher(), {platform::Utf8ToUtf16(Home.Home + "/missing.rtf")});
  EXPECT_TRUE(CursorRestorePending());
  RunIdlePass();
  EXPECT_FALSE(CursorRestorePending());
}

TEST_F(IdleCursorAndTimerSlotTest, TheSlotTimerCallsTheInstalledHandlerOnly) {
  TMainForm& main = *GetMainForm();
  int calls = 0;
  main.HandleTimer(MainTimer::Slot);  // nothing installed: nothing happens
  main.SetTimerSlotHandler([&calls] { ++calls; });
  main.HandleTimer(MainTimer::Slot);
  main.HandleTimer(MainTimer::Safeguard);
  main.HandleTimer(MainTimer::Slot);
  EXPECT_EQ(calls, 2);
  main.SetTimerSlotHandler({});
  main.HandleTimer(MainTimer::Slot);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(main.HasTimerSlotHandler());
}

// The desktop switching between light and dark tells the main window, and the next pass takes
// it (the mode following it is the settings step's own test).
TEST_F(IdleCursorAndTimerSlotTest, TheDesktopsSchemeChangeReachesTheSettingsStep) {
  RunIdlePass();
  ASSERT_FALSE(SystemSettingsChangePending());
  const std::function<void()> handler = platform::ColorSchemeChangeHandler();
  ASSERT_TRUE(handler) << "the main window listens";
  handler();
  EXPECT_TRUE(SystemSettingsChangePending());
  RunIdlePass();
  EXPECT_FALSE(SystemSettingsChangePending());
}

}  // namespace
}  // namespace qlx
