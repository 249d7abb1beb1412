// Document previews painted from real files inside the program's start-up: the natural size
// is the first page plus a border, the fitted preview keeps the bitmap and centres the whole
// page in it, a second file replaces the first, and a preview never touches the status bar's
// message nor asks the user anything, even for a file that is not of the format forced.
#include "ui/document/files/DocPreviewer.h"

#include "foundation/environment/FormatCodes.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/StatusBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

String WritePreviewFixture(const std::string& name, const std::string& bytes) {
  const std::string path = test::MakeScratchFolder() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return platform::Utf8ToUtf16(path);
}

// A page of 200 x 300 pixels at 100 % (15 twips a pixel) with one line of text.
std::string SmallPageRtf(const std::string& text) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\paperw3000\\paperh4500\\margl300\\margr300"
         "\\margt300\\margb300\\f0\\fs40 " + text + "\\par}";
}

// The box around the pixels darker than mid-grey; empty when there are none.
TRect InkBoxOf(platform::TSurface& surface) {
  surface.Flush();
  TRect box{surface.Width(), surface.Height(), 0, 0};
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) {
      const uint32_t p = surface.Row(y)[x];
      if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) >= 3 * 128) continue;
      box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    }
  return box;
}

class DocPreviewerTest : public test::THeadlessShellTest {
 protected:
  test::TFakeHome Home;
};

TEST_F(DocPreviewerTest, NaturalSizeAndFittedPreviewsOfTheFirstPage) {
  TDocPreviewer previewer;
  ASSERT_TRUE(previewer.LoadFile(WritePreviewFixture("page.rtf", SmallPageRtf("Hello")), kFormatDetect));

  platform::TSurface natural;
  ASSERT_TRUE(previewer.PaintToBitmap(natural, TPreviewFit::NaturalSize));
  EXPECT_EQ(natural.Width(), 220);
  EXPECT_EQ(natural.Height(), 320);
  // The text starts at the margin (20 pixels) inside the 10-pixel border.
  const TRect ink = InkBoxOf(natural);
  EXPECT_GE(ink.Left, 30);
  EXPECT_LE(ink.Left, 34);
  EXPECT_GE(ink.Top, 30);
  EXPECT_LT(ink.Bottom, 70);

  platform::TSurface fitted;
  ASSERT_TRUE(fitted.Allocate(200, 100));
  ASSERT_TRUE(previewer.PaintToBitmap(fitted, TPreviewFit::FitBitmap));
  EXPECT_EQ(fitted.Width(), 200);
  EXPECT_EQ(fitted.Height(), 100);
  // A third of the size: the page is about 66 x 100 pixels, centred, so its text starts
  // near x = 67 + 20/3.
  const TRect small = InkBoxOf(fitted);
  ASSERT_LT(small.Left, small.Right);
  EXPECT_GE(small.Left, 70);
  EXPECT_LE(small.Right, 133);
  EXPECT_LT(small.Height(), ink.Height());
}

TEST_F(DocPreviewerTest, ASecondFileReplacesTheFirstAndAFailedLoadLeavesNone) {
  TDocPreviewer previewer;
  ASSERT_TRUE(previewer.LoadFile(WritePreviewFixture("long.rtf", SmallPageRtf("Hello there, world")), kFormatDetect));
  platform::TSurface first;
  ASSERT_TRUE(previewer.PaintToBitmap(first, TPreviewFit::NaturalSize));
  ASSERT_TRUE(previewer.LoadFile(WritePreviewFixture("short.rtf", SmallPageRtf("Hi")), kFormatDetect));
  platform::TSurface second;
  ASSERT_TRUE(previewer.PaintToBitmap(second, TPreviewFit::NaturalSize));
  EXPECT_LT(InkBoxOf(second).Width(), InkBoxOf(first).Width());

  EXPECT_FALSE(previewer.LoadFile(u"/nonexistent/clip.rtf", kFormatDetect));
  EXPECT_FALSE(previewer.Loaded());
  platform::TSurface none;
  EXPECT_FALSE(previewer.PaintToBitmap(none, TPreviewFit::NaturalSize));
}

TEST_F(DocPreviewerTest, LoadingKeepsTheStatusMessageAndAsksNothing) {
  TMainForm* main = GetMainForm();
  ASSERT_NE(main, nullptr);
  main->StatusBar().SetStatusText(2, "Copying clips");
  TDocPreviewer previewer;
  EXPECT_TRUE(previewer.LoadFile(WritePreviewFixture("fine.rtf", SmallPageRtf("Fine")), kFormatDetect));
  // Plain text forced to be read as Rich Text Format: not shown, and no question.
  EXPECT_FALSE(previewer.LoadFile(WritePreviewFixture("plain.rtf", "just words\n"), 0));
  EXPECT_EQ(main->StatusBar().StatusText(), "Copying clips");
  EXPECT_TRUE(Boxes->Shown.empty());
}

}  // namespace
}  // namespace qlx
