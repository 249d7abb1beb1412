// The caret after a change of zoom in the real program, driven through the X server: whatever
// zoom the user picks by its hot keys, the caret blinks at the text's start where the page is
// now drawn, not where it stood before the zoom changed.
#include "tests/support/ProgramOnDisplay.h"
#include "tests/support/ProgramScreenshots.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace qlx {
namespace {

using namespace std::chrono_literals;
using test::TProgramOnDisplay;

// The part of the main window of the default layout that shows the document (below the ruler,
// left of the scroll bar, above the status bar), on a 1280 x 800 screen.
constexpr TRect kZoomPageArea{262, 160, 1262, 740};

bool IsDarkPixel(platform::TPixel p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100; }

// The topmost, then leftmost dark pixel of the document area: the top of the first line's
// first letter (or of the caret beside it).
bool TextStart(const platform::TSurface& shot, int32_t& x, int32_t& y) {
  for (int32_t row = kZoomPageArea.Top; row < kZoomPageArea.Bottom; ++row)
    for (int32_t column = kZoomPageArea.Left; column < kZoomPageArea.Right; ++column)
      if (IsDarkPixel(shot.PixelAt(column, row))) {
        x = column;
        y = row;
        return true;
      }
  return false;
}

// Waits until the caret's blink shows next to the text's start: two pictures of the document
// area differ, and only around that point. A picture that differs elsewhere (a repaint still
// coming) becomes the new reference.
bool CaretBlinksAtTextStart(TProgramOnDisplay& program) {
  platform::TSurface reference, now;
  if (!program.Settle() || !program.Grab(program.MainWindow(), reference)) return false;
  return test::WaitUntil(
      [&] {
        int32_t x = 0, y = 0;
        if (!program.Grab(program.MainWindow(), now) || !TextStart(now, x, y)) return false;
        const TRect around{x - 8, y - 8, x + 8, y + 40};
        int32_t inside = 0, outside = 0;
        for (int32_t row = kZoomPageArea.Top; row < kZoomPageArea.Bottom; ++row)
          for (int32_t column = kZoomPageArea.Left; column < kZoomPageArea.Right; ++column)
            if ((reference.PixelAt(column, row) & 0xFFFFFF) != (now.PixelAt(column, row) & 0xFFFFFF))
              ++(around.Contains({column, row}) ? inside : outside);
        if (outside > 0) program.Grab(program.MainWindow(), reference);
        return inside > 0 && outside == 0;
      },
      20s);
}

TEST(ZoomCaretOnDisplayTest, TheCaretBlinksAtTheTextAfterEveryZoomChange) {
  const std::string path = test::MakeScratchFolder() + "/zoom.rtf";
  {
    std::ofstream file(path, std::ios::binary);
    file << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 1; i <= 30; ++i) file << "Line " << i << " of a page to zoom.\\par ";
    file << "}";
  }
  TProgramOnDisplay program(test::TProgramStart{.Arguments = {path}});
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("zoom.rtf"));
  ASSERT_TRUE(CaretBlinksAtTextStart(program)) << "no caret at the text's start after the start";

  const struct {
    const char* Name;
    const char* Keys;
  } zooms[] = {
      {"Zoom Whole Page", "ctrl+shift+k 1"},
      {"Zoom Two Pages", "ctrl+shift+k 2"},
      {"Zoom 100%", "ctrl+shift+k 0"},
      {"Zoom Page Width", "ctrl+shift+k p"},
  };
  for (const auto& zoom : zooms) {
    SCOPED_TRACE(zoom.Name);
    program.Keys(zoom.Keys);
    const bool blinks = CaretBlinksAtTextStart(program);
    EXPECT_TRUE(blinks) << "the caret does not blink at the text's start after " << zoom.Name;
    if (!blinks) test::SaveProgramScreen(program, QLX_SCREENSHOT_OUTPUT, std::string("zoom_caret_") + zoom.Keys[13]);
  }
}

}  // namespace
}  // namespace qlx
