// The icons beside the clips: each extension shows its type's icon from the strip drawn at
// build time (documents, pictures, web pages, anything else), one icon per extension whatever
// its case, laid on the background asked for with the icon's own edges left clear; an ".ico"
// clip shows its own picture.
#include "ui/panels/clips/ClipIconCache.h"

#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

namespace fs = std::filesystem;

TEST(ClipIconCacheTest, ExtensionsShowTheirTypesIcon) {
  const int32_t document = TClipIconCache::TypeIconCell(u"rtf");
  const int32_t picture = TClipIconCache::TypeIconCell(u"png");
  ASSERT_GT(document, 0) << "the strip has a document icon";
  ASSERT_GT(picture, 0);
  EXPECT_NE(document, picture);
  struct TCase {
    const char16_t* Extension;
    int32_t Cell;
  };
  const TCase cases[] = {{u"docx", document}, {u"DOC", document}, {u"odt", document}, {u"jpeg", picture},
                         {u"GIF", picture},  {u"txt", 0},        {u"xyz", 0},        {u"", 0}};
  for (const TCase& c : cases)
    EXPECT_EQ(TClipIconCache::TypeIconCell(c.Extension), c.Cell) << platform::Utf16ToUtf8(c.Extension);
  EXPECT_NE(TClipIconCache::TypeIconCell(u"htm"), 0);
}

TEST(ClipIconCacheTest, OneIconPerExtensionLaidOnTheBackground) {
  TClipIconCache icons;
  const platform::TSurface& first = icons.GetIcon(u"/lib/a.txt", 0xFFFFFF);
  EXPECT_EQ(&icons.GetIcon(u"/lib/Other/b.TXT", 0xFFFFFF), &first) << "two text clips share one icon";
  ASSERT_TRUE(first.IsAllocated());
  EXPECT_EQ(first.Width(), icons.IconSize());
  EXPECT_EQ(&icons.GetIcon(u"/lib/noextension", 0xFFFFFF), &icons.GetIcon(u"/lib/other", 0xFFFFFF));
  EXPECT_NE(&icons.GetIcon(u"/lib/a.rtf", 0xFFFFFF), &first);

  // The same icon on black: the clear pixels take the background, the opaque ones keep their
  // colour, so some pixels differ and some do not.
  const platform::TSurface& onBlack = icons.GetIcon(u"/lib/a.txt", 0x000000);
  ASSERT_NE(&onBlack, &first);
  int32_t same = 0, differ = 0, blackCorner = 0;
  for (int32_t y = 0; y < first.Height(); ++y)
    for (int32_t x = 0; x < first.Width(); ++x) (first.PixelAt(x, y) & 0xFFFFFF) == (onBlack.PixelAt(x, y) & 0xFFFFFF) ? ++same : ++differ;
  blackCorner = int32_t(onBlack.PixelAt(0, 0) & 0xFFFFFF);
  EXPECT_GT(same, 0) << "the icon itself";
  EXPECT_GT(differ, 0) << "its clear edges";
  EXPECT_EQ(blackCorner, 0) << "the corner is clear";
  EXPECT_EQ(first.PixelAt(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// Two ".ico" clips show their own pictures; a picture the program cannot read falls back to
// the picture icon.
TEST(ClipIconCacheTest, IconFilesShowTheirOwnPicture) {
  const fs::path folder = test::MakeScratchFolder();
  const auto write = [&](const char* name, TColor colour) {
    platform::TSurface picture;
    ASSERT_TRUE(picture.Allocate(16, 16));
    picture.Canvas().FillRect(picture.Bounds(), colour);
    picture.Flush();
    ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, (folder / name).string()));
  };
  // PNG data under the ".ico" name: the desktop reads a picture by its content.
  write("red.ico", 0x0000FF);
  write("green.ico", 0x00FF00);
  TClipIconCache icons;
  const String red = platform::Utf8ToUtf16((folder / "red.ico").string());
  const String green = platform::Utf8ToUtf16((folder / "green.ico").string());
  const platform::TSurface& redIcon = icons.GetIcon(red, 0xFFFFFF);
  const platform::TSurface& greenIcon = icons.GetIcon(green, 0xFFFFFF);
  ASSERT_NE(&redIcon, &greenIcon);
  const int32_t middle = icons.IconSize() / 2;
  EXPECT_EQ(platform::PixelToColor(redIcon.PixelAt(middle, middle)) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(platform::PixelToColor(greenIcon.PixelAt(middle, middle)) & 0xFFFFFF, 0x00FF00u);
  const platform::TSurface& unreadable = icons.GetIcon(platform::Utf8ToUtf16((folder / "missing.ico").string()), 0xFFFFFF);
  EXPECT_TRUE(unreadable.IsAllocated());
}

}  // namespace
}  // namespace qlx
