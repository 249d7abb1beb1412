// The idle pass's flag-driven steps after a real start-up: a palette change asks for every
// view to be laid out again and the next pass does it; a change of the desktop's settings makes
// the colour mode follow the desktop's light or dark choice while the option says so.
#include "ui/shell/IdleSteps.h"

#include "foundation/ColorModes.h"
#include "foundation/OptionsHolder.h"
#include "platform/Application.h"
#include "platform/Screens.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/shell/MainForm.h"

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

}  // namespace
}  // namespace qlx
