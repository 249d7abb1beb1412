// Clip thumbnails made inside the program's start-up from real files: a picture scaled into
// its 40 x 40 cell (30 pixels of room in "Symbols") with its size as hint, a document's first
// character in its own colour, a document with an empty first paragraph giving a blank that
// is not kept, and a rewritten file's thumbnail dropped after a rescan.
#include "ui/document/clipboard/ClipThumbnails.h"

#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/clipboard/ClipLibraryTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qlx {
namespace {

namespace fs = std::filesystem;

// The box of the pixels that are not white.
TRect ThumbnailInkBox(const platform::TSurface& thumb) {
  // The box starts inside out, with the left and top at the far edges and the right and bottom at
  // 0, so the first coloured pixel sets all four sides. Right and Bottom are one past the last
  // such pixel. Without any ink Left stays at 40 and Right at 0, and the test for a blank
  // thumbnail relies on that.
  TRect box{thumb.Width(), thumb.Height(), 0, 0};
  for (int32_t y = 0; y < thumb.Height(); ++y)
    for (int32_t x = 0; x < thumb.Width(); ++x)
      if ((thumb.PixelAt(x, y) & 0xFFFFFF) != 0xFFFFFF)
        box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
  return box;
}

void WritePicture(const fs::path& path, int32_t width, int32_t height) {
  platform::TSurface picture;
  ASSERT_TRUE(picture.Allocate(width, height));
  // The whole picture is filled, so the ink box found in a thumbnail is exactly the area the
  // scaled picture covers.
  picture.Canvas().FillRect(picture.Bounds(), 0x008000);
  picture.Flush();
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, path.string()));
}

class ClipThumbnailsTest : public test::THeadlessShellTest {
 protected:
  void SetUp() override {
    // The shell is started first, then the files are written, and the library is scanned last so
    // that its snapshot has them all.
    test::THeadlessShellTest::SetUp();
    Root = fs::path(test::MakeScratchFolder()) / "Clip Library";
    WritePicture(Root / "Images" / "wide.png", 100, 50);
    WritePicture(Root / "Symbols" / "wide.png", 100, 50);
    WritePicture(Root / "Images" / "small.png", 10, 8);
    fs::create_directories(Root / "Symbols");
    // Colour 0 is the empty entry before the first semicolon, so cf1 is the red one. Only the W is
    // bold and red; the rest of the word is outside the group.
    std::ofstream(Root / "Symbols" / "red.rtf") << "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}{\\b\\cf1 W}ord\\par}";
    std::ofstream(Root / "Symbols" / "empty.rtf") << "{\\rtf1\\ansi \\par Second\\par}";
    Library = std::make_unique<TClipLibrary>(platform::Utf8ToUtf16(Root.string()));
    Library->Rescan();
  }
  void TearDown() override {
    // The cache is shared by the whole program, so thumbnails left in it would be found by the
    // next test.
    InlinePreviewCache().Clear();
    test::THeadlessShellTest::TearDown();
  }
  // The lookup result is used without a check, so the name must be a folder that the scan found.
  // The slash is needed for the match.
  const TClipLibFolder& Folder(const char* name) {
    return *Library->Root()->FindByPath(platform::Utf8ToUtf16((Root / name).string()) + u"/");
  }
  String PathOf(const char* folder, const char* file) { return platform::Utf8ToUtf16((Root / folder / file).string()); }

  test::TFakeHome Home;
  fs::path Root;
  std::unique_ptr<TClipLibrary> Library;
};

TEST_F(ClipThumbnailsTest, PicturesAreScaledIntoTheirCellAndHintTheirSize) {
  struct TCase {
    const char* Folder;
    const char* File;
    TRect Ink;
  };
  // The offsets centre the picture in the 40-pixel cell: 40 x 20 leaves 10 above, and 10 x 8
  // leaves 15 at the left and 16 above. For 30 x 15 the space above is 12.5, rounded down to 12.
  const std::vector<TCase> cases = {
      {"Images", "wide.png", {0, 10, 40, 30}},   // 100 x 50 into 40: 40 x 20, centred
      {"Symbols", "wide.png", {5, 12, 35, 27}},  // into 30: 30 x 15
      {"Images", "small.png", {15, 16, 25, 24}}, // small enough: its own size
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Folder) + "/" + c.File);
    // Clearing before each case makes each thumbnail afresh. It also means that only small.png,
    // the last case, is still cached after the loop, which the two hint checks below depend on.
    InlinePreviewCache().Clear();
    const platform::TSurface& thumb = InlinePreviewCache().GetPreview(PathOf(c.Folder, c.File), Folder(c.Folder));
    ASSERT_EQ(thumb.Width(), kClipThumbnailSize);
    ASSERT_EQ(thumb.Height(), kClipThumbnailSize);
    EXPECT_EQ(ThumbnailInkBox(thumb), c.Ink);
  }
  // The hint gives the size of the picture in the file, not that of the 40 x 40 thumbnail.
  EXPECT_EQ(InlinePreviewCache().GetPictureHint(PathOf("Images", "small.png")), u"small.png\rSize: 10x8 pixels");
  EXPECT_EQ(InlinePreviewCache().GetPictureHint(PathOf("Images", "wide.png")), u"") << "not cached";
}

TEST_F(ClipThumbnailsTest, ADocumentShowsItsFirstCharacterAndAnEmptyOneIsTriedAgain) {
  const platform::TSurface& red = InlinePreviewCache().GetPreview(PathOf("Symbols", "red.rtf"), Folder("Symbols"));
  const TRect ink = ThumbnailInkBox(red);
  ASSERT_LT(ink.Left, ink.Right);
  // One bold capital at 18 points, centred: about 20 pixels wide, its ink red.
  EXPECT_NEAR((ink.Left + ink.Right) / 2, kClipThumbnailSize / 2, 2);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2, kClipThumbnailSize / 2, 2);
  EXPECT_GE(ink.Width(), 16);
  // Only pixels of exactly this colour are counted, so edges blended with the white ground do not
  // add to the sum. Colour values have red in the lowest byte, hence 0x0000FF.
  int32_t redPixels = 0;
  for (int32_t y = 0; y < red.Height(); ++y)
    for (int32_t x = 0; x < red.Width(); ++x) redPixels += platform::PixelToColor(red.PixelAt(x, y)) == 0x0000FF;
  EXPECT_GT(redPixels, 20);
  EXPECT_TRUE(InlinePreviewCache().Holds(PathOf("Symbols", "red.rtf")));

  const platform::TSurface& empty = InlinePreviewCache().GetPreview(PathOf("Symbols", "empty.rtf"), Folder("Symbols"));
  const TRect none = ThumbnailInkBox(empty);
  EXPECT_GE(none.Left, none.Right) << "a blank thumbnail";
  // A blank result is not stored, so a later request would try the document again.
  EXPECT_FALSE(InlinePreviewCache().Holds(PathOf("Symbols", "empty.rtf")));
}

TEST_F(ClipThumbnailsTest, ARewrittenClipLosesItsThumbnailAfterTheRescan) {
  InlinePreviewCache().GetPreview(PathOf("Images", "wide.png"), Folder("Images"));
  InlinePreviewCache().GetPreview(PathOf("Images", "small.png"), Folder("Images"));
  // The new picture is two pixels wider, which the hint at the end must show.
  WritePicture(Root / "Images" / "small.png", 12, 8);
  // Set after the scan in SetUp, so it runs for the rescan below only. By then the library's root
  // carries the new file lists, against which the cache drops what no longer matches.
  Library->OnChanged = [](TClipLibrary& library) { InlinePreviewCache().InvalidateChanged(*library.Root()); };
  ASSERT_EQ(Library->Rescan(), TClipRescan::FilesChanged);
  EXPECT_FALSE(InlinePreviewCache().Holds(PathOf("Images", "small.png")));
  // The picture that was not rewritten keeps its thumbnail, so the cache is not simply emptied.
  EXPECT_TRUE(InlinePreviewCache().Holds(PathOf("Images", "wide.png")));
  InlinePreviewCache().GetPreview(PathOf("Images", "small.png"), Folder("Images"));
  EXPECT_EQ(InlinePreviewCache().GetPictureHint(PathOf("Images", "small.png")), u"small.png\rSize: 12x8 pixels");
}

}  // namespace
}  // namespace qlx
