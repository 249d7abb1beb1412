// The idle pass's flag-driven steps after a real start-up: a palette change asks for every
// view to be laid out again and the next pass does it; a change of the desktop's settings makes
// the colour mode follow the desktop's light or dark choice while the option says so; another
// program taking the clipboard without the change signal telling of it is noticed.
#include "ui/shell/idle/IdleSteps.h"

#include "foundation/colors/ColorModes.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Application.h"
#include "platform/Screens.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/shell/window/MainForm.h"
#include "foundation/settings/OptionRecords.h"
#include "tests/ui/support/MemoryClipboard.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/clipboard/ClipboardWatchdog.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class IdleStepsTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    platform::ProcessPendingEvents();  // the after-start-up message: the idle pass works from now on
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(IdleStepsTest, APaletteChangeRelaysTheViewsOutOnTheNextPass) {
  RunIdlePass();
  ASSERT_FALSE(RelayoutAllPending());
  ApplyColorModeToUI();
  EXPECT_TRUE(RelayoutAllPending());
  RunIdlePass();
  EXPECT_FALSE(RelayoutAllPending());
}

TEST_F(IdleStepsTest, TheColourModeFollowsTheDesktopOnlyWhenAskedTo) {
  const std::optional<bool> dark = platform::SystemDarkMode();
  ASSERT_TRUE(dark.has_value()) << "the toolkit tells the desktop's choice";
  const uint8_t desktop = *dark ? 1 : 0;
  const uint8_t other = 1 - desktop;
  TColorSchemeValues& values = GetOptionsHolder().ColorScheme;
  struct TCase {
    const char* Name;
    uint8_t Follow;
    uint8_t ModeAfter;
  } cases[] = {{"following", 1, desktop}, {"not following", 0, other}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RunIdlePass();  // takes any change noted before (the main window's activation)
    values.FollowSystem = c.Follow;
    values.SelectedMode = other;
    RunIdlePass();
    EXPECT_EQ(values.SelectedMode, other) << "nothing changes before the desktop's settings may have";
    NoteSystemSettingsChanged();
    RunIdlePass();
    EXPECT_FALSE(SystemSettingsChangePending());
    EXPECT_EQ(values.SelectedMode, c.ModeAfter);
  }
}

std::chrono::steady_clock::time_point gWatchdogTestNow;

// Another program takes the clipboard and no change signal comes (the memory clipboard sends
// none): five seconds later the idle pass subscribes again and the history takes the content,
// as the signal would have made it; while the program keeps the clipboard nothing happens.
TEST_F(IdleStepsTest, AClipboardChangeTheSignalMissedIsTakenAfterFiveSeconds) {
  test::TMemoryClipboard desktop(true);
  platform::SetClipboard(&desktop);
  gWatchdogTestNow = std::chrono::steady_clock::now();
  SetClipboardWatchdogClock([] { return gWatchdogTestNow; });
  const auto editFlags = EditOptions().Flags;
  const auto histories = GeneralOptions().Histories;
  EditOptions().Flags |= kEditFlagsKeepClipboardHistory;
  GeneralOptions().Histories = 5;
  TClipboardManager& manager = *GetClipboardManager();
  const auto advance = [](int milliseconds) {
    gWatchdogTestNow += std::chrono::milliseconds(milliseconds);
    RunIdlePass();
  };

  advance(0);  // the program owns the clipboard
  advance(10000);
  EXPECT_EQ(ClipboardResubscriptions(), 0) << "kept ownership is no lost signal";

  desktop.Put({{"text/plain", "from another program"}});
  desktop.Owns = false;
  const int before = ClipboardResubscriptions();
  struct TStep {
    int After;  // milliseconds since the previous pass
    int Resubscriptions;
    size_t HistoryItems;
  } steps[] = {{0, 0, 0}, {4000, 0, 0}, {1000, 0, 0}, {1, 1, 1}, {10000, 1, 1}};
  for (const TStep& step : steps) {
    advance(step.After);
    EXPECT_EQ(ClipboardResubscriptions() - before, step.Resubscriptions);
    EXPECT_EQ(manager.History().size(), step.HistoryItems);
  }
  if (!manager.History().empty()) { EXPECT_EQ(manager.History()[0]->Caption, u"\"from another program\""); }

  SetClipboardWatchdogClock(nullptr);
  platform::SetClipboard(nullptr);
  EditOptions().Flags = editFlags;
  GeneralOptions().Histories = histories;
}

}  // namespace
}  // namespace qlx
