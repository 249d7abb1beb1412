#include "engine/layout/painting/CaretPainter.h"

#include "platform/Canvas.h"
#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

using platform::TSurface;

// A busy background, so that an XOR that is not undone exactly shows.
void FillPattern(TSurface& s) {
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x) s.Row(y)[x] = platform::TPixel((x * 37 + y * 91) * 2654435761u) & 0xFFFFFF;
}

bool SamePixels(const TSurface& a, const TSurface& b) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
  return true;
}

TEST(CaretPainterTest, XorTwiceLeavesTheSurfaceUnchanged) {
  TCaretOptions options;
  options.IndicatorOn = true;
  options.IndicatorSize = 2;
  options.StdColour = 0x0000FF;
  const TCaretFont font{14, 4, true, false};
  TSurface bitmap;
  const TCaretGeometry g = BuildCaret(options, font, CaretFlag::Draw, {}, &bitmap);
  ASSERT_TRUE(bitmap.IsAllocated());

  TSurface screen(60, 60);
  FillPattern(screen);
  TSurface before(60, 60);
  FillPattern(before);
  TCaretPainter caret;
  caret.SetShape(g, bitmap, screen);
  // Partly outside the surface, too: the clipped part must come back as well.
  for (const TPoint at : {TPoint{20, 20}, TPoint{-2, 50}}) {
    SCOPED_TRACE(at.X);
    caret.MoveTo(at.X, at.Y, screen);
    caret.Show(screen);
    EXPECT_TRUE(caret.OnScreen());
    EXPECT_FALSE(SamePixels(screen, before));
    caret.Blink(screen);
    EXPECT_FALSE(caret.OnScreen());
    EXPECT_TRUE(SamePixels(screen, before));
    caret.Blink(screen);
    caret.HideForPainting(screen);
    EXPECT_TRUE(SamePixels(screen, before));
    caret.ShowAfterPainting(screen);
    EXPECT_TRUE(caret.OnScreen());
    caret.Hide(screen);
    EXPECT_TRUE(SamePixels(screen, before));
  }
}

TEST(CaretPainterTest, PlainCaretIsAnInvertingBarOfTheFontHeight) {
  TCaretOptions options;
  TSurface bitmap;
  const TCaretGeometry g = BuildCaret(options, TCaretFont{12, 4, false, false}, CaretFlag::Draw, {96, 2}, &bitmap);
  EXPECT_EQ(g, (TCaretGeometry{2, 16, 0, 0}));
  for (int32_t y = 0; y < 16; ++y) {
    EXPECT_EQ(bitmap.PixelAt(0, y), 0xFFFFFFu);
    EXPECT_EQ(bitmap.PixelAt(1, y), 0xFFFFFFu);
  }
  // Small capitals: the height of the full-size font.
  EXPECT_EQ(BuildCaret(options, TCaretFont{12, 4, false, true}, 0, {}, nullptr).Height, 20);
  // A red caret is drawn in its complement, which shows red over white.
  options.StdColour = 0x0000FF;
  BuildCaret(options, TCaretFont{12, 4, false, false}, CaretFlag::Draw, {}, &bitmap);
  EXPECT_EQ(bitmap.PixelAt(0, 0), platform::ColorToPixel(0xFFFF00));
  EXPECT_EQ(bitmap.PixelAt(0, 0) ^ 0xFFFFFFu, platform::ColorToPixel(0x0000FF));
}

TEST(CaretPainterTest, ItalicCaretIsAStaircaseAndOvertypeTakesItsOwnShape) {
  TCaretOptions options;
  TSurface bitmap;
  // h = 16: slant 4, width 2 + 4 - 1, hot x ceil(4 / 4) + 1.
  const TCaretGeometry g = BuildCaret(options, TCaretFont{12, 4, true, false}, CaretFlag::Draw, {96, 2}, &bitmap);
  EXPECT_EQ(g, (TCaretGeometry{5, 16, 2, 0}));
  const std::map<char, platform::TPixel> legend{{'.', 0}, {'#', 0xFFFFFF}};
  EXPECT_TRUE(SurfaceMatches(bitmap, TPoint{0, 0},
                             {"...##", "...##", "...##", "...##", "..##.", "..##.", "..##.", "..##.", ".##..",
                              ".##..", ".##..", ".##..", "##...", "##...", "##...", "##..."},
                             legend));
  // Without the option the italic caret stands upright.
  options.ItalicCursor = false;
  EXPECT_EQ(BuildCaret(options, TCaretFont{12, 4, true, false}, 0, {}, nullptr), (TCaretGeometry{2, 16, 0, 0}));

  // Overtype: the overwrite cursor's thickness and colour, a block as wide as asked.
  options.OvrThickness = 7;
  options.OvrColour = 0x0000FF;
  const TCaretGeometry o =
      BuildCaret(options, TCaretFont{12, 4, false, false}, CaretFlag::Draw | CaretFlag::Overtype, {}, &bitmap);
  EXPECT_EQ(o, (TCaretGeometry{7, 16, 0, 0}));
  EXPECT_EQ(bitmap.PixelAt(6, 15), platform::ColorToPixel(0xFFFF00));
  // The standard cursor is unaffected by the overwrite settings.
  EXPECT_EQ(BuildCaret(options, TCaretFont{12, 4, false, false}, 0, {}, nullptr).Width, 2);
}

TEST(CaretPainterTest, IndicatorCentresOnTheBar) {
  TCaretOptions options;
  options.IndicatorOn = true;
  options.IndicatorSize = 1;  // e = 7, made 8 to match the parity of a bar of 2
  TSurface bitmap;
  const TCaretGeometry g = BuildCaret(options, TCaretFont{12, 4, false, false}, CaretFlag::Draw, {96, 2}, &bitmap);
  EXPECT_EQ(g, (TCaretGeometry{8, 16 + 2 * 7, 3, 7}));
  // The bar lies between the indicators, centred.
  EXPECT_EQ(bitmap.PixelAt(3, 15), 0xFFFFFFu);
  EXPECT_EQ(bitmap.PixelAt(4, 15), 0xFFFFFFu);
  EXPECT_EQ(bitmap.PixelAt(2, 15), 0u);
  // The indicators are drawn at both ends.
  EXPECT_NE(InkBox(bitmap, TRect{0, 0, 8, 8}, 0), TRect{});
  EXPECT_NE(InkBox(bitmap, TRect{0, g.Height - 8, 8, g.Height}, 0), TRect{});
}

}  // namespace
}  // namespace qlx::test
