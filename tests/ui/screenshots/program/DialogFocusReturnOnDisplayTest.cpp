// A modal dialog opened by its hot key or its menu keys and closed by Enter or Esc hands the
// keyboard back to the document it was opened from: the next word typed lands at the caret.
// The program runs without a window manager, as on a bare X server, where nothing but the
// program itself gives the keyboard back to its window. The saved file holds the words where
// the caret was, and the window shows what a fresh open of the saved file shows.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;
using test::TProgramWindow;

std::string FocusFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HasDialogTitled(const std::vector<TProgramWindow>& windows, const std::string& title) {
  return std::any_of(windows.begin(), windows.end(), [&](const TProgramWindow& w) { return !w.Popup && w.Title == title; });
}

// The middle of the main window, where the page shows: the status bar (the caret's line and
// column) and the rulers stay out.
bool GrabMiddleOfWindow(TProgramOnDisplay& program, platform::TSurface& out) {
  platform::TSurface whole;
  if (!program.Grab(program.MainWindow(), whole)) return false;
  const int32_t left = whole.Width() / 4, top = whole.Height() / 4;
  const int32_t width = whole.Width() / 2, height = whole.Height() / 2;
  if (width <= 0 || height <= 0 || !out.Allocate(width, height)) return false;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) out.Row(y)[x] = whole.PixelAt(left + x, top + y);
  return true;
}

int32_t PixelsThatDiffer(const platform::TSurface& a, const platform::TSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return a.Width() * a.Height();
  int32_t differing = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) differing += (a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF);
  return differing;
}

void SaveFocusShot(const platform::TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}

// Started on the file on a bare X server (no window manager); the pointer rests on the page,
// as a user's hand leaves it after a click into the text.
std::unique_ptr<TProgramOnDisplay> StartBare(const test::TPrivateDisplay& display, const std::string& path) {
  auto program = std::make_unique<TProgramOnDisplay>(
      test::TProgramStart{.Arguments = {path}, .Display = display.Name(), .WindowManager = false});
  EXPECT_TRUE(program->WaitForMainWindow()) << program->Output();
  EXPECT_TRUE(program->WaitForTitle("words.rtf")) << program->Title(program->MainWindow());
  program->MoveTo(program->MainWindow(), 500, 400);
  return program;
}

TEST(DialogFocusReturnOnDisplayTest, TypingAfterAModalDialogGoesToTheDocument) {
  const struct {
    const char* Keys;
    const char* Caption;
    const char* Close;
    const char* Word;
  } dialogs[] = {
      {"ctrl+d", "Font Format", "Escape", "red "},
      {"ctrl+shift+g", "Paragraph Format", "Return", "green "},
      {"alt+o t", "Tabs", "Escape", "blue "},
      {"alt+v z", "Zoom", "Return", "gold "},
  };
  const std::string path = test::MakeScratchFolder() + "/words.rtf";
  std::ofstream(path, std::ios::binary) << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs24 One two three.\\par}";
  // A server of the test's own: the shared one keeps its window manager for the other tests.
  test::TPrivateDisplay display;
  ASSERT_TRUE(display.Running());
  std::unique_ptr<TProgramOnDisplay> program = StartBare(display, path);
  ASSERT_TRUE(program->Started());
  const test::TXWindow main = program->MainWindow();
  program->Keys("ctrl+Home ctrl+Right");
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog.Caption);
    program->Keys(dialog.Keys);
    ASSERT_TRUE(program->WaitForWindows([&](const auto& windows) { return HasDialogTitled(windows, dialog.Caption); }))
        << "\"" << dialog.Caption << "\" did not come\n" << program->Output();
    ASSERT_TRUE(program->WaitForKeyboard());
    program->Keys(dialog.Close);
    ASSERT_TRUE(program->WaitForWindows([&](const auto& windows) { return !HasDialogTitled(windows, dialog.Caption); }))
        << dialog.Close << " did not close \"" << dialog.Caption << "\"";
    // The keyboard is the main window's again (not the closed dialog's, nor the bare screen's).
    ASSERT_TRUE(test::WaitUntil([&] { return program->FocusWindow() == main; }, 30s))
        << "the keyboard went to window " << program->FocusWindow() << ", not the main window " << main << "\n"
        << program->Output();
    program->Type(dialog.Word);
  }
  const auto written = std::filesystem::last_write_time(path);
  program->Keys("ctrl+s");
  ASSERT_TRUE(test::WaitUntil([&] { return std::filesystem::last_write_time(path) != written; }, 60s))
      << "the save did not come";
  ASSERT_TRUE(program->WaitForTitle("words.rtf - ")) << program->Title(program->MainWindow());
  const std::string saved = FocusFileText(path);
  EXPECT_NE(saved.find("One red green blue gold two three."), std::string::npos) << saved;

  program->Keys("ctrl+Home");
  platform::TSurface edited;
  ASSERT_TRUE(GrabMiddleOfWindow(*program, edited));
  // Ended, but its connections to the display stay open: a bare server with no client left
  // would reset under the next start.
  program->Terminate();

  // The caret may blink on in one picture and off in the other; nothing else may differ.
  constexpr int32_t kCaretPixels = 40;
  std::unique_ptr<TProgramOnDisplay> fresh = StartBare(display, path);
  platform::TSurface reopened;
  const bool same = test::WaitUntil(
      [&] { return GrabMiddleOfWindow(*fresh, reopened) && PixelsThatDiffer(edited, reopened) <= kCaretPixels; }, 20s);
  EXPECT_TRUE(same) << "a fresh open of the saved file shows another page";
  if (!same) {
    SaveFocusShot(edited, "dialog_focus_edited");
    SaveFocusShot(reopened, "dialog_focus_reopened");
  }
}

}  // namespace
}  // namespace qlx
