// The toolbar's font, size and style boxes and its Bold and Italic buttons with only the caret
// set, in the real program: they show the format at the caret, as they do for a fresh open of
// a file that holds only that text, never the format of the document's first paragraph.
#include "tests/support/ProgramOnDisplay.h"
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

// The part of the main window with the font, size and style boxes (first row of the band)
// and the Bold, Italic and Underline buttons (second row), on a 1280 x 800 screen.
constexpr TRect kFormatBoxes{262, 28, 560, 90};

bool GrabFormatBoxes(TProgramOnDisplay& program, platform::TSurface& out) {
  platform::TSurface whole;
  if (!program.Grab(program.MainWindow(), whole)) return false;
  if (!out.Allocate(kFormatBoxes.Width(), kFormatBoxes.Height())) return false;
  for (int32_t y = 0; y < kFormatBoxes.Height(); ++y)
    for (int32_t x = 0; x < kFormatBoxes.Width(); ++x)
      out.Row(y)[x] = whole.PixelAt(kFormatBoxes.Left + x, kFormatBoxes.Top + y);
  return true;
}

// The toolbar is painted: not the black of a window not yet drawn.
bool FormatBoxesPainted(const platform::TSurface& a) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if ((a.Row(y)[x] & 0xFFFFFF) > 0x808080) return true;
  return false;
}

bool SameFormatBoxes(const platform::TSurface& a, const platform::TSurface& b) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if ((a.Row(y)[x] & 0xFFFFFF) != (b.Row(y)[x] & 0xFFFFFF)) return false;
  return true;
}

std::unique_ptr<TProgramOnDisplay> StartWith(const std::string& path) {
  auto program = std::make_unique<TProgramOnDisplay>(test::TProgramStart{.Arguments = {path}});
  EXPECT_TRUE(program->WaitForMainWindow()) << program->Output();
  EXPECT_TRUE(program->WaitForTitle(std::filesystem::path(path).filename().string()));
  return program;
}

// A bold, italic 16-point heading in another face, then a plain paragraph: the caret placed in
// the plain paragraph by keys (End, Left, Right) shows the boxes of the plain text alone.
TEST(ToolbarFormatOnDisplayTest, WithOnlyTheCaretSetTheBoxesShowTheCaretsFormat) {
  const std::string folder = test::MakeScratchFolder();
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}";
  std::ofstream(folder + "/both.rtf") << head << "\\pard\\f1\\fs32\\b\\i Heading\\par\\pard\\plain\\f0\\fs24 plain body}";
  std::ofstream(folder + "/plain.rtf") << head << "\\pard\\plain\\f0\\fs24 plain body}";

  platform::TSurface wanted;
  {
    std::unique_ptr<TProgramOnDisplay> plain = StartWith(folder + "/plain.rtf");
    plain->Keys("ctrl+End Left");
    // The boxes are filled by the refresh after the keys: taken once two grabs agree.
    platform::TSurface again;
    ASSERT_TRUE(test::WaitUntil(
        [&] {
          return GrabFormatBoxes(*plain, wanted) && FormatBoxesPainted(wanted) && GrabFormatBoxes(*plain, again) &&
                 SameFormatBoxes(wanted, again);
        },
        20s));
  }

  std::unique_ptr<TProgramOnDisplay> program = StartWith(folder + "/both.rtf");
  for (const char* keys : {"ctrl+End", "Left", "Left Right"}) {
    SCOPED_TRACE(keys);
    program->Keys(keys);
    platform::TSurface shown;
    const bool same = test::WaitUntil([&] { return GrabFormatBoxes(*program, shown) && SameFormatBoxes(shown, wanted); }, 20s);
    EXPECT_TRUE(same) << "the boxes show another format than the caret's";
    if (!same) {
      std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
      test::WriteSurfacePng(shown, std::string(QLX_SCREENSHOT_OUTPUT) + "/format_boxes_shown.png");
      test::WriteSurfacePng(wanted, std::string(QLX_SCREENSHOT_OUTPUT) + "/format_boxes_wanted.png");
    }
  }
}

}  // namespace
}  // namespace qlx
