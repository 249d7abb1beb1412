// The progress of a long load in the real program's status bar, driven through the X server:
// a long document opened with Ctrl+O shows the progress boxes filling while it loads; once it
// is open the boxes are gone, and the document is whole from its first line to its last.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/ProgramScreenshots.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

// The status bar's message part in the main window on a 1280 x 800 screen (the bar's left
// third), and the colour of a filled progress box.
constexpr TRect kStatusMessage{0, 758, 420, 781};
constexpr uint32_t kProgressBoxColour = 0x0078D7;
constexpr int kLines = 30000;

int32_t FilledProgressPixels(TProgramOnDisplay& program) {
  platform::TSurface shot;
  if (!program.Grab(program.MainWindow(), shot) || shot.Height() < kStatusMessage.Bottom) return -1;
  int32_t count = 0;
  for (int32_t y = kStatusMessage.Top; y < kStatusMessage.Bottom; ++y)
    for (int32_t x = kStatusMessage.Left; x < kStatusMessage.Right; ++x)
      count += (shot.PixelAt(x, y) & 0xFFFFFF) == kProgressBoxColour;
  return count;
}

std::string LineText(int line) { return "Line " + std::to_string(line) + " of a long document that takes a while to load."; }

// The text Copy puts on the clipboard once the program has handled the keys, without the
// line's end.
std::string CopiedLine(TProgramOnDisplay& program, const std::string& keys) {
  program.Keys(keys + " ctrl+c");
  EXPECT_TRUE(program.Settle());
  std::string text = program.ClipboardText();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST(LoadProgressOnDisplayTest, ALongLoadShowsItsProgressInTheStatusBarAndEndsWhole) {
  const std::string path = test::MakeScratchFolder() + "/long.rtf";
  {
    std::ofstream file(path, std::ios::binary);
    file << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\n";
    for (int line = 1; line <= kLines; ++line) file << LineText(line) << "\\par\n";
    file << "}";
  }
  TProgramOnDisplay program({});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  ASSERT_EQ(FilledProgressPixels(program), 0);

  const test::TXWindow main = program.MainWindow();
  program.Keys("ctrl+o");
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
    return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return !w.Popup && w.Id != main; });
  })) << "Ctrl+O opened no dialog";
  program.Type(path + "\n");
  const bool progressShown = test::WaitUntil([&] { return FilledProgressPixels(program) > 0; }, 120s);
  EXPECT_TRUE(progressShown) << "the status bar never showed the load's progress";
  if (!progressShown) test::SaveProgramScreen(program, QLX_SCREENSHOT_OUTPUT, "load_progress_failure");

  ASSERT_TRUE(program.WaitForTitle("long.rtf", 120s)) << program.Title(program.MainWindow());
  EXPECT_TRUE(test::WaitUntil([&] { return FilledProgressPixels(program) == 0; }, 60s))
      << "the progress stayed in the status bar after the load";
  EXPECT_EQ(CopiedLine(program, "ctrl+Home shift+End"), LineText(1));
  EXPECT_NE(CopiedLine(program, "ctrl+End shift+Up shift+Home").find(LineText(kLines)), std::string::npos);
}

}  // namespace
}  // namespace qlx
