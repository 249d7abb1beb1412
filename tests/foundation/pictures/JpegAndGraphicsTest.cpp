/*
 * Covers JPEG decoding and encoding, colour arithmetic, rotation, resampling, glyph cutting and
 * the small illustrations of picture layout. JPEG loses detail, so its results are compared within
 * a tolerance, while the other operations are mostly checked at exact pixels. Inputs are often
 * painted so that a pixel's colour tells its position, which makes a wrong offset visible. Two
 * colour orders meet here: bitmaps hold 0xRRGGBB, while the glyph background and the illustration
 * colours are passed as 0x00BBGGRR.
 */
#include "foundation/pictures/GraphicsUtilities.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/pictures/PictureLayoutIllustrations.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace qlx {
namespace {

using platform::MakeRgb;
using platform::TBitmap;
using platform::TRgb;

// Returns the largest difference in a single channel between the bitmap and packed RGB bytes. 999
// stands for a length mismatch; real differences end at 255, so it fails any tolerance.
int MaxDifference(const TBitmap& bitmap, const Bytes& rgb) {
  int worst = 0;
  size_t i = 0;
  for (TRgb c : bitmap.ToRgb32()) {
    if (i + 3 > rgb.size()) return 999;
    worst = std::max({worst, std::abs(platform::RedOf(c) - static_cast<uint8_t>(rgb[i])),
                      std::abs(platform::GreenOf(c) - static_cast<uint8_t>(rgb[i + 1])),
                      std::abs(platform::BlueOf(c) - static_cast<uint8_t>(rgb[i + 2]))});
    i += 3;
  }
  // Bytes left over mean the reference is larger than the bitmap, which counts as a mismatch too.
  return i == rgb.size() ? worst : 999;
}

TEST(Jpeg, DecodesLikeTheReference) {
  for (const char* name : {"baseline", "progressive", "grey", "cmyk"}) {
    SCOPED_TRACE(name);
    TBitmap bitmap;
    const TDecodeResult result = DecodeJpeg(test::ReadFixture(std::string("foundation/fixtures/jpeg/") + name + ".jpg"), bitmap);
    ASSERT_TRUE(result.Ok()) << result.Error;
    EXPECT_EQ(bitmap.Width(), 21);
    EXPECT_EQ(bitmap.Height(), 13);
    EXPECT_LE(MaxDifference(bitmap, test::ReadFixture(std::string("foundation/fixtures/jpeg/") + name + ".rgb")), 2);
  }
}

TEST(Jpeg, EncodesAndRefusesDamage) {
  TBitmap source;
  ASSERT_TRUE(source.Create(40, 24, 24));
  // A smooth gradient compresses with little loss, so the bound on the red error can stay low.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) source.SetPixel(x, y, MakeRgb(x * 6, y * 10, 128));
  const Bytes jpeg = EncodeJpeg(source, 95);
  // Needed further down, where 100 bytes are cut off: with a shorter file the unsigned subtraction
  // would wrap round.
  ASSERT_GT(jpeg.size(), 100u);
  TBitmap back;
  ASSERT_TRUE(DecodeJpeg(jpeg, back).Ok());
  int worst = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x)
      worst = std::max(worst, std::abs(platform::RedOf(back.GetPixel(x, y)) - platform::RedOf(source.GetPixel(x, y))));
  EXPECT_LE(worst, 12);

  EXPECT_EQ(DecodeJpeg("not a jpeg at all", back).Status, TDecodeStatus::Bad);
  // `back` held a decoded picture before this call, so a refused file must also clear the output.
  EXPECT_TRUE(back.IsEmpty());
  // The picture has 40 x 24 = 960 pixels against a cap of 100.
  EXPECT_EQ(DecodeJpeg(jpeg, back, 100).Status, TDecodeStatus::Bad) << "past the pixel cap";
  const TDecodeResult cut = DecodeJpeg(jpeg.substr(0, jpeg.size() - 100), back);
  EXPECT_EQ(cut.Status, TDecodeStatus::Incomplete) << cut.Error << " of " << jpeg.size();
  // A file cut short still yields a bitmap of full size.
  EXPECT_EQ(back.Width(), 40);
  // Prefixes from empty upwards in steps of 13 bytes; the status is ignored, since the point is
  // that decoding returns at all.
  for (size_t keep = 0; keep < jpeg.size(); keep += 13) {
    TBitmap partial;
    DecodeJpeg(jpeg.substr(0, keep), partial);
  }
}

TEST(GraphicsUtilities, ColourArithmetic) {
  EXPECT_EQ(SwapRedBlue(0x00123456), 0x00563412u);
  EXPECT_EQ(LightenColor(0x000000), 0xB2B2B2u);  // 255 * 7 / 10 = 178
  EXPECT_EQ(LightenColor(0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(ScalePercent(150, 33), 50);  // 49.5 rounds up
  // -49.5 goes to -50, so halves are rounded away from zero.
  EXPECT_EQ(ScalePercent(-150, 33), -50);
  TBitmap b;
  ASSERT_TRUE(b.Create(2, 1, 8));
  b.SetPalette({0x000000, 0x204060});
  b.SetIndex(1, 0, 1);
  LightenBitmap(b, 5);
  EXPECT_EQ(b.BitsPerPixel(), 24);
  EXPECT_EQ(b.GetPixel(0, 0), 0x7F7F7Fu);
  // The second argument counts tenths of the way to white. Red 0x20 is 32, and 32 + 223 * 5 / 10 =
  // 143 with the fraction dropped. The result no longer fits the old palette, hence the 24 bits
  // above.
  EXPECT_EQ(b.GetPixel(1, 0), MakeRgb(0x20 + (255 - 0x20) * 5 / 10, 0x40 + (255 - 0x40) * 5 / 10, 0x60 + (255 - 0x60) * 5 / 10));
}

TEST(GraphicsUtilities, RotateTurnsCounterClockwise) {
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    TBitmap b;
    ASSERT_TRUE(b.Create(3, 2, bits));
    std::vector<TRgb> palette;
    for (int i = 0; i < 6; ++i) palette.push_back(MakeRgb(i * 40, 0, 0));
    if (b.IsIndexed()) b.SetPalette(palette);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        // One bit can hold just two indices, so that depth gets a checkerboard; the others number
        // their six pixels 0 to 5, which makes a misplaced pixel show.
        const uint32_t v = static_cast<uint32_t>(bits == 1 ? (x + y) % 2 : y * 3 + x);
        if (b.IsIndexed())
          b.SetIndex(x, y, v);
        else
          b.SetPixel(x, y, palette[v]);
      }
    // The rotation works in place, so the original is kept for comparison.
    const TBitmap before = b;
    RotateBitmap90(b);
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 3);
    EXPECT_EQ(b.GetPixel(0, 2), before.GetPixel(0, 0)) << "bottom-left is the old top-left";
    // Column c becomes row 2 - c and row r becomes column r: the old top-right pixel (2, 0) ends
    // up at (0, 0).
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(b.GetPixel(r, 2 - c), before.GetPixel(c, r));
  }
}

TEST(GraphicsUtilities, SharedGlyphsAreCutAndScaled) {
  // A strip of 40 glyph cells whose pixels name their x; olive marks transparency.
  TBitmap strip;
  ASSERT_TRUE(strip.Create(21 * 40, 16, 24));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < strip.Width(); ++x) strip.SetPixel(x, y, y == 0 ? 0x808000 : MakeRgb(x & 255, x >> 8, 9));
  const TBitmap g22 = GetSharedGlyph(strip, 22, 0x00FF0000);  // blue background as 0x00BBGGRR
  ASSERT_EQ(g22.Width(), 16);
  // Glyph 22 starts at 22 * 16 = 352, so cells are 16 pixels apart. Row 1 is read because row 0 is
  // all olive.
  EXPECT_EQ(g22.GetPixel(0, 1), MakeRgb(352, 352 >> 8, 9));
  EXPECT_EQ(g22.GetPixel(15, 1), MakeRgb(367, 367 >> 8, 9));
  EXPECT_EQ(g22.GetPixel(3, 0), 0x0000FFu) << "olive becomes the background";
  const TBitmap g23 = GetSharedGlyph(strip, 23, 0);
  // Glyph 23 also starts on the 16-pixel grid, at 368, but is 21 wide and so ends at 388.
  ASSERT_EQ(g23.Width(), 21);
  EXPECT_EQ(g23.GetPixel(0, 1), MakeRgb(368, 368 >> 8, 9));
  EXPECT_EQ(g23.GetPixel(20, 1), MakeRgb(388, 388 >> 8, 9));
  const TBitmap big = GetSharedGlyph(strip, 3, 0, 144);
  EXPECT_EQ(big.Width(), 24);
  EXPECT_EQ(big.Height(), 24);
  // At 144 the glyphs grow by one half: 16 becomes 24, and 21 becomes 31.5, which is cut to 31.
  EXPECT_EQ(GetSharedGlyph(strip, 23, 0, 144).Width(), 31);
  // 500 * 16 = 8000 lies beyond the 840 pixels of the strip, and the answer is an empty bitmap.
  EXPECT_TRUE(GetSharedGlyph(strip, 500, 0).IsEmpty());
}

TEST(GraphicsUtilities, EmbeddedCatLoads) {
  TBitmap cat;
  ASSERT_TRUE(LoadPNGResource("CAT", cat));
  EXPECT_EQ(cat.Width(), 120);
  EXPECT_EQ(cat.Height(), 160);
  EXPECT_EQ(cat.GetPixel(60, 100), 0u) << "the body is black";
  EXPECT_EQ(cat.GetPixel(0, 159), 0xFFFFFFu) << "on white";
  EXPECT_FALSE(LoadPNGResource("NO SUCH PICTURE", cat));
  // Fills the two global arrays of illustrations checked below; they stay filled until
  // FreePictureLayoutImages empties the slots.
  ASSERT_TRUE(EnsurePictureLayoutImages({}));
  for (const auto& slot : WrapIllustrations) {
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->Width(), WrapIllustrationSize);
  }
  for (const auto& slot : PositionIllustrations) {
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->Height(), PositionIllustrationHeight);
  }
  FreePictureLayoutImages();
  EXPECT_FALSE(WrapIllustrations[0]);
}

TEST(GraphicsUtilities, IllustrationsShowThePictureWhereTheChoiceSays) {
  TBitmap cat;
  ASSERT_TRUE(cat.Create(120, 160, 24));
  // A black body with a white strip at the left and bottom, so body and background can be told
  // apart in the results.
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 120; ++x) cat.SetPixel(x, y, (y < 150 && x > 5) ? 0 : 0xFFFFFF);
  TIllustrationColours colours;
  colours.Page = 0xFFFFFF;
  colours.Text = 0x0000FF;  // red as 0x00BBGGRR
  colours.Bars = 0x00FF00;
  colours.Frame = 0xFF0000;
  // Wrapping choice 0 puts the picture at the left, others in the middle.
  const TBitmap left = BuildWrapIllustration(0, cat, colours);
  const TBitmap middle = BuildWrapIllustration(1, cat, colours);
  ASSERT_EQ(left.Width(), WrapIllustrationSize);
  // The black body is drawn in the text colour, which reads as 0xFF0000 in bitmap order.
  EXPECT_EQ(left.GetPixel(6, 18), 0xFF0000u);
  EXPECT_EQ(middle.GetPixel(18, 18), 0xFF0000u);
  EXPECT_NE(middle.GetPixel(6, 18), 0xFF0000u);
  // Behind the text the bars cover the picture; in front of it the picture covers the bars.
  const TBitmap behind = BuildWrapIllustration(5, cat, colours), front = BuildWrapIllustration(6, cat, colours);
  // Both counters count the same thing, rows of the column where green is strong. The body has no
  // green, but the white page has, so the two counts are compared with each other and not with
  // fixed numbers.
  int barsOverPicture = 0, pictureOverBars = 0;
  for (int y = 0; y < 36; ++y) {
    barsOverPicture += platform::GreenOf(behind.GetPixel(18, y)) > 128;
    pictureOverBars += platform::GreenOf(front.GetPixel(18, y)) > 128;
  }
  EXPECT_GT(barsOverPicture, pictureOverBars);
  for (int p : {0, 4, 8}) {
    SCOPED_TRACE(p);
    const TBitmap position = BuildPositionIllustration(p, cat, colours);
    ASSERT_EQ(position.Width(), PositionIllustrationWidth);
    ASSERT_EQ(position.Height(), PositionIllustrationHeight);
    EXPECT_EQ(position.GetPixel(0, 0), 0x0000FFu) << "framed";
    // The picture's centre, mapped from the 600 x 800 canvas.
    const int cx = p == 0 ? 80 + 60 : p == 4 ? 300 : 520 - 60;
    const int cy = p == 0 ? 75 + 80 : p == 4 ? 400 : 725 - 80;
    // For choice 0 the centre (140, 155) maps to (9, 10) after integer division; for choice 8 the
    // centre (460, 645) maps to (30, 45).
    EXPECT_EQ(position.GetPixel(cx * 40 / 600, cy * 56 / 800), 0xFF0000u);
  }
}

TEST(GraphicsUtilities, ResampleAveragesAndInterpolates) {
  TBitmap checker;
  ASSERT_TRUE(checker.Create(4, 4, 24));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) checker.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0);
  const TBitmap small = ResampleBitmap(checker, 2, 2);
  // Two black and two white pixels average 127.5, which is rounded up to 0x80.
  EXPECT_EQ(small.GetPixel(0, 0), 0x808080u);
  const TBitmap large = ResampleBitmap(checker, 8, 8);
  EXPECT_EQ(large.Width(), 8);
  // The source corner is black, and enlarging must not mix its white neighbours into the outermost
  // pixel.
  EXPECT_EQ(large.GetPixel(0, 0), 0u) << "corners keep their colour";
}

}  // namespace
}  // namespace qlx
