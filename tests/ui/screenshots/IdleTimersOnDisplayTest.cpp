// The program left alone on a real display (Xvfb) with a document open: after the work of its
// start-up has settled, no timer runs but the caret's blink and no idle pass waits for its
// turn, so the program sleeps until something happens. A command bar watches the pointer only
// while the pointer is over it.
#include "engine/model/document/Doc.h"
#include "platform/Application.h"
#include "platform/Pointer.h"
#include "platform/Screens.h"
#include "platform/TimerCensus.h"
#include "platform/Window.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr int32_t kBoldCommand = 12120;

// A screen point outside the main window, where no window of the program reacts.
TPoint AwayFromTheProgram(const TMainForm& form) {
  const TRect bounds = platform::WindowScreenBounds(form);
  return {bounds.Right + 20, bounds.Bottom + 20};
}

// Whether nothing runs but the caret's blink: the start-up's own work (counting for the status
// bar, the first refresh and spelling passes) may take seconds on a loaded machine, so the
// checks wait for it to end rather than for a fixed time; a timer that never stops still fails.
bool OnlyTheCaretRuns(const TDocForm& form) {
  return platform::RunningWindowTimerCount() <= (form.HasFocus() ? 1 : 0) && !platform::IdlePassRequested();
}

TEST(IdleTimersOnDisplayTest, NothingTicksButTheCaretWhileTheProgramIsLeftAlone) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/list_labels.rtf")},
                                      platform::ApplicationMode::Windowed);
  test::SettleEvents();
  TMainForm& main = *GetMainForm();
  ASSERT_NE(GetActiveDoc(), nullptr);
  TDocForm& form = *GetDocDispatcher()->FormOf(*GetActiveDoc());
  ASSERT_TRUE(test::WaitExposed(form));
  const TRect screen = platform::Monitors().front().Bounds;
  const TPoint away = AwayFromTheProgram(main);
  ASSERT_TRUE(away.X < screen.Right && away.Y < screen.Bottom) << "the screen leaves room beside the window";
  platform::MovePointerTo(away);
  test::WaitForIdle();
  test::SettleUntil([&] { return OnlyTheCaretRuns(form); });
  EXPECT_LE(platform::RunningWindowTimerCount(), form.HasFocus() ? 1 : 0)
      << "only the caret blinks; running: " << platform::DescribeRunningWindowTimers();
  EXPECT_FALSE(platform::IdlePassRequested());

  size_t item = 0;
  TCommandBar* bar = main.Band().FindCommand(kBoldCommand, &item);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->WatchesPointer());
  const TRect button = bar->Items()[item].Bounds;
  platform::MovePointerTo(bar->ClientToScreen({(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2}));
  test::SettleUntil([&] { return bar->WatchesPointer(); });
  EXPECT_TRUE(bar->WatchesPointer()) << "the pointer rests on the bar: its tooltip is timed";
  platform::MovePointerTo(away);
  test::SettleUntil([&] { return !bar->WatchesPointer() && OnlyTheCaretRuns(form); });
  EXPECT_FALSE(bar->WatchesPointer()) << "the pointer went away";
  EXPECT_LE(platform::RunningWindowTimerCount(), form.HasFocus() ? 1 : 0)
      << "running: " << platform::DescribeRunningWindowTimers();
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
