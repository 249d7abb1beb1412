// Every button of every built-in toolbar, of the Control Board's tabs and of its panels' bars
// shows a picture on a real display (Xvfb), at each button size (small, normal and large
// icons) in the light and in the dark colour mode: never a tile with a command's initials,
// never an empty face, and in dark mode with light ink that reads on the dark face.
#include "foundation/colors/ColorModes.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/panels/board/BoardPanels.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/shell/bars/ToolbarSettings.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace qlx {
namespace {

int gPicturesArgc = 1;
char gPicturesProgram[] = "quillora";
char* gPicturesArgv[] = {gPicturesProgram, nullptr};

struct TBarUnderTest {
  std::string Name;
  std::vector<int32_t> Commands;
};

// The built-in toolbars, the classic bar, the board's tabs and each board panel's bar.
std::vector<TBarUnderTest> BuiltInBars() {
  std::vector<TBarUnderTest> bars;
  for (int index = 0; index < kToolbarCount; ++index)
    if (!DefaultToolbarCommands(index).empty())
      bars.push_back({"toolbar " + std::to_string(index), DefaultToolbarCommands(index)});
  bars.push_back({"classic toolbar", ClassicToolbarCommands()});
  TBarUnderTest tabs{"board tabs", {}};
  for (int panel = 0; panel < kBoardPanelCount; ++panel) {
    tabs.Commands.push_back(BoardCommand::Tabs + panel);
    TBarUnderTest bar{std::string("board panel ") + BoardPanelInfo(panel).TabHint, {}};
    for (const int32_t command : BoardPanelInfo(panel).Commands)
      if (command != 0) bar.Commands.push_back(command);
    if (!bar.Commands.empty()) bars.push_back(bar);
  }
  bars.push_back(tabs);
  return bars;
}

// A step a reader sees even on a disabled (faded) button.
constexpr int kInkStep = 20;

int Channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

// What one button shows, read from the screen.
struct TButtonLook {
  int Ink = 0;       // pixels that differ from the face by more than 20 in a channel
  int LightInk = 0;  // pixels brighter than the face by more than 20 in a channel
  bool Tile = false;  // a square frame of one colour around the picture, as the initials' tiles had
  bool DarkFace = false;  // a checked button's face stays light in dark mode
};

TButtonLook LookAt(const platform::TSurface& shot, const TRect& button) {
  TButtonLook look;
  const uint32_t face = shot.PixelAt(button.Left + 1, button.Top + 1) & 0xFFFFFF;
  look.DarkFace = Channel(face, 16) + Channel(face, 8) + Channel(face, 0) < 3 * 128;
  for (int32_t y = button.Top + 2; y < button.Bottom - 2; ++y)
    for (int32_t x = button.Left + 2; x < button.Right - 2; ++x) {
      const uint32_t pixel = shot.PixelAt(x, y) & 0xFFFFFF;
      bool differs = false, brighter = false;
      for (const int shift : {16, 8, 0}) {
        differs = differs || std::abs(Channel(pixel, shift) - Channel(face, shift)) > kInkStep;
        brighter = brighter || Channel(pixel, shift) - Channel(face, shift) > kInkStep;
      }
      look.Ink += differs;
      look.LightInk += brighter;
    }
  // The tiles were framed two pixels inside their 24-pixel cell, in one colour on all four
  // sides, and filled flat; the strip is resampled to the bars' icon size, so the frame is looked for at every
  // place in the button, a little blurred.
  const int32_t cell = IconStripCellSize();
  auto near = [](uint32_t a, uint32_t b) {
    for (const int shift : {16, 8, 0})
      if (std::abs(Channel(a, shift) - Channel(b, shift)) > 24) return false;
    return true;
  };
  for (const int32_t side : {19 * cell / 24, 19 * cell / 24 + 1})
    for (int32_t top = button.Top; top + side < button.Bottom && !look.Tile; ++top)
      for (int32_t left = button.Left; left + side < button.Right && !look.Tile; ++left) {
        const uint32_t frame = shot.PixelAt(left, top + side / 2) & 0xFFFFFF;
        bool same = !near(frame, face);
        for (int32_t k = 2; k < side - 1 && same; ++k)
          same = near(shot.PixelAt(left, top + k), frame) && near(shot.PixelAt(left + side, top + k), frame) &&
                 near(shot.PixelAt(left + k, top), frame) && near(shot.PixelAt(left + k, top + side), frame);
        // Inside the frame the tile was one flat fill down both sides (its letters stood in the
        // middle), unlike a framed picture such as a calculator or a window.
        const uint32_t fill = shot.PixelAt(left + 2, top + side / 2) & 0xFFFFFF;
        same = same && !near(fill, frame);
        for (int32_t k = 2; k < side - 1 && same; ++k)
          same = near(shot.PixelAt(left + 2, top + k), fill) && near(shot.PixelAt(left + side - 2, top + k), fill);
        look.Tile = same;
      }
  return look;
}

// The largest difference in brightness (the sum of the channels, 0 to 765) between the face at
// the button's corner and any pixel inside it.
int StrongestContrast(const platform::TSurface& shot, const TRect& button) {
  const uint32_t face = shot.PixelAt(button.Left + 1, button.Top + 1) & 0xFFFFFF;
  const int faceLight = Channel(face, 16) + Channel(face, 8) + Channel(face, 0);
  int strongest = 0;
  for (int32_t y = button.Top + 1; y < button.Bottom - 1; ++y)
    for (int32_t x = button.Left + 1; x < button.Right - 1; ++x) {
      const uint32_t pixel = shot.PixelAt(x, y) & 0xFFFFFF;
      strongest = std::max(strongest, std::abs(Channel(pixel, 16) + Channel(pixel, 8) + Channel(pixel, 0) - faceLight));
    }
  return strongest;
}
// Fifty steps in each channel: a disabled (faded) arrow on the light face keeps a little more.
constexpr int kReadableContrast = 150;

class ToolbarPicturesOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    TShellOptions options;
    options.Mode = platform::ApplicationMode::Windowed;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    Session = StartShell(gPicturesArgc, gPicturesArgv, {}, options);
    test::SettleEvents();
    Form = GetMainForm();
    ASSERT_NE(Form, nullptr);
    ASSERT_TRUE(test::WaitExposed(*Form));
    test::ResizeFromOutside(*Form, 1000, 700);
  }
  void TearDown() override {
    SelectColorMode(0);
    UseButtonSize(Settings().ButtonSize);
    TShellOptions options;
    options.OwnsToolkit = false;
    options.RestorePlacement = false;
    StopShell(std::move(Session), options);
    test::ForgetShellStartup();
  }

  // Shows the commands as one bar in the window, as the board's bars are made, and checks
  // each button's face on the screen.
  void CheckBar(const TBarUnderTest& bar, bool dark) {
    SCOPED_TRACE(bar.Name + (dark ? " (dark)" : " (light)"));
    TCommandBar shown(Form, -1);
    shown.OnPanel = true;
    shown.CanOverflow = false;
    shown.InBand = false;
    const int32_t width = Form->ClientSize().Width - 20;
    shown.BuildButtons(bar.Commands, 0, 0, 6, width);
    shown.SetBounds({10, 10, 10 + width, 10 + shown.LayoutHeight()});
    shown.Show();
    shown.UpdateButtonStates();
    ASSERT_TRUE(test::WaitExposed(shown));
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(shown, shot));
    for (const TBarItem& item : shown.Items()) {
      if (item.Combo || item.Command == kToolbarSeparator || item.Command == kToolbarRowBreak) continue;
      SCOPED_TRACE("command " + std::to_string(item.Command));
      EXPECT_GT(GetCommandImageIndex(item.Command), 0) << "the button shows its caption instead of a picture";
      const TButtonLook look = LookAt(shot, item.Bounds);
      EXPECT_FALSE(look.Tile) << "a tile of letters";
      EXPECT_GE(look.Ink, 12) << "a blank button";
      if (dark && look.DarkFace) { EXPECT_GE(look.LightInk, 12) << "no light ink on the dark face"; }
      // A split button's arrow stands out from its face as clearly as a picture's ink does.
      if (item.Arrow.Right > item.Arrow.Left) {
        EXPECT_GE(StrongestContrast(shot, item.Arrow), kReadableContrast) << "an arrow that can hardly be seen";
      }
    }
  }

  // The metrics and icon strip of a button size, as the band sets them up from the settings.
  static const TToolbarSettings& Settings() { return GetToolbarManager()->GetCurrentSettings(); }
  static void UseButtonSize(uint8_t size) {
    SetupCommandBarMetrics(Settings().CompactSpacing, size);
    SetupIconStrip(CommandBarMetrics().IconPixels);
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TMainForm* Form = nullptr;
};

TEST_F(ToolbarPicturesOnDisplayTest, EveryBuiltInBarShowsPicturesInLightAndDarkMode) {
  for (const uint8_t size : {0, 1, 2}) {
    SCOPED_TRACE("button size " + std::to_string(size));
    UseButtonSize(size);
    for (const bool dark : {false, true}) {
      SelectColorMode(dark ? 1 : 0);
      test::SettleEvents();
      for (const TBarUnderTest& bar : BuiltInBars()) CheckBar(bar, dark);
    }
  }
}

}  // namespace
}  // namespace qlx
