// Message boxes of the real program as the user sees them: every line of the text shown, the
// box sized from the measured text, centred on the main window.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qlx {
namespace {

using namespace std::chrono_literals;

// Bands of rows holding dark (text) pixels, as a reader counts the lines of a box.
int TextLinesIn(const platform::TSurface& shot) {
  int lines = 0;
  bool inLine = false;
  for (int32_t y = 0; y < shot.Height(); ++y) {
    bool dark = false;
    for (int32_t x = 0; x < shot.Width() && !dark; ++x) {
      const uint32_t p = shot.Row(y)[x];
      dark = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100;
    }
    if (dark && !inLine) ++lines;
    inLine = dark;
  }
  return lines;
}

TEST(MessageBoxesOnDisplayTest, TheWordCountBoxShowsEveryLineOverTheMainWindow) {
  test::TProgramOnDisplay program({});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  program.Type("Hello world. This is a test");
  program.Keys("alt+t w");
  test::TProgramWindow box;
  ASSERT_TRUE(program.WaitForWindows([&](const std::vector<test::TProgramWindow>& windows) {
    for (const auto& w : windows)
      if (w.Title == "Document Statistics") box = w;
    return box.Id != 0;
  })) << "the Word Count box did not come";
  program.Settle();
  platform::TSurface shot;
  ASSERT_TRUE(program.Grab(box.Id, shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/word_count_box.png");
  // Eleven counts, the file's size and format, the creation date, and the OK button.
  EXPECT_GE(TextLinesIn(shot), 15) << "lines of the text are cut off";
  // Centred on the main window, not on some other place of the screen.
  test::TProgramWindow main;
  for (const auto& w : program.Windows())
    if (w.Id == program.MainWindow()) main = w;
  EXPECT_NEAR(box.X + box.Width / 2, main.X + main.Width / 2, 24);
  program.Keys("Return");
  EXPECT_TRUE(program.WaitForWindows([](const std::vector<test::TProgramWindow>& windows) {
    return std::none_of(windows.begin(), windows.end(), [](const auto& w) { return w.Title == "Document Statistics"; });
  }));
}

}  // namespace
}  // namespace qlx
