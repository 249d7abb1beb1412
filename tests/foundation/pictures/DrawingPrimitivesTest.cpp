/*
 * Draws lines, frames and underline samples onto a small in-memory surface and compares the
 * resulting pixels with pictures typed as text. The fixture paints the surface white before a
 * test, and its legend maps characters to pixel values, so a test draws through Canvas() and then
 * calls Matches, or measures the drawn area with InkBox where exact glyph shapes are not fixed.
 * Line thickness depends on a global screen resolution, which the fixture puts back after a test.
 */
#include "foundation/pictures/DrawingPrimitives.h"

#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/Fonts.h"
#include "platform/Surface.h"
#include "platform/SystemColors.h"
#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qlx {
namespace {

using platform::ColorToPixel;

// TColor keeps red in the low byte and blue in the high one, so these constants look swapped
// beside 0xRRGGBB values. ColorToPixel converts them for comparison with the surface.
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// A white surface and the legend "." white, "R" red, "B" blue.
class DrawingPrimitivesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Surface.Allocate(24, 12));
    Canvas().FillRect(Surface.Bounds(), kWhite);
  }
  // The resolution outlives the fixture, so a test that raises it would otherwise thicken the
  // lines in later tests.
  void TearDown() override { SetScreenPixelsPerInch(kDefaultPixelsPerInch); }
  platform::TCanvas& Canvas() { return Surface.Canvas(); }
  // The rows describe the surface from `origin` on; they may cover part of it and differ in
  // length.
  testing::AssertionResult Matches(const std::vector<std::string>& rows, TPoint origin = {0, 0}) {
    return test::SurfaceMatches(Surface, origin, rows, Legend);
  }
  // Bounding box of everything that is not white; a surface without ink gives an empty TRect.
  TRect InkBox() { return test::InkBox(Surface, Surface.Bounds(), ColorToPixel(kWhite)); }

  platform::TSurface Surface;
  std::map<char, platform::TPixel> Legend{{'.', ColorToPixel(kWhite)}, {'R', ColorToPixel(kRed)}, {'B', ColorToPixel(kBlue)}};
};

TEST_F(DrawingPrimitivesTest, BevelFrameGivesTheOuterCornersToTheSecondColour) {
  FillSolidRect(Canvas(), {1, 1, 4, 3}, kBlue);
  // Right and bottom are exclusive: the frame covers columns 6 to 10 and rows 0 to 3. The second
  // colour takes the top-right and bottom-left corners, so the top row shows four red pixels and
  // one blue.
  DrawBevelFrame(Canvas(), {6, 0, 11, 4}, kRed, kBlue);
  DrawBevelFrame(Canvas(), {12, 0, 12, 4}, kRed, kBlue);  // empty: nothing
  EXPECT_TRUE(Matches({
      "......RRRRB.",
      ".BBB..R...B.",
      ".BBB..R...B.",
      "......BBBBB.",
  }));
}

TEST_F(DrawingPrimitivesTest, EtchedLineIsShadowOverHighlight) {
  DrawEtchedLine(Canvas(), 2, 6, 1);
  Legend['S'] = ColorToPixel(platform::SystemColor(platform::TSystemColor::ButtonShadow));
  Legend['H'] = ColorToPixel(platform::SystemColor(platform::TSystemColor::ButtonHighlight));
  // With equal colours the two rows could not be told apart and the comparison would prove
  // nothing.
  ASSERT_NE(Legend['S'], Legend['H']);
  Legend.erase('.');  // the highlight may be white as well
  const auto rows = test::SurfaceRows(Surface, {2, 1, 6, 3}, Legend);
  EXPECT_EQ(rows, (std::vector<std::string>{"SSSS", "HHHH"}));
  Surface.Flush();
  EXPECT_EQ(Surface.PixelAt(6, 1), ColorToPixel(kWhite));  // x2 is not drawn
}

TEST_F(DrawingPrimitivesTest, DottedLinesFollowTheScaledLineThickness) {
  // Dots start at x1 and repeat every 5 pixels, giving 0, 5 and 10 here. The vertical line starts
  // at y = 2, so its dots fall on 2 and 7.
  DrawDottedHLine(Canvas(), 0, 12, kRed, 0);
  DrawDottedVLine(Canvas(), 0, 2, kBlue, 9);
  SetScreenPixelsPerInch(2 * kDefaultPixelsPerInch);  // lines two pixels thick
  // Doubling the resolution doubles the dot size but not the step: dots start at 12, 17 and 22.
  // The last one covers column 23 as well, so a dot that starts before x2 is not cut there.
  DrawDottedHLine(Canvas(), 12, 23, kRed, 2);
  EXPECT_TRUE(Matches({
      "R....R....R.............",
      "........................",
      "B...........RR...RR...RR",
      "............RR...RR...RR",
      "........................",
      "........................",
      "........................",
      "B.......................",
      "........................",
  }));
}

TEST_F(DrawingPrimitivesTest, WavyLineAlternatesAroundTheBaselineAndKeepsTheClip) {
  // Kept for comparison, since the drawing must leave the caller's clip as it found it.
  const platform::TRegion clipBefore = Canvas().ClipRegion();
  DrawWavyLine(Canvas(), {.X1 = 0, .X2 = 8, .PenWidth = 1, .Amplitude = 1, .Period = 4, .PhaseOrigin = 0, .BaselineY = 3},
               kRed);
  // A two-pixel pen, starting half a period in: the wave still keeps to the period grid.
  DrawWavyLine(Canvas(), {.X1 = 14, .X2 = 20, .PenWidth = 2, .Amplitude = 1, .Period = 4, .PhaseOrigin = 0, .BaselineY = 8},
               kBlue);
  EXPECT_EQ(Canvas().ClipRegion(), clipBefore);
  // The blue wave begins at column 12 although X1 is 14, because the start is rounded down to a
  // multiple of the period. The red one ends before column 8, its exclusive X2.
  EXPECT_TRUE(Matches({
      "..R...R.................",
      ".R.R.R.R................",
      "R...R...................",
      "........................",
      "........................",
      "..............B...B.....",
      ".............BBB.BBB....",
      "............BB.BBB.B....",
      "............B...B.......",
  }, {0, 2}));
}

TEST_F(DrawingPrimitivesTest, UnderlineSamplesAreCentredBars) {
  // Dots 2 long every 4 (kind 4), 1 pixel high in the middle of a 5-pixel row.
  EXPECT_TRUE(DrawUnderlineSample(Canvas(), {0, 0, 10, 5}, 4, false, kRed, nullptr));
  // Double underline (kind 3): two bars with a gap of two.
  EXPECT_TRUE(DrawUnderlineSample(Canvas(), {12, 0, 16, 6}, 3, false, kBlue, nullptr));
  // The dot row sits at (5 - 1) / 2 = 2. The double line is 1 + 2 + 1 = 4 pixels high, so in a
  // height of 6 it starts at (6 - 4) / 2 = 1 and its second bar is at row 4. Neither kind needs a
  // font, hence the null pointers.
  EXPECT_TRUE(Matches({
      "............",
      "............BBBB",
      "RR..RR..RR..",
      "................",
      "............BBBB",
      "............",
  }));
}

TEST_F(DrawingPrimitivesTest, UnderlineSampleTextsNeedAFontAndSitInTheRectangle) {
  // Kind 0 is shown as text, so without a font the call reports false and leaves the surface
  // untouched.
  EXPECT_FALSE(DrawUnderlineSample(Canvas(), {0, 0, 24, 12}, 0, true, kRed, nullptr));
  EXPECT_EQ(InkBox(), TRect{});

  ASSERT_TRUE(Surface.Allocate(140, 20));
  platform::TFontDescription description;
  description.FaceName = u"Liberation Sans";
  description.Height = -11;
  const auto font = platform::TSystemFont::Create(description);
  ASSERT_TRUE(font);
  Canvas().SetTextColor(0);
  // Without smoothing there are no faint edge pixels to widen the ink box.
  Canvas().SetTextAntialias(platform::TTextAntialias::Off);
  const TRect item{10, 0, 130, 20};
  for (const bool centred : {false, true}) {
    SCOPED_TRACE(centred ? "centred" : "at the left");
    // Clears the previous pass, whose text would otherwise be counted in the ink box.
    Canvas().FillRect(Surface.Bounds(), kWhite);
    EXPECT_TRUE(DrawUnderlineSample(Canvas(), item, 0, centred, kRed, font.get()));
    const TRect ink = InkBox();
    ASSERT_FALSE(ink.IsEmpty());
    // The margins may differ by 3 pixels, because the ink of a text does not fill its line box
    // evenly.
    EXPECT_LE(std::abs((ink.Top - item.Top) - (item.Bottom - ink.Bottom)), 3);  // centred vertically
    if (centred) {
      EXPECT_LE(std::abs((ink.Left - item.Left) - (item.Right - ink.Right)), 3);
    } else {
      EXPECT_GE(ink.Left, item.Left);
      EXPECT_LE(ink.Left, item.Left + 2);
    }
  }
}

}  // namespace
}  // namespace qlx
