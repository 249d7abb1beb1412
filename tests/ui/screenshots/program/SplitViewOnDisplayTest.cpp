// The split view of the real program, driven through the X server: Split settings opens its
// drop-down while the view is split, Esc closes it with nothing changed, Dim Inactive Pane
// chosen there repaints the pane that is not live dimmed at once, and plain again when chosen
// a second time, and the orientations chosen there place the panes. The keys of Split and Split settings are the user's own, stored as the Hot
// Keys dialog stores them.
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

// Split (8125) on Ctrl+Shift+F9 and Split settings (8127) on Ctrl+Shift+F10: override records
// {command, 1, key} and the terminator, little-endian.
constexpr char kSplitHotKeys[] =
    "[General]\r\nHotKeyOverridesEx=bd1f00000100000005780000bf1f0000010000000579000000000000\r\n";

// The part of the main window of the default layout that shows the document (below the ruler,
// left of the scroll bar, above the status bar), on a 1280 x 800 screen.
constexpr TRect kDocumentArea{262, 160, 1262, 740};
// White paper taken halfway to the dimming grey.
constexpr uint32_t kDimmedPaper = 0xDFDFDF;
// A dimmed pane shows at least this much dimmed paper; the caret's blink changes at most a few
// dozen pixels.
constexpr int32_t kDimmedPanePixels = 20000, kCaretPixels = 40;

bool GrabDocumentArea(TProgramOnDisplay& program, platform::TSurface& out) {
  platform::TSurface whole;
  if (!program.Grab(program.MainWindow(), whole)) return false;
  if (!out.Allocate(kDocumentArea.Width(), kDocumentArea.Height())) return false;
  for (int32_t y = 0; y < kDocumentArea.Height(); ++y)
    for (int32_t x = 0; x < kDocumentArea.Width(); ++x)
      out.Row(y)[x] = whole.PixelAt(kDocumentArea.Left + x, kDocumentArea.Top + y);
  return true;
}

int32_t SplitDifferingPixels(const platform::TSurface& a, const platform::TSurface& b) {
  int32_t differing = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) differing += (a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF);
  return differing;
}

int32_t DimmedPaperPixels(const platform::TSurface& area) {
  int32_t count = 0;
  for (int32_t y = 0; y < area.Height(); ++y)
    for (int32_t x = 0; x < area.Width(); ++x) count += (area.Row(y)[x] & 0xFFFFFF) == kDimmedPaper;
  return count;
}

bool HasPopupWindow(const std::vector<TProgramWindow>& windows) {
  return std::any_of(windows.begin(), windows.end(), [](const TProgramWindow& w) { return w.Popup; });
}

// The document area once the program has handled the input and two pictures in a row agree
// but for the caret's blink.
bool GrabSettledArea(TProgramOnDisplay& program, platform::TSurface& out) {
  platform::TSurface previous;
  return test::WaitUntil(
      [&] {
        if (!program.Settle() || !GrabDocumentArea(program, out)) return false;
        const bool same = previous.IsAllocated() && SplitDifferingPixels(previous, out) <= kCaretPixels;
        if (!same) GrabDocumentArea(program, previous);
        return same;
      },
      30s);
}

class SplitViewOnDisplayTest : public testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure()) test::ReportProgramFailure(Program.get(), QLX_SCREENSHOT_OUTPUT, "split_view_failure");
  }
  // Opens Split settings by its key and waits for its drop-down.
  void OpenSplitSettings() {
    Program->Keys("ctrl+shift+F10");
    ASSERT_TRUE(Program->WaitForWindows(HasPopupWindow, 30s)) << "Split settings opened no drop-down";
  }
  void ChooseInSplitSettings(const std::string& key) {
    OpenSplitSettings();
    Program->Keys(key);
    EXPECT_TRUE(Program->WaitForWindows([](const auto& w) { return !HasPopupWindow(w); }, 30s))
        << "the drop-down stayed after " << key;
  }
  std::unique_ptr<TProgramOnDisplay> Program;
};

TEST_F(SplitViewOnDisplayTest, SplitSettingsDimsTheInactivePaneAndEscapeChangesNothing) {
  const std::string path = test::MakeScratchFolder() + "/split.rtf";
  {
    std::ofstream file(path, std::ios::binary);
    file << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 1; i <= 60; ++i) file << "Line " << i << " of a document long enough for two panes.\\par ";
    file << "}";
  }
  Program = std::make_unique<TProgramOnDisplay>(test::TProgramStart{.Arguments = {path}, .Settings = kSplitHotKeys});
  TProgramOnDisplay& program = *Program;
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("split.rtf"));
  platform::TSurface whole;
  ASSERT_TRUE(GrabSettledArea(program, whole));

  // Split: the area shows two panes and a splitter between them.
  program.Keys("ctrl+shift+F9");
  platform::TSurface split;
  ASSERT_TRUE(test::WaitUntil(
      [&] { return GrabDocumentArea(program, split) && SplitDifferingPixels(whole, split) > kDimmedPanePixels / 10; },
      30s))
      << "the view was not split";
  ASSERT_TRUE(GrabSettledArea(program, split));
  const int32_t dimmedBefore = DimmedPaperPixels(split);
  ASSERT_LT(dimmedBefore, kDimmedPanePixels) << "the inactive pane is dimmed before the setting is chosen";

  // Split settings, closed with Esc: the panes stay as they were.
  OpenSplitSettings();
  program.Keys("Escape");
  ASSERT_TRUE(program.WaitForWindows([](const auto& w) { return !HasPopupWindow(w); }, 30s)) << "Esc left the drop-down";
  platform::TSurface afterEscape;
  ASSERT_TRUE(GrabSettledArea(program, afterEscape));
  EXPECT_LE(SplitDifferingPixels(split, afterEscape), kCaretPixels) << "Esc on Split settings changed the panes";

  // Dim Inactive Pane: the pane that is not live is repainted dimmed, with no other input.
  ChooseInSplitSettings("d");
  platform::TSurface dimmed;
  EXPECT_TRUE(test::WaitUntil(
      [&] { return GrabDocumentArea(program, dimmed) && DimmedPaperPixels(dimmed) >= dimmedBefore + kDimmedPanePixels; },
      30s))
      << "the inactive pane was not repainted dimmed (" << DimmedPaperPixels(dimmed) << " dimmed pixels)";

  // Chosen again, the pane is plain again: the panes look as before.
  ChooseInSplitSettings("d");
  platform::TSurface plain;
  EXPECT_TRUE(test::WaitUntil(
      [&] { return GrabDocumentArea(program, plain) && SplitDifferingPixels(split, plain) <= kCaretPixels; }, 30s))
      << "the inactive pane did not come back plain (" << DimmedPaperPixels(plain) << " dimmed pixels)";

  // Split Vertically puts the panes side by side; Split Horizontally one above the other again,
  // as they were.
  ChooseInSplitSettings("v");
  platform::TSurface sideBySide;
  EXPECT_TRUE(test::WaitUntil(
      [&] { return GrabDocumentArea(program, sideBySide) && SplitDifferingPixels(split, sideBySide) > kDimmedPanePixels / 10; },
      30s))
      << "Split Vertically did not put the panes side by side";
  ChooseInSplitSettings("h");
  platform::TSurface again;
  EXPECT_TRUE(test::WaitUntil(
      [&] { return GrabDocumentArea(program, again) && SplitDifferingPixels(split, again) <= kCaretPixels; }, 30s))
      << "Split Horizontally did not give the panes back as they were";
}

}  // namespace
}  // namespace qlx
