// The first start of the real program offers to personalise it: Enter takes the offer and
// the wizard opens over the main window; Esc and Enter cancel it, and the closing note tells
// where to find the wizard again. The Tools menu opens it by keys, and the next start makes
// no offer.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qlx {
namespace {

using namespace std::chrono_literals;

constexpr char kWizardTitle[] = "Dedir Iraruveroduvido";

test::TProgramWindow WindowTitled(const std::vector<test::TProgramWindow>& windows, const std::string& title) {
  for (const auto& w : windows)
    if (w.Title == title) return w;
  return {};
}

// Waits for a window of that title; its id, 0 when none came.
test::TXWindow WaitForWindowTitled(test::TProgramOnDisplay& program, const std::string& title) {
  test::TXWindow found = 0;
  program.WaitForWindows([&](const std::vector<test::TProgramWindow>& windows) {
    found = WindowTitled(windows, title).Id;
    return found != 0;
  });
  return found;
}

bool WaitForWindowGone(test::TProgramOnDisplay& program, const std::string& title) {
  return program.WaitForWindows(
      [&](const std::vector<test::TProgramWindow>& windows) { return WindowTitled(windows, title).Id == 0; });
}

TEST(FirstRunOfferOnDisplayTest, TheFirstStartOffersTheWizardAndTheToolsMenuOpensItAgain) {
  const std::string home = test::MakeScratchFolder();
  {
    test::TProgramOnDisplay program({.Home = home, .FirstRun = true});
    ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
    ASSERT_NE(WaitForWindowTitled(program, "Confirm"), 0u) << "no offer came";
    program.Settle();
    program.Keys("Return");  // "Yes, let's do it right now"
    const test::TXWindow wizard = WaitForWindowTitled(program, kWizardTitle);
    ASSERT_NE(wizard, 0u) << program.Output();
    program.Settle();
    platform::TSurface shot;
    ASSERT_TRUE(program.Grab(wizard, shot));
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/personalize_first_run.png");
    // The side panel's light grey fills the left edge, the title bar's the top right.
    EXPECT_EQ(shot.Row(shot.Height() / 2)[2] & 0xFFFFFF, 0xF0F0F0u);
    program.Keys("Escape");
    ASSERT_NE(WaitForWindowTitled(program, "Confirm"), 0u) << "Esc did not ask";
    program.Settle();
    program.Keys("Return");  // Yes, cancel
    ASSERT_TRUE(WaitForWindowGone(program, kWizardTitle));
    ASSERT_NE(WaitForWindowTitled(program, "Information"), 0u) << "no closing note";
    program.Settle();
    program.Keys("Return");
    ASSERT_TRUE(WaitForWindowGone(program, "Information"));
    program.Keys("alt+t i");
    ASSERT_NE(WaitForWindowTitled(program, kWizardTitle), 0u) << "the Tools menu did not open the wizard";
    program.Settle();
    program.Keys("Escape");
    ASSERT_NE(WaitForWindowTitled(program, "Confirm"), 0u);
    program.Settle();
    program.Keys("Return");
    ASSERT_TRUE(WaitForWindowGone(program, kWizardTitle));
    program.Keys("alt+F4");
    ASSERT_EQ(program.WaitForExit(20s), 0) << program.Output();
  }
  test::TProgramOnDisplay again({.Home = home, .FirstRun = true});
  ASSERT_TRUE(again.WaitForMainWindow()) << again.Output();
  ASSERT_TRUE(again.WaitForTitle("Doc01"));
  again.Settle();
  const auto windows = again.Windows();
  EXPECT_EQ(WindowTitled(windows, "Confirm").Id, 0u) << "the offer came again";
}

}  // namespace
}  // namespace qlx
