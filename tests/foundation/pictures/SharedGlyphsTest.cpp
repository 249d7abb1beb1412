#include "foundation/pictures/SharedGlyphs.h"

#include "foundation/pictures/GraphicsUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qlx {
namespace {

using platform::MakeRgb;
using platform::TBitmap;
using platform::TRgb;

// Two backgrounds no glyph uses: pixels that keep their colour over both are the picture,
// the others are the transparent olive of the strip.
constexpr TColor kMagenta = 0x00FF00FF;  // 0x00BBGGRR
constexpr TColor kCyan = 0x00FFFF00;

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

TEST(SharedGlyphs, StripHoldsEveryCellAtItsSize) {
  const TBitmap& strip = SharedGlyphStrip();
  ASSERT_FALSE(strip.IsEmpty()) << "the SHAREDGLYPHS resource is embedded and decodes";
  EXPECT_EQ(strip.Height(), 16);
  // The last cell ends the strip: 23 narrow cells, then the wide ones.
  EXPECT_EQ(strip.Width(), 21 * (sgSharedGlyphCount - 1) - 115 + 21);
  EXPECT_TRUE(GetSharedGlyph(sgSharedGlyphCount, kMagenta).IsEmpty());
}

TEST(SharedGlyphs, EveryCellShowsAPictureOnATransparentGround) {
  for (int n = 0; n < sgSharedGlyphCount; ++n) {
    SCOPED_TRACE("glyph " + std::to_string(n));
    const TBitmap over1 = GetSharedGlyph(n, kMagenta);
    const TBitmap over2 = GetSharedGlyph(n, kCyan);
    ASSERT_EQ(over1.Width(), n < 23 ? 16 : 21);
    ASSERT_EQ(over1.Height(), 16);
    // Rich labels draw a glyph transparently in the colour of its top-left pixel.
    EXPECT_EQ(over1.GetPixel(0, 0), SwapRedBlue(kMagenta));
    int opaque = 0, transparent = 0;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < over1.Width(); ++x) {
        const TRgb a = over1.GetPixel(x, y);
        if (a == over2.GetPixel(x, y)) {
          ++opaque;
          EXPECT_NE(a, SwapRedBlue(kMagenta)) << "a glyph colour equal to the test background";
        } else {
          ++transparent;
        }
      }
    EXPECT_GE(opaque, 20) << "too little picture to read";
    EXPECT_GE(transparent, 40) << "the background must show around the picture";
  }
}

TEST(SharedGlyphs, GlyphsOfDifferentMeaningDiffer) {
  for (int a = 0; a < sgSharedGlyphCount; ++a)
    for (int b = a + 1; b < sgSharedGlyphCount; ++b) {
      // Both mark a language that has a spelling checker, once in lists, once in labels.
      if (a == sgSpellcheckerInList && b == sgSpellcheckerInLabel) continue;
      SCOPED_TRACE("glyphs " + std::to_string(a) + " and " + std::to_string(b));
      EXPECT_FALSE(SamePixels(GetSharedGlyph(a, kMagenta), GetSharedGlyph(b, kMagenta)));
    }
}

TEST(SharedGlyphs, SpellingStatesNameTheirCells) {
  const struct {
    int State, Frame, Glyph;
  } cases[] = {{0, 3, 23}, {1, 0, 24}, {2, 0, 25}, {3, 0, 26}, {4, 0, 27}, {5, 0, 28},
               {5, 5, 33}, {5, 6, 28}, {5, 13, 29}, {9, 0, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.State) + " frame " + std::to_string(c.Frame));
    EXPECT_EQ(SpellingStateGlyph(c.State, c.Frame), c.Glyph);
  }
}

TEST(SharedGlyphs, GlyphsScaleWithTheScreen) {
  const TBitmap narrow = GetSharedGlyph(sgFolderClosed, kMagenta, 144);
  EXPECT_EQ(narrow.Width(), 24);
  EXPECT_EQ(narrow.Height(), 24);
  EXPECT_EQ(GetSharedGlyph(SpellingStateGlyph(5, 2), kMagenta, 144).Width(), 31);
}

// Cell k of the navigation buttons, as rows of '#' (black) and '.' (white).
std::vector<std::string> NavigationCell(const TBitmap& buttons, int k) {
  const int32_t width = buttons.Width() / 6;
  std::vector<std::string> rows;
  for (int32_t y = 0; y < buttons.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) row += buttons.GetPixel(k * width + x, y) == 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// Widths of the first and the last row that hold black pixels.
std::pair<size_t, size_t> EndRowWidths(const std::vector<std::string>& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows)
    if (const size_t n = std::count(row.begin(), row.end(), '#')) widths.push_back(n);
  if (widths.empty()) return {0, 0};
  return {widths.front(), widths.back()};
}

TEST(NavigationButtons, SixBlackOnWhiteButtonsInOrder) {
  TBitmap buttons;
  ASSERT_TRUE(LoadBMPResource("NAVBTNS", buttons)) << "the NAVBTNS resource is embedded and decodes";
  ASSERT_GT(buttons.Height(), 0);
  ASSERT_GT(buttons.Width(), 0);
  ASSERT_EQ(buttons.Width() % 6, 0) << "six glyphs of equal width";
  // The browser recolours exactly the white pixels to its track colour: anything else would
  // show as text colour.
  for (int32_t y = 0; y < buttons.Height(); ++y)
    for (int32_t x = 0; x < buttons.Width(); ++x) {
      const TRgb c = buttons.GetPixel(x, y);
      ASSERT_TRUE(c == 0 || c == 0xFFFFFF) << "pixel " << x << "," << y;
    }
  std::vector<std::vector<std::string>> cells;
  for (int k = 0; k < 6; ++k) cells.push_back(NavigationCell(buttons, k));
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE("button " + std::to_string(k));
    EXPECT_NE(EndRowWidths(cells[k]).first, 0u) << "an empty button";
    // Top, page up and line up are bottom, page down and line down turned upside down.
    EXPECT_EQ(cells[k], std::vector<std::string>(cells[5 - k].rbegin(), cells[5 - k].rend()));
    for (int j = k + 1; j < 6; ++j) EXPECT_NE(cells[k], cells[j]);
  }
  // Page up and line up point up (narrow tip above the base); top starts with its bar.
  for (int k : {1, 2}) EXPECT_LT(EndRowWidths(cells[k]).first, EndRowWidths(cells[k]).second) << k;
  EXPECT_GT(EndRowWidths(cells[0]).first, 1u);
  EXPECT_FALSE(LoadBMPResource("NO SUCH PICTURE", buttons));
}

}  // namespace
}  // namespace qlx
