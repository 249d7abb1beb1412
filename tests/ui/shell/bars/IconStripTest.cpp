#include "ui/shell/bars/IconStrip.h"

#include "foundation/interface/Resources.h"
#include "foundation/pictures/PngImage.h"
#include "tests/support/AreaReducedPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qlx {
namespace {

// The build draws the strip with its own PNG reading; here the theme's file is decoded by the
// program's decoder and laid on white, and the command's cell must show the same picture.
struct TThemeIconCase {
  int32_t Command;
  const char* Icon;
};

TEST(IconStripTest, CommandsShowTheirThemeIconsAndTheOthersPaintedPictures) {
  const std::string theme = "/usr/share/icons/Adwaita/24x24/legacy/";
  SetupIconStrip(24);
  const platform::TSurface& strip = IconStripSurface();
  ASSERT_EQ(IconStripCellSize(), 24);
  for (const TThemeIconCase& item : {TThemeIconCase{100, "document-new"}, TThemeIconCase{12120, "format-text-bold"},
                                     TThemeIconCase{3420, "edit-cut"}, TThemeIconCase{9081, "format-justify-center"}}) {
    SCOPED_TRACE(item.Icon);
    std::ifstream file(theme + item.Icon + ".png", std::ios::binary);
    ASSERT_TRUE(file) << "adwaita-icon-theme is installed by scripts/install-deps";
    std::stringstream bytes;
    bytes << file.rdbuf();
    TPNGImage png;
    ASSERT_TRUE(png.LoadFromStream(bytes.str()).Ok());
    const int32_t cell = GetCommandImageIndex(item.Command);
    ASSERT_GT(cell, 0);
    int differing = 0, inked = 0;
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 24; ++x) {
        const uint32_t shown = strip.PixelAt(cell * 24 + x, y) & 0xFFFFFF;
        const uint32_t wanted = png.GetPixel(x, y) & 0xFFFFFF;
        if (shown != 0xFFFFFF) ++inked;
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(int((shown >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)) > 8) {
            ++differing;
            break;
          }
      }
    EXPECT_GT(inked, 40);
    EXPECT_LE(differing, 24) << "of 576 pixels";
  }
  // A command no theme has an icon for gets a painted picture (a list for Bullets), not the
  // square frame of one colour the tiles of initials had.
  const int32_t painted = GetCommandImageIndex(9320);  // Bullets
  ASSERT_GT(painted, 0);
  const uint32_t left = strip.PixelAt(painted * 24 + 2, 10) & 0xFFFFFF;
  bool framed = left != 0xFFFFFFu;
  for (int32_t y = 3; y < 21 && framed; ++y) framed = (strip.PixelAt(painted * 24 + 2, y) & 0xFFFFFF) == left;
  EXPECT_FALSE(framed);
  int inked = 0;
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 24; ++x) inked += (strip.PixelAt(painted * 24 + x, y) & 0xFFFFFF) != 0xFFFFFFu;
  EXPECT_GT(inked, 60);
}


// The mean over the cell's pixels of the largest channel difference from the picture.
double MeanDifferenceFromPicture(const platform::TSurface& strip, int32_t cell, int32_t n,
                                 const std::vector<uint32_t>& picture) {
  double sum = 0;
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x) {
      const uint32_t shown = strip.PixelAt(cell * n + x, y) & 0xFFFFFF, wanted = picture[size_t(y * n + x)];
      int largest = 0;
      for (int shift = 0; shift < 24; shift += 8)
        largest = std::max(largest, std::abs(int((shown >> shift) & 0xFF) - int((wanted >> shift) & 0xFF)));
      sum += largest;
    }
  return sum / (n * n);
}

// Adwaita draws its full-colour icons at 24 and 48 pixels. Icons up to 24 pixels are its
// 24-pixel pictures, reduced below; larger ones come from its 48-pixel pictures (reduced, their
// edges sharpened again), never from a smaller picture blown up, which blurs every edge: they
// stand much nearer the 48-pixel picture reduced than the 24-pixel one enlarged. The sizes of
// an interface enlarged to one and a half times (up to 48 pixels) are drawn too.
TEST(IconStripTest, EachIconSizeShowsTheThemesPictureOfThatSizeOrALargerOneReduced) {
  const std::string adwaita = "/usr/share/icons/Adwaita/";
  for (const int32_t n : {20, 22, 24, 26, 28, 30, 32, 36, 40, 44, 48}) {
    SCOPED_TRACE(std::to_string(n) + "-pixel icons");
    SetupIconStrip(n);
    const platform::TSurface& strip = IconStripSurface();
    ASSERT_EQ(IconStripCellSize(), n);
    EXPECT_EQ(DrawnIconCellFor(n), n);
    for (const TThemeIconCase& item : {TThemeIconCase{100, "document-new"}, TThemeIconCase{12120, "format-text-bold"},
                                       TThemeIconCase{3420, "edit-cut"}, TThemeIconCase{3640, "edit-find"},
                                       TThemeIconCase{4547, "go-next"}}) {
      SCOPED_TRACE(item.Icon);
      const std::vector<uint32_t> small = test::AreaReducedPicture(adwaita + "24x24/legacy/" + item.Icon + ".png", n);
      const std::vector<uint32_t> large = test::AreaReducedPicture(adwaita + "48x48/legacy/" + item.Icon + ".png", n);
      ASSERT_EQ(small.size(), size_t(n * n)) << "adwaita-icon-theme is installed by scripts/install-deps";
      ASSERT_EQ(large.size(), size_t(n * n));
      const int32_t cell = GetCommandImageIndex(item.Command);
      ASSERT_GT(cell, 0);
      if (n <= 24) {
        EXPECT_LT(MeanDifferenceFromPicture(strip, cell, n, small), 1.0);
      } else {
        const double fromLarge = MeanDifferenceFromPicture(strip, cell, n, large);
        EXPECT_LT(fromLarge, MeanDifferenceFromPicture(strip, cell, n, small) / 2) << "the small picture blown up";
        EXPECT_LT(fromLarge, 12.0);
      }
    }
  }
}

// An interface scaled with its font asks for sizes the build does not draw: the next larger
// drawing serves them, reduced (a large button of an interface at 150% is 42 pixels); past
// the largest, the largest.
TEST(IconStripTest, SizesTheBuildDoesNotDrawComeFromTheNextLargerDrawing) {
  struct TCase {
    int32_t IconPixels, Drawn;
  };
  for (const TCase item : {TCase{16, 20}, TCase{21, 22}, TCase{27, 28}, TCase{35, 36}, TCase{42, 44},
                           TCase{50, 48}}) {
    SCOPED_TRACE(item.IconPixels);
    EXPECT_EQ(DrawnIconCellFor(item.IconPixels), item.Drawn);
    SetupIconStrip(item.IconPixels);
    const platform::TSurface& strip = IconStripSurface();
    ASSERT_EQ(IconStripCellSize(), item.IconPixels);
    const auto drawn = FindResource("TOOLBARIMAGES", "TOOLBARIMAGES" + std::to_string(item.Drawn));
    ASSERT_TRUE(drawn);
    TPNGImage png;
    ASSERT_TRUE(png.LoadFromStream(*drawn).Ok());
    EXPECT_EQ(strip.Width() / item.IconPixels, png.Width() / item.Drawn) << "one cell for each command";
    // The New button's page is inked in the reduced cell as in the drawing.
    int inked = 0;
    const int32_t cell = GetCommandImageIndex(100);
    for (int32_t y = 0; y < item.IconPixels; ++y)
      for (int32_t x = 0; x < item.IconPixels; ++x)
        inked += (strip.PixelAt(cell * item.IconPixels + x, y) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_GT(inked, item.IconPixels * item.IconPixels / 8);
  }
  SetupIconStrip(24);
}

}  // namespace
}  // namespace qlx
