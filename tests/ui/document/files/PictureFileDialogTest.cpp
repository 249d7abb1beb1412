// The picture preview of the file dialogs: a small picture stands centred at its natural
// size, a large one is scaled down (keeping its proportions) to fit; the caption gives the
// natural size and the file's size. Names with wildcards, files that are no pictures and a
// picture whose header claims an absurd size show nothing.
#include "ui/document/files/PictureFileDialog.h"

#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

constexpr platform::TPixel kRed = 0xFF0000, kWhite = 0xFFFFFF;

String WritePicture(const String& folder, const char* name, int32_t width, int32_t height) {
  platform::TSurface picture;
  EXPECT_TRUE(picture.Allocate(width, height));
  for (int32_t y = 0; y < height; ++y) std::fill(picture.Row(y), picture.Row(y) + width, kRed);
  const String path = folder + u"/" + platform::Utf8ToUtf16(name);
  EXPECT_TRUE(platform::SaveSurfaceAsPng(picture, platform::Utf16ToUtf8(path)));
  return path;
}

// The box the red pixels take in the preview.
TRect RedBox(const platform::TSurface& surface) {
  TRect box{surface.Width(), surface.Height(), -1, -1};
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x)
      if ((surface.PixelAt(x, y) & 0xFFFFFF) == kRed) {
        box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1), box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box;
}

TEST(PictureFileDialogTest, PicturesAreCentredAndScaledDownToFit) {
  const String folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
  const struct {
    const char* Name;
    TSize Natural;
    TRect Expected;  // in a 100 x 100 preview
  } cases[] = {
      {"small.png", {40, 20}, {30, 40, 70, 60}},
      {"wide.png", {400, 100}, {0, 37, 100, 62}},
      {"tall.png", {50, 1000}, {48, 0, 53, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const String path = WritePicture(folder, c.Name, c.Natural.Width, c.Natural.Height);
    platform::TSurface preview;
    std::string caption;
    ASSERT_TRUE(PaintPicturePreview(path, {100, 100}, preview, caption));
    EXPECT_EQ(preview.Width(), 100);
    EXPECT_EQ(preview.Height(), 100);
    const TRect box = RedBox(preview);
    EXPECT_NEAR(box.Left, c.Expected.Left, 1);
    EXPECT_NEAR(box.Top, c.Expected.Top, 1);
    EXPECT_NEAR(box.Right, c.Expected.Right, 1);
    EXPECT_NEAR(box.Bottom, c.Expected.Bottom, 1);
    EXPECT_EQ(preview.PixelAt(0, 0) & 0xFFFFFF, c.Expected.Left > 0 || c.Expected.Top > 0 ? kWhite : kRed);
    const std::string size = std::to_string(platform::FileSizeOf(path).value_or(0));
    EXPECT_EQ(caption, " (" + std::to_string(c.Natural.Width) + "x" + std::to_string(c.Natural.Height) + "), " +
                           size + " bytes");
  }
}

TEST(PictureFileDialogTest, WhatIsNoPictureShowsNothing) {
  const String folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
  const String text = folder + u"/note.png";
  ASSERT_TRUE(platform::ReplaceFileAtomically(text, "not a picture at all"));
  // A BMP header claiming 100000 x 100000 pixels, with no pixels behind it.
  std::string bmp = "BM";
  auto put32 = [&bmp](uint32_t v) { for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF); };
  put32(54), put32(0), put32(54), put32(40), put32(100000), put32(100000);
  bmp += std::string("\x01\x00\x18\x00", 4);
  put32(0), put32(0), put32(0), put32(0), put32(0), put32(0);
  const String huge = folder + u"/huge.bmp";
  ASSERT_TRUE(platform::ReplaceFileAtomically(huge, bmp));
  WritePicture(folder, "real.png", 10, 10);
  for (const String& path : {text, huge, folder + u"/*.png", folder + u"/missing.png", String()}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(path));
    platform::TSurface preview;
    std::string caption;
    EXPECT_FALSE(PaintPicturePreview(path, {100, 100}, preview, caption));
    EXPECT_TRUE(caption.empty());
  }
}

}  // namespace
}  // namespace qlx
