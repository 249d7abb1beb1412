// The About box of the real program, opened as a user opens it (Alt+H, then A), shown over
// the main window with its picture and credits, and closed again with Enter.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qlx {
namespace {

using namespace std::chrono_literals;

bool HasWindowTitled(const std::vector<test::TProgramWindow>& windows, const std::string& title) {
  return std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.Title == title; });
}

TEST(AboutBoxOnDisplayTest, TheHelpMenuOpensTheAboutBoxAndEnterClosesIt) {
  const std::string title = "About Quillora Word Processor";
  test::TProgramOnDisplay program({});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  program.Keys("alt+h a");
  test::TProgramWindow box;
  ASSERT_TRUE(program.WaitForWindows([&](const std::vector<test::TProgramWindow>& windows) {
    for (const auto& w : windows)
      if (w.Title == title) box = w;
    return box.Id != 0;
  })) << "the About box did not come";
  program.Settle();
  platform::TSurface shot;
  ASSERT_TRUE(program.Grab(box.Id, shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/about_box_program.png");
  // The picture's blue backdrop fills the top left corner.
  const uint32_t corner = shot.Row(shot.Height() / 6)[shot.Width() / 12];
  EXPECT_GT(int(corner & 0xFF), int(corner >> 16 & 0xFF) + 20) << std::hex << corner;  // blue over red
  program.Keys("Return");
  EXPECT_TRUE(program.WaitForWindows(
      [&](const std::vector<test::TProgramWindow>& windows) { return !HasWindowTitled(windows, title); }));
}

}  // namespace
}  // namespace qlx
