// Reduce Picture Quality in the real program, driven through the X server: the pictures'
// drop-down lists the colour counts the selected pictures can be reduced to; choosing one
// changes the pictures, and Undo takes the reduction back in one step. The drop-down's key is
// the user's own, stored as the Hot Keys dialog stores it.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

bool HasPopupWindow(const std::vector<TProgramWindow>& windows) {
  return std::any_of(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; });
}

// A document that opens with large pictures of many colours in its first line.
std::string WritePictureDocument(const std::string& folder) {
  constexpr int32_t kSide = 600;
  constexpr int kPictures = 2;
  platform::TSurface picture;
  if (!picture.Allocate(kSide, kSide)) return {};
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      picture.Row(y)[x] = 0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
  const std::string png = test::SurfaceToPng(picture);
  std::string hex;
  char digits[3];
  for (size_t i = 0; i < png.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(png[i]));
    hex += digits;
    if (i % 64 == 63) hex += "\n";
  }
  const std::string path = folder + "/picture.rtf";
  std::ofstream file(path, std::ios::binary);
  file << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
  for (int i = 0; i < kPictures; ++i)
    file << "{\\pict\\pngblip\\picw" << kSide << "\\pich" << kSide << "\\picwgoal1440\\pichgoal1440\n" << hex << "}";
  file << "\\par After the pictures.\\par}";
  return path;
}

TEST(PictureQualityOnDisplayTest, TheDropDownReducesThePicturesInOneUndoableStep) {
  const std::string path = WritePictureDocument(test::MakeScratchFolder());
  ASSERT_FALSE(path.empty());
  TProgramOnDisplay program(test::TProgramStart{.Arguments = {path}, .Settings = kQualityHotKey});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("picture.rtf"));

  // The pictures selected; their quality drop-down; the first colour count in it.
  program.Keys("ctrl+Home shift+End ctrl+shift+F9");
  ASSERT_TRUE(program.WaitForWindows(HasPopupWindow, 30s)) << "Reduce Picture Quality opened no drop-down";
  program.Keys("Down Return");
  ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return !HasPopupWindow(w); }, 30s)) << "the drop-down stayed";

  EXPECT_TRUE(program.WaitForTitle("picture.rtf *", 120s)) << "the pictures were not changed";
  // The reduction is one step: Ctrl+Z gives back the document as it was opened.
  program.Keys("ctrl+z");
  EXPECT_TRUE(program.WaitForTitle("picture.rtf - ", 30s)) << program.Title(program.MainWindow());
}

}  // namespace
}  // namespace qlx
