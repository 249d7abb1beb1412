// Reduce Picture Quality in the real program, driven through the X server: the picture's
// drop-down lists the colour counts the selected picture can be reduced to; choosing one shows
// the step's progress text in the status bar while the picture is processed, the status bar's
// panels come back after it, and Undo takes the reduction back in one step. The drop-down's key
// is the user's own, stored as the Hot Keys dialog stores it.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

// Reduce picture quality (15049) on Ctrl+Shift+F9: an override record {command, 1, key} and the
// terminator, little-endian.
constexpr char kQualityHotKey[] = "[General]\r\nHotKeyOverridesEx=c93a0000010000000578000000000000\r\n";

// In the main window on a 1280 x 800 screen: the status bar's right end, where the panels show
// the zoom slider (a message takes the whole bar, and that part is then plain), and its left
// part, where a message's text begins.
constexpr TRect kStatusRightEnd{1050, 762, 1260, 778};
constexpr TRect kStatusMessageStart{0, 762, 300, 778};

bool IsPlain(const platform::TSurface& shot, const TRect& area) {
  const uint32_t first = shot.PixelAt(area.Left, area.Top) & 0xFFFFFF;
  for (int32_t y = area.Top; y < area.Bottom; ++y)
    for (int32_t x = area.Left; x < area.Right; ++x)
      if ((shot.PixelAt(x, y) & 0xFFFFFF) != first) return false;
  return true;
}

// A message in the status bar: its right end is plain and text stands at its start.
bool StatusShowsMessage(TProgramOnDisplay& program) {
  platform::TSurface shot;
  if (!program.Grab(program.MainWindow(), shot) || shot.Height() < kStatusRightEnd.Bottom) return false;
  return IsPlain(shot, kStatusRightEnd) && !IsPlain(shot, kStatusMessageStart);
}

bool StatusShowsPanels(TProgramOnDisplay& program) {
  platform::TSurface shot;
  return program.Grab(program.MainWindow(), shot) && shot.Height() >= kStatusRightEnd.Bottom &&
         !IsPlain(shot, kStatusRightEnd);
}

bool HasPopupWindow(const std::vector<TProgramWindow>& windows) {
  return std::any_of(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; });
}

// A document that opens with a large picture of many colours, the picture first.
std::string WritePictureDocument(const std::string& folder) {
  constexpr int32_t kSide = 1500;
  platform::TSurface picture;
  if (!picture.Allocate(kSide, kSide)) return {};
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      picture.Row(y)[x] = 0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
  const std::string png = test::SurfaceToPng(picture);
  const std::string path = folder + "/picture.rtf";
  std::ofstream file(path, std::ios::binary);
  file << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\pict\\pngblip\\picw" << kSide << "\\pich" << kSide
       << "\\picwgoal5760\\pichgoal5760\n";
  char hex[3];
  for (size_t i = 0; i < png.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(png[i]));
    file << hex;
    if (i % 64 == 63) file << "\n";
  }
  file << "}\\par After the picture.\\par}";
  return path;
}

TEST(PictureQualityOnDisplayTest, ReducingAPicturesColoursShowsItsProgressInTheStatusBar) {
  const std::string path = WritePictureDocument(test::MakeScratchFolder());
  ASSERT_FALSE(path.empty());
  TProgramOnDisplay program(test::TProgramStart{.Arguments = {path}, .Settings = kQualityHotKey});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("picture.rtf"));
  ASSERT_TRUE(test::WaitUntil([&] { return StatusShowsPanels(program); }, 30s)) << "the status bar shows no panels";

  // The picture selected; its quality drop-down; the first colour count in it.
  program.Keys("ctrl+Home shift+Right ctrl+shift+F9");
  ASSERT_TRUE(program.WaitForWindows(HasPopupWindow, 30s)) << "Reduce Picture Quality opened no drop-down";
  program.Keys("Down Return");
  ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return !HasPopupWindow(w); }, 30s)) << "the drop-down stayed";

  const bool shown = test::WaitUntil([&] { return StatusShowsMessage(program); }, 60s);
  EXPECT_TRUE(shown) << "the status bar never showed the picture's progress";
  if (!shown) {
    platform::TSurface screen;
    if (program.GrabScreen(screen)) {
      std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
      test::WriteSurfacePng(screen, std::string(QLX_SCREENSHOT_OUTPUT) + "/picture_quality_failure.png");
    }
  }
  EXPECT_TRUE(test::WaitUntil([&] { return StatusShowsPanels(program); }, 120s))
      << "the status bar's panels did not come back after the picture was processed";
  EXPECT_TRUE(program.WaitForTitle("picture.rtf *", 30s)) << "the picture was not changed";
  // The reduction is one step: Ctrl+Z gives back the document as it was opened.
  program.Keys("ctrl+z");
  EXPECT_TRUE(program.WaitForTitle("picture.rtf - ", 30s)) << program.Title(program.MainWindow());
}

}  // namespace
}  // namespace qlx
