// The update check of the real program against a local update server: opened from the Help
// menu (Alt+H, U), Continue fetches the signed description and lists the newer releases,
// Update fetches the package, checks it and says where it lies; nothing is run.
#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SignedUpdateServer.h"
#include "tests/support/SurfacePng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace qlx {
namespace {

using namespace std::chrono_literals;

constexpr char kTitle[] = "Check for Updates";

test::TProgramWindow WindowTitled(const std::vector<test::TProgramWindow>& windows, const std::string& title) {
  for (const auto& w : windows)
    if (w.Title == title) return w;
  return {};
}

void SaveShot(test::TProgramOnDisplay& program, test::TXWindow window, const std::string& name) {
  platform::TSurface shot;
  ASSERT_TRUE(program.Grab(window, shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

// Pixels of the update logo's tray colour (RGB 70, 90, 120) in the upper third of a shot: the
// logo heads the window.
int LogoTrayPixels(const platform::TSurface& shot) {
  const platform::TPixel tray = platform::ColorToPixel(0x785A46);
  int count = 0;
  for (int32_t y = 0; y < shot.Height() / 3; ++y)
    for (int32_t x = 0; x < shot.Width(); ++x) count += shot.PixelAt(x, y) == tray;
  return count;
}

std::string DescribeWindows(test::TProgramOnDisplay& program) {
  std::string text;
  for (const auto& w : program.Windows())
    text += "\n\"" + w.Title + "\" " + std::to_string(w.Width) + "x" + std::to_string(w.Height);
  return text + "\n" + program.Output();
}


std::string FindFile(const std::string& root, const std::string& name) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.path().filename() == name) return entry.path().string();
  return {};
}

TEST(UpdateCheckOnDisplayTest, TheHelpMenuChecksForUpdatesAndFetchesTheCheckedPackageWithoutRunningIt) {
  test::TSignedUpdateServer server;
  ASSERT_TRUE(server.Ok());
  const std::string package = test::UpdatePackageBytes();
  server.Publish("valid", test::UpdateDescriptionText(package), package);
  const test::TSignedUpdateServer::TTrust trust(server, server.DescriptionUrl("files", "valid"));
  test::TProgramStart start;
  start.Environment = {std::string("XDG_DATA_DIRS=") + std::getenv("XDG_DATA_DIRS")};
  test::TProgramOnDisplay program(start);
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));

  program.Keys("alt+h u");
  test::TProgramWindow first;
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) { return (first = WindowTitled(windows, kTitle)).Id != 0; }))
      << "the update window did not come" << DescribeWindows(program);
  program.Settle();
  SaveShot(program, first.Id, "update_check_first");
  platform::TSurface firstShot;
  ASSERT_TRUE(program.Grab(first.Id, firstShot));
  EXPECT_GT(LogoTrayPixels(firstShot), 40) << "the logo heads the window";

  // Continue, by Enter as the window opened: the signed description is fetched and the
  // releases listed.
  program.Keys("Return");

  test::TProgramWindow releases;
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
    releases = WindowTitled(windows, kTitle);
    return releases.Id != 0 && releases.Height > first.Height;
  }, 60s)) << "no releases were listed" << DescribeWindows(program);
  program.Settle();
  SaveShot(program, releases.Id, "update_check_releases");

  // Update, by Enter: the package comes, is checked, and its place is told.
  program.Keys("Return");
  test::TProgramWindow told;
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
    if (WindowTitled(windows, kTitle).Id != 0) return false;
    for (const auto& w : windows)
      if (!w.Popup && w.Id != program.MainWindow() && !w.Title.empty()) told = w;
    return told.Id != 0;
  }, 60s)) << "no message followed the download";
  program.Settle();
  SaveShot(program, told.Id, "update_check_downloaded");
  const std::string downloaded = FindFile(program.Home(), test::kUpdatePackageName);
  ASSERT_FALSE(downloaded.empty());
  EXPECT_EQ(platform::ReadWholeFile(platform::Utf8ToUtf16(downloaded)).value_or(""), package);
  program.Keys("Return");
  EXPECT_TRUE(program.WaitForWindows([&](const auto& windows) {
    return std::none_of(windows.begin(), windows.end(), [&](const auto& w) { return w.Id == told.Id; });
  }));
}

}  // namespace
}  // namespace qlx
