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
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
  // Started under the trust folder's environment, the window manager would outlive that
  // folder: it starts with the test's own.
  ASSERT_TRUE(test::EnsureWindowManager());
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

// A server on 127.0.0.1 that takes connections (the system completes them on its listening
// queue) and never says a word.
class TSilentServer {
 public:
  TSilentServer() {
    Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (Socket < 0 || ::bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(Socket, 8) != 0 ||
        ::getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    Port = ntohs(address.sin_port);
  }
  ~TSilentServer() {
    if (Socket >= 0) ::close(Socket);
  }
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;
  int Port = 0;

 private:
  int Socket = -1;
};

// Dark pixels of a grabbed window: its text.
int TextPixels(const platform::TSurface& shot) {
  int count = 0;
  for (int32_t y = 0; y < shot.Height(); ++y)
    for (int32_t x = 0; x < shot.Width(); ++x) count += (shot.PixelAt(x, y) & 0xC0C0C0) == 0;
  return count;
}

// Against a server that never answers, the window that stands for the fetch is drawn with its
// text and its Cancel, and Esc ends the fetch at once: the check closes and the program
// takes the next command, which opens the check again.
TEST(UpdateCheckOnDisplayTest, ASilentServerNeitherBlanksNorHoldsTheProgram) {
  // The window manager starts with the test's own environment, not with the trust folder
  // that goes with this test.
  ASSERT_TRUE(test::EnsureWindowManager());
  TSilentServer silent;
  ASSERT_GT(silent.Port, 0);
  test::TSignedUpdateServer server;
  ASSERT_TRUE(server.Ok());
  const test::TSignedUpdateServer::TTrust trust(
      server, "https://127.0.0.1:" + std::to_string(silent.Port) + "/files/" + test::kUpdateDescriptionName);
  test::TProgramStart start;
  start.Environment = {std::string("XDG_DATA_DIRS=") + std::getenv("XDG_DATA_DIRS")};
  test::TProgramOnDisplay program(start);
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));

  program.Keys("alt+h u");
  test::TProgramWindow check;
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) { return (check = WindowTitled(windows, kTitle)).Id != 0; }))
      << "the update window did not come" << DescribeWindows(program);
  program.Settle();
  program.Keys("Return");
  test::TProgramWindow contacting;
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
    for (const auto& w : windows)
      if (w.Title == kTitle && w.Id != check.Id) contacting = w;
    return contacting.Id != 0;
  })) << "the contacting window did not come" << DescribeWindows(program);
  platform::TSurface shot;
  ASSERT_TRUE(test::WaitUntil([&] { return program.Grab(contacting.Id, shot) && TextPixels(shot) > 100; }, 20s))
      << "the contacting window stayed blank while the server kept silent";
  SaveShot(program, contacting.Id, "update_check_contacting");

  program.Keys("Escape");
  ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) { return WindowTitled(windows, kTitle).Id == 0; }, 20s))
      << "Esc did not end the fetch" << DescribeWindows(program);
  program.Keys("alt+h u");
  EXPECT_TRUE(program.WaitForWindows([&](const auto& windows) { return WindowTitled(windows, kTitle).Id != 0; }, 20s))
      << "the program did not take the next command" << DescribeWindows(program);
}

}  // namespace
}  // namespace qlx
