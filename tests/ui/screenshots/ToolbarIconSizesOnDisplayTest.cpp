// The main window started with small, normal or large toolbar buttons (the user's setting)
// shows each button's picture as the icon theme draws it for that size: the New button's page
// on the screen is the theme's own picture of that size, or its next larger picture reduced,
// never a smaller picture blown up, which blurs every edge. The window is saved for a look.
#include "foundation/pictures/PngImage.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/AreaReducedPicture.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/shell/bars/ToolbarSettings.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

int gIconSizesArgc = 1;
char gIconSizesProgram[] = "quillora";
char* gIconSizesArgv[] = {gIconSizesProgram, nullptr};

// Where in the band the picture shows best, and how well: the mean over its pixels of the
// largest channel difference from the screen (the bars blend their pictures a few steps
// towards the colour mode's base colour, so a shown picture is a few steps off).
struct TIconPlace {
  int32_t X = -1, Y = -1;
  double Mean = 1e9;
};

TIconPlace FindIconOnScreen(const platform::TSurface& shot, const std::vector<uint32_t>& icon, int32_t n,
                            const TRect& area) {
  TIconPlace best;
  int64_t bestSum = INT64_MAX;
  for (int32_t top = area.Top; top + n <= std::min(area.Bottom, shot.Height()); ++top)
    for (int32_t left = area.Left; left + n <= std::min(area.Right, shot.Width()); ++left) {
      int64_t sum = 0;
      for (int32_t y = 0; y < n && sum < bestSum; ++y)
        for (int32_t x = 0; x < n; ++x) {
          const uint32_t shown = shot.PixelAt(left + x, top + y) & 0xFFFFFF, wanted = icon[size_t(y * n + x)];
          int largest = 0;
          for (int shift = 0; shift < 24; shift += 8)
            largest = std::max(largest, std::abs(int((shown >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)));
          sum += largest;
        }
      if (sum < bestSum) {
        bestSum = sum;
        best = {left, top, double(sum) / (n * n)};
      }
    }
  return best;
}

struct TButtonSizeCase {
  int ButtonSize;  // the setting: 0 small, 1 normal, 2 large
  const char* Name;
};

TEST(ToolbarIconSizesOnDisplayTest, EachButtonSizeShowsTheThemesPictureForThatSize) {
  for (const TButtonSizeCase size :
       {TButtonSizeCase{0, "small"}, TButtonSizeCase{1, "normal"}, TButtonSizeCase{2, "large"}}) {
    SCOPED_TRACE(std::string(size.Name) + " buttons");
    test::TFakeHome home;
    std::filesystem::create_directories(home.Home + "/Documents/Quillora");
    // The toolbar settings as stored: icon brightness 4 (the pictures unlightened, tag 10)
    // and the button size (tag 35), each a 16-bit tag, a 16-bit length and an int32.
    std::ofstream(home.Home + "/Documents/Quillora/Quillora.ini")
        << "[General]\r\nRunCount=1\r\nToolbars=0a00040004000000230004000" << size.ButtonSize << "000000\r\n";
    TShellOptions options;
    options.Mode = platform::ApplicationMode::Windowed;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    std::unique_ptr<TShellSession> session = StartShell(gIconSizesArgc, gIconSizesArgv, {}, options);
    TMainForm* form = GetMainForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(test::WaitExposed(*form));
    test::ResizeFromOutside(*form, 1000, 700);
    ASSERT_TRUE(test::WaitForIdle());
    // The icon size grows with the interface font. Adwaita draws its pictures at 24 and 48
    // pixels: a size up to 24 shows the 24-pixel picture (reduced), a larger one the 48-pixel
    // picture reduced, which stands much nearer it than the 24-pixel picture blown up does.
    const int32_t n = CommandBarMetrics().IconPixels;
    const std::string folder = "/usr/share/icons/Adwaita/";
    const std::vector<uint32_t> small = test::AreaReducedPicture(folder + "24x24/legacy/document-new.png", n);
    const std::vector<uint32_t> large = test::AreaReducedPicture(folder + "48x48/legacy/document-new.png", n);
    ASSERT_EQ(small.size(), size_t(n * n)) << "adwaita-icon-theme is installed";
    ASSERT_EQ(large.size(), size_t(n * n));
    const std::vector<uint32_t>& wanted = n <= 24 ? small : large;
    platform::TSurface shot;
    TIconPlace place;
    // The band is drawn once the window has its size: looked for until it shows the page.
    const TRect band{0, 0, 400, 160};
    test::SettleUntil([&] {
      place = test::CaptureFromScreen(*form, shot) ? FindIconOnScreen(shot, wanted, n, band) : TIconPlace{};
      return place.Mean < 6;
    }, 20000);
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/main_window_" + size.Name + "_icons.png");
    EXPECT_LT(place.Mean, 6) << n << "-pixel icons: the New button's page, best at " << place.X << ", " << place.Y;
    if (n > 24) {
      const TIconPlace blownUp = FindIconOnScreen(shot, small, n, band);
      EXPECT_LT(place.Mean, blownUp.Mean / 2) << "the 24-pixel picture blown up shows";
    }
    options.OwnsToolkit = false;
    StopShell(std::move(session), options);
    test::ForgetShellStartup();
  }
}

}  // namespace
}  // namespace qlx
