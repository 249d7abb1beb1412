#include "ui/shell/bars/IconStrip.h"

#include "foundation/pictures/PngImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace qlx
