// Dark mode chosen as a user chooses it (View > Color Mode > Dark) in the real program: the
// Control Board beside the documents turns dark as a whole, its lists included.
#include "platform/Surface.h"
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace qlx {
namespace {

TEST(DarkModeOnDisplayTest, TheBoardsListsTurnDarkWithTheBars) {
  test::TProgramOnDisplay program({});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  ASSERT_TRUE(program.WaitForKeyboard());
  program.Keys("alt+v o d");
  ASSERT_TRUE(program.Settle());
  // The board stands at the window's left edge below the bars, its list filling most of it
  // (a new user's board is open at the start): the middle of that area is looked at, until
  // the window has drawn the new colours.
  platform::TSurface shot;
  int64_t light = 0, all = 0;
  const auto countLight = [&] {
    if (!program.Grab(program.MainWindow(), shot)) return false;
    const int32_t left = 8, right = shot.Width() * 16 / 100;
    const int32_t top = shot.Height() * 35 / 100, bottom = shot.Height() * 85 / 100;
    light = all = 0;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = left; x < right; ++x) {
        const uint32_t pixel = shot.PixelAt(x, y);
        light += ((pixel >> 16) & 0xFF) >= 0xE0 && ((pixel >> 8) & 0xFF) >= 0xE0 && (pixel & 0xFF) >= 0xE0;
        ++all;
      }
    return all > 0 && light * 20 < all;
  };
  test::WaitUntil(countLight, std::chrono::seconds(60));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/main_window_dark.png");
  EXPECT_LT(light * 20, all) << light << " of " << all << " pixels of the board's list are white";
}

}  // namespace
}  // namespace qlx
