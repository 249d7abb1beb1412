/*
 * Checks the colour arithmetic that keeps ink readable on a page, with colours stored with red in
 * the low byte. One group maps an ink onto a background, and the other measures luminance and
 * contrast and replaces a colour that stands out too little. All functions here are called with
 * plain values and share no state.
 */
#include "foundation/colors/ColorContrast.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(MapColorToBackground, InkOnPaperOfAnyShade) {
  struct Case {
    TColor color, background, expected;
    // Ink is the distance from white: E0 leaves 1F, and 30 + 1F = 4F on the dark page. On the very
    // dark one 1F is 31, 250% of it is 77 or 4D, and 10 + 4D = 5D. Sums past FF stop there, which
    // is why black on 202020 gives white.
    const char* why;
  } cases[] = {
      {0x000000, 0xFFFFFF, 0x000000, "black on white stays black"},
      {0x000000, 0x202020, 0xFFFFFF, "black on a dark page turns light"},
      {0xE0E0E0, 0x303030, 0x4F4F4F, "dark page: light ink adds to the background"},
      {0xE0E0E0, 0x101010, 0x5D5D5D, "very dark page: the ink is strengthened to 250%"},
      {0x0000FF, 0xC0C0C0, 0x000000, "red on light grey: the carry darkens the red channel too"},
      {0x000000, 0x80FFFF, 0xFF0000, "channels are visited blue, green, red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(MapColorToBackground(c.color, c.background), c.expected);
  }
  for (const TColor background : {0xFFFFFFu, 0x101010u, 0x303030u, 0xC0C0C0u, 0x123456u, 0x000000u}) {
    SCOPED_TRACE(background);
    EXPECT_EQ(MapColorToBackground(0xFFFFFF, background), background);  // white is no ink
  }
}

TEST(ColorContrast, LuminanceReadsRedFromTheLowByte) {
  EXPECT_DOUBLE_EQ(SrgbToLinear(0), 0.0);
  EXPECT_DOUBLE_EQ(SrgbToLinear(255), 1.0);
  // The knee lies between 10 / 255 = 0.0392 and 11 / 255 = 0.0431, so these neighbours take
  // different branches of the curve.
  EXPECT_NEAR(SrgbToLinear(10), 10 / 255.0 / 12.92, 1e-12);  // below the knee
  EXPECT_NEAR(SrgbToLinear(11), 0.0033465, 1e-6);             // above it
  EXPECT_NEAR(RelativeLuminance(0x0000FF), 0.2126, 1e-12);
  EXPECT_NEAR(RelativeLuminance(0x00FF00), 0.7152, 1e-12);
  EXPECT_NEAR(RelativeLuminance(0xFF0000), 0.0722, 1e-12);
  // The ratio is (1 + 0.05) / (0 + 0.05) = 21, and swapping the two colours must not change it.
  EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-12);
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-12);
  EXPECT_DOUBLE_EQ(ContrastRatio(0x336699, 0x336699), 1.0);
}

TEST(ColorContrast, EnsureContrastingColorFallsBackToBlackOrWhite) {
  struct Case {
    TColor color, background, expected;
  } cases[] = {
      {0x00FFFF, 0xFFFFFF, 0x000000},  // yellow on white
      {0x000000, 0xFFFFFF, 0x000000},
      {0xFFFFFF, 0xFFFFFF, 0x000000},
      {0x0000FF, 0xFFFFFF, 0x0000FF},  // red on white contrasts 4:1
      {0x202020, 0x000000, 0xFFFFFF},
      {0x808080, 0x808080, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.color << " on " << c.background);
    EXPECT_EQ(EnsureContrastingColor(c.color, c.background), c.expected);
  }
}

}  // namespace
}  // namespace qlx
