#include "platform/Canvas.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include "tests/support/SurfaceCheck.h"
#include "tests/support/TestEnvironment.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace qlx::platform {
namespace {

const char* const kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr TColor kTextWhite = 0xFFFFFF;
constexpr TColor kTextBlue = 0xFF0000;

// Text tests draw Liberation Sans at 20 pixels per em; the cell ascent given by the
// measuring side puts the baseline 18 pixels below a top-aligned y.
class CanvasText : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kSans)) << "missing pinned font " << kSans;
    ASSERT_TRUE(Surface.Allocate(120, 80));
    Canvas().FillRect(Surface.Bounds(), kTextWhite);
    Font.FilePath = kSans;
    Font.EmHeight = 20;
    Font.CellAscent = 18;
    Canvas().SetFont(Font);
    Canvas().SetTextColor(kTextBlue);
    Canvas().SetTextAntialias(TTextAntialias::Off);
  }
  TCanvas& Canvas() { return Surface.Canvas(); }
  void Use(const TCanvasFont& font) { Canvas().SetFont(font); }

  TRect InkBox(const TRect& area) { return test::InkBox(Surface, area, kTextWhite); }
  TRect InkBox() { return InkBox(Surface.Bounds()); }
  // Every pixel of the surface after `text` alone is drawn at (at, at) with the advances.
  std::vector<TPixel> PixelsOfText(const TCanvasFont& font, StringView text, int32_t at,
                                   std::initializer_list<int32_t> advances) {
    Use(font);
    Canvas().FillRect(Surface.Bounds(), kTextWhite);
    const std::vector<int32_t> widths(advances);
    EXPECT_TRUE(Canvas().DrawText(at, at, text, widths));
    Surface.Flush();
    std::vector<TPixel> pixels;
    for (int32_t y = 0; y < Surface.Height(); ++y)
      for (int32_t x = 0; x < Surface.Width(); ++x) pixels.push_back(Surface.PixelAt(x, y));
    return pixels;
  }
  int InkCount() {
    Surface.Flush();
    int n = 0;
    for (int32_t y = 0; y < Surface.Height(); ++y) {
      for (int32_t x = 0; x < Surface.Width(); ++x) n += Surface.PixelAt(x, y) != 0xFFFFFF;
    }
    return n;
  }
  // Whether the columns [from, from + width) look exactly like the ones shift pixels on.
  bool SameColumns(int32_t from, int32_t width, int32_t shift) {
    Surface.Flush();
    for (int32_t y = 0; y < Surface.Height(); ++y) {
      for (int32_t x = from; x < from + width; ++x) {
        if (Surface.PixelAt(x, y) != Surface.PixelAt(x + shift, y)) return false;
      }
    }
    return true;
  }

  TSurface Surface;
  TCanvasFont Font;
};

TEST_F(CanvasText, InkSitsInTheCellAndFollowsTheAdvances) {
  const int32_t advances[] = {30, 45};
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"HH", advances));
  // Baseline at 10 + 18; the capital is about 0.69 em tall and starts a little right of
  // its origin.
  const TRect first = InkBox(TRect{0, 0, 40, 80});
  EXPECT_EQ(first.Bottom, 28);
  EXPECT_GE(first.Top, 13);
  EXPECT_LE(first.Top, 15);
  EXPECT_GE(first.Left, 11);
  EXPECT_LE(first.Left, 13);
  EXPECT_LE(first.Right, 24);
  // The second letter is the first one moved by the first advance, and nothing lies between.
  EXPECT_TRUE(SameColumns(0, 40, 30));
  EXPECT_TRUE(InkBox(TRect{first.Right, 0, first.Left + 30, 80}).IsEmpty());
  EXPECT_EQ(InkBox().Right, first.Right + 30);
  EXPECT_EQ(Surface.PixelAt(first.Left, 20), ColorToPixel(kTextBlue));
}

TEST_F(CanvasText, AntialiasingDecidesWhetherHalfTonesAppear) {
  auto tones = [this] {
    Surface.Flush();
    std::set<TPixel> seen;
    for (int32_t y = 0; y < Surface.Height(); ++y) {
      for (int32_t x = 0; x < Surface.Width(); ++x) seen.insert(Surface.PixelAt(x, y));
    }
    return seen;
  };
  const int32_t advances[] = {12, 12, 12};
  ASSERT_TRUE(Canvas().DrawText(5, 5, u"oaS", advances));
  EXPECT_EQ(tones(), (std::set<TPixel>{0xFFFFFF, ColorToPixel(kTextBlue)}));
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  Canvas().SetTextAntialias(TTextAntialias::On);
  ASSERT_TRUE(Canvas().DrawText(5, 5, u"oaS", advances));
  EXPECT_GT(tones().size(), 2u);
  // The toolkit's marks in the top byte are gone after a flush.
  Surface.Flush();
  for (int32_t y = 0; y < Surface.Height(); ++y) {
    for (int32_t x = 0; x < Surface.Width(); ++x) ASSERT_EQ(Surface.Row(y)[x] >> 24, 0u);
  }
}

TEST_F(CanvasText, BaselineAlignmentAndClipping) {
  const int32_t advances[] = {14, 14, 14};
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"HHH", advances));
  TSurface topAligned(Surface.Width(), Surface.Height());
  topAligned.Canvas().CopyFrom(Surface.Bounds(), Surface, TPoint{0, 0});
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  Canvas().SetTextAlign(TTextAlign::Baseline);
  ASSERT_TRUE(Canvas().DrawText(10, 28, u"HHH", advances));
  Surface.Flush();
  for (int32_t y = 0; y < Surface.Height(); ++y) {
    for (int32_t x = 0; x < Surface.Width(); ++x) ASSERT_EQ(Surface.PixelAt(x, y), topAligned.PixelAt(x, y));
  }
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  Canvas().SetClipRect(TRect{0, 0, 30, 22});
  ASSERT_TRUE(Canvas().DrawText(10, 28, u"HHH", advances));
  const TRect clipped = InkBox();
  EXPECT_LE(clipped.Right, 30);
  EXPECT_EQ(clipped.Bottom, 22);
}

TEST_F(CanvasText, EqualAdvancesSpaceLeadersEvenly) {
  ASSERT_TRUE(Canvas().DrawTextEqualAdvances(4, 10, u".....", 10));
  const TRect dots = InkBox();
  EXPECT_EQ(dots.Right - 40, InkBox(TRect{0, 0, 14, 80}).Right);
  for (int k = 1; k < 5; ++k) EXPECT_TRUE(SameColumns(4, 10, 10 * k)) << k;
}

TEST_F(CanvasText, SurrogatePairTakesOnePlaceAndBothAdvances) {
  const int32_t advances[] = {20, 9, 11, 20};
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"H\U0001F600H", advances));
  EXPECT_TRUE(SameColumns(10, 20, 40));
  EXPECT_FALSE(InkBox(TRect{30, 0, 50, 80}).IsEmpty());  // the font's missing-glyph box
}

TEST_F(CanvasText, FailuresAndFarOffRunsDrawNothing) {
  const int32_t advances[] = {10, 10};
  EXPECT_FALSE(Canvas().DrawText(10, 10, u"HHH", advances));  // too few advances
  TCanvasFont missing = Font;
  missing.FilePath = "/nonexistent/font.ttf";
  Use(missing);
  EXPECT_FALSE(Canvas().DrawText(10, 10, u"HH", advances));
  TCanvasFont badFace = Font;
  badFace.FaceIndex = 3;  // a single font has no fourth face
  Use(badFace);
  EXPECT_FALSE(Canvas().DrawText(10, 10, u"HH", advances));
  TCanvasFont huge = Font;
  huge.EmHeight = 1 << 20;
  Use(huge);
  EXPECT_FALSE(Canvas().DrawText(10, 10, u"HH", advances));
  // Runs far outside the surface are drawn (into nothing) without overflowing.
  Use(Font);
  const int32_t far[] = {INT32_MAX, INT32_MAX};
  EXPECT_TRUE(Canvas().DrawText(INT32_MAX - 5, 10, u"HH", far));
  EXPECT_TRUE(Canvas().DrawText(INT32_MIN, INT32_MIN, u"HH", far));
  EXPECT_EQ(InkCount(), 0);
}

// A collection file holding the pinned font twice: its second face must draw exactly like
// the single file, and a collection cut short must draw nothing.
TEST_F(CanvasText, FacesOfCollectionFiles) {
  std::ifstream in(kSans, std::ios::binary);
  const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(font.size(), 12u);
  auto be32 = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (24 - 8 * i));
  };
  auto get32 = [&font](size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | uint8_t(font[at + size_t(i)]);
    return v;
  };
  // Header: tag, version, two faces that share one table directory placed after it.
  const uint32_t start = 20;
  std::string collection = std::string("ttcf") + std::string(16, '\0') + font;
  be32(collection, 4, 0x00010000);
  be32(collection, 8, 2);
  be32(collection, 12, start);
  be32(collection, 16, start);
  const uint32_t tables = (uint8_t(font[4]) << 8) | uint8_t(font[5]);
  for (uint32_t t = 0; t < tables; ++t) {
    const size_t record = 12 + 16 * size_t(t);
    be32(collection, start + record + 8, get32(record + 8) + start);
  }
  const std::string folder = test::MakeScratchFolder();
  const std::string whole = folder + "/pair.ttc";
  const std::string cut = folder + "/cut.ttc";
  std::ofstream(whole, std::ios::binary) << collection;
  std::ofstream(cut, std::ios::binary) << collection.substr(0, collection.size() / 2);

  const int32_t advances[] = {14, 14};
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"Qg", advances));
  TSurface single(Surface.Width(), Surface.Height());
  single.Canvas().CopyFrom(Surface.Bounds(), Surface, TPoint{0, 0});
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  TCanvasFont second = Font;
  second.FilePath = whole;
  second.FaceIndex = 1;
  Use(second);
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"Qg", advances));
  Surface.Flush();
  for (int32_t y = 0; y < Surface.Height(); ++y) {
    for (int32_t x = 0; x < Surface.Width(); ++x) ASSERT_EQ(Surface.PixelAt(x, y), single.PixelAt(x, y));
  }
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  second.FilePath = cut;
  Use(second);
  EXPECT_FALSE(Canvas().DrawText(10, 10, u"Qg", advances));
  second.FilePath = whole;
  second.FaceIndex = 2;
  Use(second);
  EXPECT_FALSE(Canvas().DrawText(10, 10, u"Qg", advances));
  EXPECT_EQ(InkCount(), 0);
}

TEST_F(CanvasText, UnderlineAndStrikeOutSpanTheAdvances) {
  TCanvasFont font = Font;
  font.Underline = true;
  Use(font);
  const int32_t advances[] = {16, 16};
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"ii", advances));
  const TRect under = InkBox(TRect{0, 28, 120, 40});  // below the baseline
  EXPECT_EQ(under.Left, 10);
  EXPECT_EQ(under.Right, 42);
  EXPECT_LE(under.Bottom, 32);

  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  font.Underline = false;
  font.StrikeOut = true;
  Use(font);
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"ii", advances));
  // Between the two letters only the bar has ink, a little above half the x-height.
  const TRect bar = InkBox(TRect{10, 0, 11, 80});
  EXPECT_GE(bar.Top, 20);
  EXPECT_LE(bar.Bottom, 26);
  EXPECT_EQ(InkBox().Right, 42);
}

// Decorations are drawn by the toolkit painter, which keeps the last run's placement; a clip
// set after one run must still be taken in surface pixels for the next.
TEST_F(CanvasText, ANewClipAfterADecoratedRunStaysInSurfacePixels) {
  TCanvasFont font = Font;
  font.Underline = true;
  Use(font);
  const int32_t advances[] = {16, 16};
  ASSERT_TRUE(Canvas().DrawText(60, 40, u"ii", advances));
  Canvas().SetClipRect(TRect{0, 0, 60, 40});
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"ii", advances));
  const TRect under = InkBox(TRect{0, 28, 60, 40});
  EXPECT_EQ(under.Left, 10);
  EXPECT_EQ(under.Right, 42);
}

TEST_F(CanvasText, SyntheticStylesEscapementAndWidth) {
  const int32_t advances[] = {20, 20, 20};
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"lll", advances));
  const int regular = InkCount();
  const TRect upright = InkBox();

  TCanvasFont bold = Font;
  bold.Bold = true;
  Use(bold);
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"lll", advances));
  EXPECT_GT(InkCount(), regular);

  TCanvasFont italic = Font;
  italic.Italic = true;
  Use(italic);
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"l", advances));
  const TRect stem = InkBox();
  // The top of the stem leans right of its foot.
  EXPECT_GT(InkBox(TRect{0, stem.Top, 120, stem.Top + 1}).Left,
            InkBox(TRect{0, stem.Bottom - 1, 120, stem.Bottom}).Left + 1);

  TCanvasFont narrow = Font;
  narrow.WidthPercent = 50;
  Use(narrow);
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  const int32_t wide[] = {30, 30};
  ASSERT_TRUE(Canvas().DrawText(10, 10, u"HH", wide));
  const TRect squeezed = InkBox(TRect{0, 0, 40, 80});
  EXPECT_LE(squeezed.Width(), 7);  // the capital is about 11 pixels wide at full width
  EXPECT_TRUE(SameColumns(0, 40, 30));  // advances are not scaled

  TCanvasFont rising = Font;
  rising.Escapement = 900;
  Use(rising);
  Canvas().FillRect(Surface.Bounds(), kTextWhite);
  ASSERT_TRUE(Canvas().DrawText(30, 70, u"lll", advances));
  const TRect column = InkBox();
  EXPECT_GT(column.Height(), 40);
  EXPECT_NEAR(column.Width(), upright.Height(), 1);  // the letters' height now lies across
  EXPECT_LE(column.Bottom, 70);
  EXPECT_GE(column.Left, 30);  // the cell's top faces left, the baseline lies right of x
}

// Narrow letters at small sizes: a stem thinner than a pixel that misses every pixel centre
// must still leave ink, or "il" at 8 pixels per em paints nothing. Each letter gets a slot
// of its own, and every slot must have ink, in both faces at every small size.
TEST_F(CanvasText, SmallNarrowLettersKeepTheirStrokes) {
  const String letters = u"iltfIj!";
  constexpr int32_t kSlot = 10;
  const std::vector<int32_t> advances(letters.size(), kSlot);
  for (const char* face : {kSans, kSerif}) {
    for (int32_t em = 5; em <= 13; ++em) {
      SCOPED_TRACE(std::string(face) + " at " + std::to_string(em) + " pixels per em");
      Canvas().FillRect(Surface.Bounds(), kTextWhite);
      TCanvasFont font = Font;
      font.FilePath = face;
      font.EmHeight = em;
      font.CellAscent = em;
      Use(font);
      ASSERT_TRUE(Canvas().DrawText(10, 10, letters, advances));
      for (size_t k = 0; k < letters.size(); ++k) {
        const int32_t left = 10 + kSlot * int32_t(k);
        // The slot starts a pixel early for the hook of the "j".
        EXPECT_FALSE(InkBox(TRect{left - 1, 0, left + kSlot - 1, 80}).IsEmpty())
            << "no ink for '" << char(letters[k]) << "'";
      }
    }
  }
}

// Smoothed text is cached per quarter-pixel phase: a whole pixel further gives the same
// pixels one column on, a quarter pixel gives other pixels.
TEST_F(CanvasText, SmoothedGlyphsFollowTheirQuarterPixelPhase) {
  Canvas().SetTextAntialias(TTextAntialias::On);
  auto draw = [&](double x, TSurface& copy) {
    Canvas().FillRect(Surface.Bounds(), kTextWhite);
    const double starts[] = {0.0, 13.0, 26.0};
    ASSERT_TRUE(Canvas().DrawTextAtPositions(x, 10.0, u"Hol", starts));
    Surface.Flush();
    ASSERT_TRUE(copy.Allocate(Surface.Width(), Surface.Height()));
    copy.Canvas().CopyFrom(Surface.Bounds(), Surface, TPoint{0, 0});
  };
  TSurface at10, at11, atQuarter;
  draw(10.0, at10);
  draw(11.0, at11);
  draw(10.25, atQuarter);
  bool quarterDiffers = false;
  for (int32_t y = 0; y < Surface.Height(); ++y) {
    for (int32_t x = 0; x + 1 < Surface.Width(); ++x) {
      ASSERT_EQ(at10.PixelAt(x, y), at11.PixelAt(x + 1, y)) << x << "," << y;
      quarterDiffers = quarterDiffers || at10.PixelAt(x, y) != atQuarter.PixelAt(x, y);
    }
  }
  EXPECT_TRUE(quarterDiffers);
  // Half tones: smoothing is on.
  bool grey = false;
  for (int32_t y = 0; y < Surface.Height() && !grey; ++y)
    for (int32_t x = 0; x < Surface.Width() && !grey; ++x) {
      const TPixel p = at10.PixelAt(x, y);
      grey = p != 0xFFFFFF && p != ColorToPixel(kTextBlue);
    }
  EXPECT_TRUE(grey);
}

// A face standing in for a symbol font shows the symbol font's codes as their Unicode
// characters: 0xB7 and U+F0B7 draw the bullet U+2022, in both text paths.
TEST_F(CanvasText, SymbolStandInDrawsPrivateUseCodesAsTheirCharacters) {
  TCanvasFont font = Font;
  font.FilePath = kDejaVuSans;
  font.SymbolCodes = true;
  for (TTextAntialias mode : {TTextAntialias::Off, TTextAntialias::On}) {
    Canvas().SetTextAntialias(mode);
    auto inkOf = [&](const TCanvasFont& f, StringView text) { return PixelsOfText(f, text, 10, {20}); };
    const auto privateUse = inkOf(font, u"\uF0B7");
    const auto byteCode = inkOf(font, u"\u00B7");
    const auto bullet = inkOf(font, u"\u2022");
    EXPECT_EQ(privateUse, bullet);
    EXPECT_EQ(byteCode, bullet);
    EXPECT_FALSE(InkBox().IsEmpty());
    TCanvasFont plain = font;
    plain.SymbolCodes = false;
    EXPECT_NE(inkOf(plain, u"\uF0B7"), bullet);  // without the mapping: the missing-glyph box
  }
}

// A character the font lacks is drawn by the face fontconfig falls back to for it (the pinned
// Japanese face), at the same size and baseline, by every drawing path: cached masks,
// toolkit glyph runs (smoothed, rotated) and filled outlines (rotated without smoothing).
TEST_F(CanvasText, CharactersTheFontLacksAreDrawnByTheFallbackFace) {
  const char* const kJapanese = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
  ASSERT_TRUE(std::filesystem::exists(kJapanese)) << "missing pinned font " << kJapanese;
  TCanvasFont standIn = Font;
  standIn.FilePath = kJapanese;
  auto inkOf = [&](const TCanvasFont& f, StringView text) { return PixelsOfText(f, text, 30, {20, 20}); };
  for (TTextAntialias mode : {TTextAntialias::Off, TTextAntialias::On}) {
    for (int32_t escapement : {0, 900}) {
      SCOPED_TRACE(testing::Message() << "smoothed " << (mode == TTextAntialias::On) << " escapement " << escapement);
      Canvas().SetTextAntialias(mode);
      TCanvasFont western = Font;
      western.Escapement = standIn.Escapement = escapement;
      const auto expected = inkOf(standIn, u"\u65E5");
      EXPECT_FALSE(InkBox().IsEmpty());
      EXPECT_EQ(inkOf(western, u"\u65E5"), expected);
      // In a run, the Western letter stays the run font's own and the other follows it.
      const auto letter = inkOf(western, u"H");
      const auto second = inkOf(standIn, u" \u65E5");
      const auto mixed = inkOf(western, u"H\u65E5");
      size_t differing = 0;
      for (size_t i = 0; i < mixed.size(); ++i) differing += mixed[i] != letter[i] && mixed[i] != second[i];
      EXPECT_EQ(differing, 0u);
    }
  }
}

}  // namespace
}  // namespace qlx::platform
