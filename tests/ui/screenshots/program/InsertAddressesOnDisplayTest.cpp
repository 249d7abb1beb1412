// Insert Addresses with the real program, as a user does it: an address book in the user
// folder, the program started with no document, Tools > Mailing > Insert Addresses chosen by
// its access keys, the address the chooser offers taken with OK. The window then shows the
// page a fresh open of the saved file shows, and the file holds that address and no other.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

// Two addresses of dictionary words (so that no spelling marks come and go); the chooser
// lists them by title and offers the first, "Home".
constexpr char kFriendsBook[] =
    "Home\r\nThe Old House\r\n12 Park Road\r\n\r\nWork\r\nThe New Office\r\n40 Hill Street\r\n";

bool HasWindowTitled(const std::vector<TProgramWindow>& windows, const std::string& title) {
  return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return w.Title == title; });
}

// The middle of the main window, where the page shows (the frame's bars and the status bar
// left out).
bool GrabPageArea(TProgramOnDisplay& program, platform::TSurface& out) {
  platform::TSurface whole;
  if (!program.Grab(program.MainWindow(), whole) || whole.Width() < 600 || whole.Height() < 400) return false;
  const TRect area{250, 180, whole.Width() - 60, whole.Height() - 80};
  if (!out.Allocate(area.Width(), area.Height())) return false;
  for (int32_t y = 0; y < area.Height(); ++y)
    for (int32_t x = 0; x < area.Width(); ++x) out.Row(y)[x] = whole.PixelAt(area.Left + x, area.Top + y);
  return true;
}

int32_t PixelsDiffering(const platform::TSurface& a, const platform::TSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
  int32_t differing = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) differing += (a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF);
  return differing;
}

void SavePicture(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

std::string WholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(InsertAddressesOnDisplay, TheChosenAddressShowsAsAFreshOpenOfTheSavedFileShowsIt) {
  const std::string home = test::MakeScratchFolder();
  const std::string books = home + "/Documents/Quillora/Address Books";
  std::filesystem::create_directories(books);
  std::ofstream(books + "/Friends.txt", std::ios::binary) << kFriendsBook;
  const std::string saved = test::MakeScratchFolder() + "/letter.rtf";

  platform::TSurface edited;
  {
    TProgramOnDisplay program({.Home = home});
    ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
    ASSERT_TRUE(program.WaitForTitle("Doc01"));
    program.Keys("alt+t g i");
    ASSERT_TRUE(program.WaitForWindows([](const auto& windows) { return HasWindowTitled(windows, "Choose Addresses"); }))
        << "Tools > Mailing > Insert Addresses opened no chooser\n" << program.Output();
    program.Settle();
    program.Keys("Return");
    ASSERT_TRUE(program.WaitForWindows([](const auto& windows) { return !HasWindowTitled(windows, "Choose Addresses"); }))
        << "OK did not close the chooser";
    const test::TXWindow main = program.MainWindow();
    program.Keys("ctrl+s");
    ASSERT_TRUE(program.WaitForWindows([&](const auto& windows) {
      return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return !w.Popup && w.Id != main; });
    })) << "Ctrl+S opened no Save As dialog";
    program.Settle();
    program.Type(saved + "\n");
    ASSERT_TRUE(program.WaitForTitle("letter.rtf")) << program.Title(program.MainWindow());
    // Both windows show the page from its top, with the caret at the start.
    program.Keys("ctrl+Home");
    // The picture is taken once two grabs agree: the window has painted what the keys did.
    ASSERT_TRUE(test::WaitUntil(
        [&] {
          platform::TSurface again;
          return GrabPageArea(program, edited) && GrabPageArea(program, again) && PixelsDiffering(edited, again) <= 40;
        },
        20s));
    program.Terminate();
  }
  const std::string file = WholeFile(saved);
  EXPECT_NE(file.find("The Old House"), std::string::npos) << "the saved file lacks the chosen address";
  EXPECT_NE(file.find("12 Park Road"), std::string::npos);
  EXPECT_EQ(file.find("New Office"), std::string::npos) << "an address that was not chosen went in";

  TProgramOnDisplay fresh({.Arguments = {saved}});
  ASSERT_TRUE(fresh.WaitForMainWindow()) << fresh.Output();
  ASSERT_TRUE(fresh.WaitForTitle("letter.rtf"));
  // The caret may blink on in one picture and off in the other; nothing else may differ.
  constexpr int32_t kCaretPixels = 40;
  platform::TSurface reopened;
  const bool same = test::WaitUntil(
      [&] { return GrabPageArea(fresh, reopened) && PixelsDiffering(edited, reopened) <= kCaretPixels; }, 20s);
  EXPECT_TRUE(same) << "the window showed another page than a fresh open of the saved file";
  if (!same) {
    SavePicture(edited, "insert_addresses_edited");
    SavePicture(reopened, "insert_addresses_reopened");
  }
}

}  // namespace
}  // namespace qlx
