/*
 * Checks two ways of cutting down a bitmap's colours: ReduceBitmapColorDepth rewrites the bitmap
 * it is given at the smallest depth that keeps its colours, and ReduceBitmapColors returns a
 * reduced copy whose palette size is set by a code. Picture and Colours build inputs with a known
 * number of distinct colours, so the expected depth and palette can be worked out beforehand.
 * Where the call works in place, the expected pixels are taken before it, because afterwards the
 * original is gone.
 */
#include "foundation/pictures/ColorReduction.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qlx {
namespace {

using platform::MakeRgb;
using platform::TBitmap;
using platform::TRgb;

// A 24-bit bitmap whose pixels cycle through `colours`.
TBitmap Picture(const std::vector<TRgb>& colours, int32_t width = 23, int32_t height = 7) {
  TBitmap b;
  b.Create(width, height, 24);
  // The running index wraps over the list, so a picture needs at least as many pixels as colours
  // to show them all; the default 23 x 7 gives 161. The list must not be empty, as its size is the
  // divisor.
  size_t i = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) b.SetPixel(x, y, colours[i++ % colours.size()]);
  return b;
}

std::vector<TRgb> Colours(size_t n) {
  std::vector<TRgb> colours;
  // 37 is odd, so the red values run through 256 different numbers before repeating. At i = 256
  // red is 0 again but green moves from 0 to 40, which keeps the colour new. Blue stays 7, so no
  // colour equals the zero used as palette padding.
  for (size_t i = 0; i < n; ++i) colours.push_back(MakeRgb(static_cast<uint32_t>(i * 37 % 256), static_cast<uint32_t>(i / 256 * 40), 7));
  return colours;
}

TEST(ReduceBitmapColorDepth, KeepsExactColoursInTheSmallestDepth) {
  struct TCase {
    size_t Colours;
    int Bits;
  } cases[] = {{1, 1}, {2, 1}, {3, 4}, {16, 4}, {17, 8}, {256, 8}, {257, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Colours);
    const std::vector<TRgb> colours = Colours(c.Colours);
    // 400 pixels leave room for all 257 colours of the largest case.
    TBitmap bitmap = Picture(colours, 40, 10);
    const std::vector<TRgb> before = bitmap.ToRgb32();
    ReduceBitmapColorDepth(bitmap);
    EXPECT_EQ(bitmap.BitsPerPixel(), c.Bits);
    EXPECT_EQ(bitmap.ToRgb32(), before) << "every pixel keeps its exact colour";
    if (bitmap.IsIndexed()) {
      std::vector<TRgb> sorted = colours;
      std::sort(sorted.begin(), sorted.end());
      // Three colours at 4 bits, for example, are followed by 13 zero entries.
      sorted.resize(size_t{1} << c.Bits, 0);
      EXPECT_EQ(bitmap.Palette(), sorted) << "colours ascending, then zero entries";
    }
  }
}

TEST(ReduceBitmapColorDepth, NoFourBitPadsWithLowValues) {
  const std::vector<TRgb> five = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF};
  TBitmap bitmap = Picture(five);
  PaletteNoFourBit = true;
  ReduceBitmapColorDepth(bitmap);
  // The flag is global, so it is reset before the first ASSERT, which would leave the test early
  // and carry the setting into later ones.
  PaletteNoFourBit = false;
  ASSERT_EQ(bitmap.BitsPerPixel(), 8);
  std::vector<TRgb> expected;
  // The values 0 to 11 and the five colours make 17 entries, one more than 4 bits can index.
  for (TRgb v = 0; v < 12; ++v) expected.push_back(v);
  for (TRgb c : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0xFFFF00u, 0xFFFFFFu}) expected.push_back(c);
  expected.resize(256, 0);
  EXPECT_EQ(bitmap.Palette(), expected);
}

TEST(ReduceBitmapColorDepth, TransparentColourBecomesWhite) {
  TBitmap bitmap = Picture({0xFF00FF, 0x102030});
  bitmap.Transparent = true;
  bitmap.TransparentColor = 0xFF00FF;
  ReduceBitmapColorDepth(bitmap);
  ASSERT_EQ(bitmap.BitsPerPixel(), 4);  // magenta, the other colour and white
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(bitmap.GetPixel(1, 0), 0x102030u);
}

TEST(ReduceBitmapColors, FewColoursGiveExactlyThosePlusBlack) {
  const std::vector<TRgb> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0xFFFFFF};
  for (int code : {2, 3, 7}) {
    SCOPED_TRACE(code);
    TBitmap source = Picture(colours);
    const TBitmap reduced = ReduceBitmapColors(source, code);
    ASSERT_EQ(reduced.BitsPerPixel(), 8);
    EXPECT_EQ(reduced.ToRgb32(), source.ToRgb32()) << "exact colours survive, dithering or not";
    // The order of the five entries is not part of the contract, so both sides are sorted before
    // comparing.
    std::vector<TRgb> palette(reduced.Palette().begin(), reduced.Palette().begin() + 5);
    std::sort(palette.begin(), palette.end());
    std::vector<TRgb> sorted = colours;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(palette, sorted);
    // The palette size is 2 << code: 8, 16 and 256 entries for codes 2, 3 and 7.
    for (size_t i = 5; i < (size_t{2} << code); ++i) EXPECT_EQ(reduced.Palette()[i], 0u);
  }
}

TEST(ReduceBitmapColors, ManyColoursStayWithinThePaletteSize) {
  TBitmap photo;
  ASSERT_TRUE(photo.Create(64, 64, 32));
  // Red and green encode x and y, so all 4096 pixels differ in colour, far more than the largest
  // palette holds.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) photo.SetPixel(x, y, MakeRgb(x * 4, y * 4, (x * y) & 255));
  int rows = 0;
  for (int code : {0, 3, 7}) {
    SCOPED_TRACE(code);
    // A fresh copy for each code, because the call converts its source from 32 to 24 bits.
    TBitmap source = photo;
    const TBitmap reduced = ReduceBitmapColors(source, code, [&](int done) { rows = done; });
    EXPECT_EQ(source.BitsPerPixel(), 24) << "the source is converted in place";
    EXPECT_EQ(rows, 64);
    std::vector<TRgb> used;
    CountBitmapColors(reduced, used);
    EXPECT_LE(used.size(), size_t{2} << code);
    if (code == 0) {
      for (TRgb c : used) EXPECT_TRUE(c == 0 || c == 0xFFFFFF);
    }
    // The reduced picture stays close on average.
    long long error = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) error += std::abs(int(platform::GreenOf(reduced.GetPixel(x, y))) - int(platform::GreenOf(source.GetPixel(x, y))));
    EXPECT_LT(error / (64 * 64), code == 0 ? 128 : code == 3 ? 40 : 16);
  }
}

}  // namespace
}  // namespace qlx
