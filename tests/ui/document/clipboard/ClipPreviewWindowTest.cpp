// What the Preview buttons of the clip library show enlarged, made inside the program's
// start-up from real files: a picture at its own size, a document's first page at its
// natural size, and nothing for a clip that cannot be read.
#include "ui/document/clipboard/ClipPreviewWindow.h"

#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;

// Adds up the three 8-bit colour parts of each pixel and counts those below 200. White gives 765
// and a middle grey about 380, so paper and the pale edges of letters are not counted.
int32_t DarkPixelsOfPreview(const platform::TSurface& picture) {
  int32_t dark = 0;
  for (int32_t y = 0; y < picture.Height(); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x) {
      const platform::TPixel p = picture.PixelAt(x, y);
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
    }
  return dark;
}

class ClipPreviewWindowTest : public test::THeadlessShellTest {
 protected:
  // As members, the home and the folder are constructed before SetUp runs.
  test::TFakeHome Home;
  fs::path Folder = test::MakeScratchFolder();
  String PathOf(const char* name) const { return platform::Utf8ToUtf16((Folder / name).string()); }
};

TEST_F(ClipPreviewWindowTest, APictureAtItsOwnSizeAndADocumentAsItsFirstPage) {
  platform::TSurface written;
  ASSERT_TRUE(written.Allocate(300, 20));
  written.Canvas().FillRect(written.Bounds(), 0x0000FF);
  // The fill is flushed before the surface is saved, so that the file gets the finished pixels.
  written.Flush();
  ASSERT_TRUE(platform::SaveSurfaceAsPng(written, (Folder / "banner.png").string()));
  platform::TSurface shown;
  ASSERT_TRUE(PaintClipForPreviewWindow(PathOf("banner.png"), shown));
  EXPECT_EQ(shown.Width(), 300) << "larger than any thumbnail, still its own size";
  EXPECT_EQ(shown.Height(), 20);
  // The middle pixel is sampled, and the mask leaves out the top byte.
  EXPECT_EQ(platform::PixelToColor(shown.PixelAt(150, 10)) & 0xFFFFFF, 0x0000FFu);

  // RTF gives font sizes in half points, so fs24 is 12 points. The file sets no page size, which
  // is why the width below is checked against a lower limit only.
  std::ofstream(Folder / "letter.rtf") << "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 Dear reader\\par}";
  platform::TSurface page;
  ASSERT_TRUE(PaintClipForPreviewWindow(PathOf("letter.rtf"), page));
  EXPECT_GT(page.Width(), 500) << "a whole page at 100 %";
  EXPECT_GT(DarkPixelsOfPreview(page), 100) << "the text is on it";

  // Three inputs that must return false: a path without a file, an empty path, and a file that has
  // a picture's extension but holds plain text.
  platform::TSurface none;
  EXPECT_FALSE(PaintClipForPreviewWindow(PathOf("missing.rtf"), none));
  EXPECT_FALSE(PaintClipForPreviewWindow(u"", none));
  std::ofstream(Folder / "broken.png") << "not a picture";
  EXPECT_FALSE(PaintClipForPreviewWindow(PathOf("broken.png"), none));
}

}  // namespace
}  // namespace qlx
