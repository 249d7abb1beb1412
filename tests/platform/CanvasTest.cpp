#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "tests/support/SurfaceCheck.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>

namespace qlx::platform {
namespace {

using test::SurfaceMatches;

// Colours as documents store them (0x00BBGGRR) and the pixels they become.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kWhite = 0xFFFFFF;
const std::map<char, TPixel> kLegend = {
    {'.', 0xFFFFFF}, {'r', 0xFF0000}, {'b', 0x0000FF}, {'g', 0x00FF00}, {'k', 0x000000}, {'c', 0x00FFFF}};

// A white surface of the given size.
struct TPaper {
  TSurface Surface;
  TCanvas& Canvas;
  TPaper(int32_t w, int32_t h) : Surface(w, h), Canvas(Surface.Canvas()) {
    Canvas.FillRect(Surface.Bounds(), kWhite);
  }
};

TEST(Canvas, ColoursBecomePixelsWithRedHigh) {
  EXPECT_EQ(ColorToPixel(0x00112233), 0x00332211u);
  EXPECT_EQ(PixelToColor(0xFF332211), 0x00112233u);
}

TEST(Canvas, FillsAndFramesAreExact) {
  TPaper p(12, 7);
  p.Canvas.FillRect(TRect{1, 1, 5, 4}, kRed);
  p.Canvas.FrameRect(TRect{6, 1, 11, 6}, kBlue);
  p.Canvas.FillRect(TRect{3, 5, 3, 7}, kGreen);  // empty: nothing
  p.Canvas.FrameRect(TRect{0, 6, 0, 7}, kGreen);  // empty: nothing
  p.Canvas.SetPixel(TPoint{0, 6}, kGreen);
  p.Canvas.SetPixel(TPoint{-1, 0}, kGreen);  // outside: ignored
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0},
                             {"............",
                              ".rrrr.bbbbb.",
                              ".rrrr.b...b.",
                              ".rrrr.b...b.",
                              "......b...b.",
                              "......bbbbb.",
                              "g..........."},
                             kLegend));
}

TEST(Canvas, ClipRectsRegionsAndTheirRestore) {
  TPaper p(10, 6);
  p.Canvas.SetClipRect(TRect{1, 1, 9, 5});
  p.Canvas.SaveClip();
  p.Canvas.ExcludeClipRect(TRect{3, 2, 6, 4});
  p.Canvas.FillRect(TRect{0, 0, 10, 6}, kRed);
  ASSERT_TRUE(p.Canvas.RestoreClip());
  p.Canvas.FillRect(TRect{4, 0, 5, 6}, kBlue);  // clipped to rows 1-4, the hole is open again
  EXPECT_FALSE(p.Canvas.RestoreClip());          // nothing more saved
  p.Canvas.SetClipRegion(TRegion::FromRects(std::vector<TRect>{{0, 0, 2, 1}, {8, 5, 12, 9}}));
  p.Canvas.FillRect(TRect{0, 0, 10, 6}, kGreen);
  p.Canvas.ResetClip();
  p.Canvas.SetPixel(TPoint{9, 0}, kGreen);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0},
                             {"gg.......g",
                              ".rrrbrrrr.",
                              ".rr.b.rrr.",
                              ".rr.b.rrr.",
                              ".rrrbrrrr.",
                              "........gg"},
                             kLegend));
}

TEST(Canvas, SolidAndDottedLinesLeaveOutTheEndPoint) {
  TPaper p(11, 7);
  p.Canvas.DrawLine({0, 0}, {10, 0}, kRed, TPenStyle::Dotted);
  p.Canvas.DrawLine({0, 1}, {4, 5}, kBlue);
  // The dots run on across the corner of a polyline.
  const std::vector<TPoint> corner = {{6, 2}, {9, 2}, {9, 7}};
  p.Canvas.Polyline(corner, kGreen, TPenStyle::Dotted);
  // A dotted line that starts left of the clip keeps its dots in place.
  p.Canvas.SetClipRect(TRect{3, 6, 11, 7});
  p.Canvas.DrawLine({0, 6}, {8, 6}, kRed, TPenStyle::Dotted);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0},
                             {"r.r.r.r.r..",
                              "b..........",
                              ".b....g.g..",
                              "..b......g.",
                              "...b.......",
                              ".........g.",
                              "....r.r...."},
                             kLegend));
}

TEST(Canvas, SlopesAndFarOffLines) {
  TPaper p(11, 5);
  // A shallow slope steps where the true line passes a pixel half; halves round towards the
  // line's start.
  p.Canvas.DrawLine({0, 0}, {10, 3}, kRed);
  // The same slope walked from the other end rounds its halves towards its own start.
  p.Canvas.DrawLine({10, 4}, {0, 1}, kBlue);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0},
                             {"rr.........",
                              ".brrrr.....",
                              "..bbb.rrr..",
                              ".....bbbbr.",
                              ".........bb"},
                             kLegend));
  // Lines from far outside draw only their visible part, with their dots where they belong.
  TPaper far(6, 6);
  far.Canvas.DrawLine({-2000000000, -2000000000}, {2000000000, 2000000000}, kRed);
  // The dots fall where x - (-2000000000) is even.
  far.Canvas.DrawLine({-2000000000, 5}, {2000000000, 5}, kBlue, TPenStyle::Dotted);
  EXPECT_TRUE(SurfaceMatches(far.Surface, {0, 0},
                             {"r.....",
                              ".r....",
                              "..r...",
                              "...r..",
                              "....r.",
                              "b.b.br"},
                             kLegend));
}

TEST(Canvas, PolygonsFillByTheirRule) {
  TPaper p(14, 6);
  const std::vector<TPoint> triangle = {{0, 0}, {4, 0}, {0, 4}};
  p.Canvas.FillPolygon(triangle, kRed, TFillMode::Alternate);
  const std::vector<TPoint> nested = {{6, 0}, {12, 0}, {12, 6}, {6, 6}, {6, 0},
                                      {8, 2}, {10, 2}, {10, 4}, {8, 4}, {8, 2}};
  p.Canvas.FillPolygon(nested, kBlue, TFillMode::Alternate);
  p.Canvas.SetClipRect(TRect{0, 0, 13, 6});
  p.Canvas.FillPolygon(std::vector<TPoint>{{11, 3}, {20, 3}, {20, 5}, {11, 5}}, kGreen, TFillMode::Winding);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0},
                             {"rrr...bbbbbb..",
                              "rr....bbbbbb..",
                              "r.....bb..bb..",
                              "......bb..bgg.",
                              "......bbbbbgg.",
                              "......bbbbbb.."},
                             kLegend));
}

TEST(Canvas, XorInvertsAndRestores) {
  TPaper p(6, 3);
  p.Canvas.FillRect(TRect{0, 0, 3, 3}, kRed);
  p.Canvas.InvertRect(TRect{2, 0, 4, 2});
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0}, {"rrck..", "rrck..", "rrr..."}, kLegend));
  p.Canvas.InvertRect(TRect{2, 0, 4, 2});
  p.Canvas.XorRect(TRect{5, 0, 6, 3}, kRed);  // white XOR red leaves cyan
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0}, {"rrr..c", "rrr..c", "rrr..c"}, kLegend));
}

TEST(Canvas, CopyBlitsClipAndMayOverlap) {
  TPaper src(4, 3);
  src.Canvas.FillRect(TRect{0, 0, 2, 3}, kRed);
  src.Canvas.FillRect(TRect{2, 1, 4, 2}, kBlue);
  TPaper p(8, 5);
  p.Canvas.SetClipRect(TRect{0, 0, 7, 5});
  // The source has no pixels left of 0 or right of 3: those stay untouched.
  p.Canvas.CopyFrom(TRect{1, 1, 8, 4}, src.Surface, TPoint{-1, 0});
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0},
                             {"........",
                              "..rr....",
                              "..rrbb..",
                              "..rr....",
                              "........"},
                             kLegend));
  // Scrolling down by one within one surface reads the rows before overwriting them.
  p.Canvas.ResetClip();
  p.Canvas.CopyFrom(TRect{0, 1, 8, 5}, p.Surface, TPoint{0, 0});
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0},
                             {"........",
                              "........",
                              "..rr....",
                              "..rrbb..",
                              "..rr...."},
                             kLegend));
  // XOR with the same source twice gives the pixels back.
  p.Canvas.CopyFrom(TRect{2, 2, 6, 5}, src.Surface, TPoint{0, 0}, TRasterOp::Xor);
  p.Canvas.CopyFrom(TRect{2, 2, 6, 5}, src.Surface, TPoint{0, 0}, TRasterOp::Xor);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {2, 2}, {"rr..", "rrbb", "rr.."}, kLegend));
}

// Every pixel distinct, with the top byte set as stray alpha would leave it: a copy within
// one surface must read each source pixel before anything overwrites it, whichever way it
// moves, and drop that byte as any copy does.
TEST(Canvas, CopiesWithinOneSurfaceReadEverySourcePixelFirst) {
  constexpr int32_t kW = 9, kH = 7;
  struct TCase {
    TRect Dest;
    TPoint From;
    bool Clipped;  // a clip that leaves part of the destination out
  } cases[] = {
      {{0, 0, kW, kH - 2}, {0, 2}, false},   // scrolled up two rows
      {{0, 3, kW, kH}, {0, 0}, false},       // down three
      {{2, 0, kW, kH}, {0, 0}, false},       // right, within the rows
      {{0, 0, kW - 3, kH}, {3, 0}, false},   // left
      {{1, 1, kW, kH}, {0, 0}, false},       // down and right
      {{0, 0, kW - 2, kH - 1}, {2, 1}, false},  // up and left
      {{0, 2, kW, kH}, {0, 0}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dest " << c.Dest.Left << "," << c.Dest.Top << " from " << c.From.X << "," << c.From.Y);
    TSurface surface(kW, kH);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) surface.Row(y)[x] = 0xAB000000u | uint32_t(y * 256 + x + 1);
    std::vector<TPixel> before(surface.Row(0), surface.Row(0) + kW * kH);
    TCanvas& canvas = surface.Canvas();
    const TRect clip = c.Clipped ? TRect{0, 0, kW, kH - 1} : surface.Bounds();
    canvas.SetClipRect(clip);
    canvas.CopyFrom(c.Dest, surface, c.From);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const bool written = x >= c.Dest.Left && x < c.Dest.Right && y >= c.Dest.Top && y < c.Dest.Bottom &&
                             y < clip.Bottom;
        const int32_t sx = x - c.Dest.Left + c.From.X, sy = y - c.Dest.Top + c.From.Y;
        const TPixel expected = written ? before[size_t(sy * kW + sx)] & 0x00FFFFFFu : before[size_t(y * kW + x)];
        ASSERT_EQ(surface.Row(y)[x], expected) << "at " << x << "," << y;
      }
  }
}

TEST(Canvas, FarOffBlitRectanglesDoNotOverflow) {
  TPaper src(2, 2);
  src.Canvas.FillRect(src.Surface.Bounds(), kRed);
  TPaper p(4, 4);
  p.Canvas.CopyFrom(TRect{INT32_MAX - 2, 0, INT32_MAX, 4}, src.Surface, TPoint{-10, 0});
  p.Canvas.CopyFrom(TRect{0, 0, 4, 4}, src.Surface, TPoint{INT32_MAX - 1, INT32_MIN});
  p.Canvas.StretchFrom(TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, src.Surface, TRect{0, 0, 2, 2},
                       TStretchMode::Smooth);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0}, {"....", "....", "....", "...."}, kLegend));
  // A plain stretch of a huge target computes only what shows: the top-left source pixel.
  p.Canvas.StretchFrom(TRect{0, 0, INT32_MAX, INT32_MAX}, src.Surface, TRect{0, 0, 2, 2},
                       TStretchMode::Plain);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0}, {"rrrr", "rrrr", "rrrr", "rrrr"}, kLegend));
}

TEST(Canvas, PlainStretchRepeatsAndDropsPixels) {
  TPaper src(4, 2);
  src.Canvas.FillRect(TRect{1, 0, 2, 2}, kRed);
  src.Canvas.FillRect(TRect{3, 0, 4, 1}, kBlue);
  TPaper p(8, 6);
  p.Canvas.StretchFrom(TRect{0, 0, 8, 4}, src.Surface, TRect{0, 0, 4, 2}, TStretchMode::Plain);
  // Halving takes the pixels under the target centres: columns 1 and 3 of row 1.
  p.Canvas.StretchFrom(TRect{0, 4, 2, 5}, src.Surface, TRect{0, 0, 4, 2}, TStretchMode::Plain);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0},
                             {"..rr..bb",
                              "..rr..bb",
                              "..rr....",
                              "..rr....",
                              "r.......",
                              "........"},
                             kLegend));
}

TEST(Canvas, SmoothStretchAveragesAreas) {
  TSurface src(2, 2);
  src.Canvas().FillRect(TRect{0, 0, 1, 2}, 0x000000);
  src.Canvas().FillRect(TRect{1, 0, 2, 2}, kWhite);
  TPaper p(3, 3);
  p.Canvas.StretchFrom(TRect{1, 1, 2, 2}, src, TRect{0, 0, 2, 2}, TStretchMode::Smooth);
  p.Surface.Flush();
  const TPixel grey = p.Surface.Row(1)[1];
  for (int shift : {0, 8, 16}) {
    const int channel = int((grey >> shift) & 0xFF);
    EXPECT_GE(channel, 120);
    EXPECT_LE(channel, 135);
  }
  EXPECT_EQ(grey >> 24, 0u);
  EXPECT_EQ(p.Surface.PixelAt(0, 0), 0xFFFFFFu);  // nothing outside the target rectangle
  // A uniform source keeps its colour exactly.
  TPaper flat(5, 5);
  flat.Canvas.FillRect(flat.Surface.Bounds(), kBlue);
  p.Canvas.StretchFrom(TRect{0, 0, 3, 3}, flat.Surface, TRect{0, 0, 5, 5}, TStretchMode::Smooth);
  EXPECT_TRUE(SurfaceMatches(p.Surface, {0, 0}, {"bbb", "bbb", "bbb"}, kLegend));
}

TEST(Canvas, PaintedSurfaceSurvivesPng) {
  TPaper p(16, 9);
  p.Canvas.FillRect(TRect{2, 2, 9, 7}, kRed);
  p.Canvas.FrameRect(TRect{0, 0, 16, 9}, kBlue);
  p.Canvas.DrawLine({3, 8}, {15, 1}, kGreen, TPenStyle::Dotted);
  p.Canvas.FillPolygon(std::vector<TPoint>{{10, 2}, {14, 6}, {10, 6}}, 0x123456, TFillMode::Winding);
  p.Canvas.InvertRect(TRect{5, 4, 12, 6});
  const std::string folder = test::MakeScratchFolder();
  ASSERT_FALSE(folder.empty());
  const std::string path = folder + "/painted.png";
  ASSERT_TRUE(SaveSurfaceAsPng(p.Surface, path));
  TSurface loaded;
  ASSERT_TRUE(LoadSurfaceFromPng(loaded, path));
  ASSERT_EQ(loaded.Width(), 16);
  ASSERT_EQ(loaded.Height(), 9);
  p.Surface.Flush();
  for (int32_t y = 0; y < 9; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
      EXPECT_EQ(loaded.Row(y)[x], p.Surface.Row(y)[x]);
    }
  }
  EXPECT_EQ(p.Surface.PixelAt(11, 5), 0xFFFFFFu ^ ColorToPixel(0x123456));
  EXPECT_FALSE(LoadSurfaceFromPng(loaded, folder + "/missing.png"));
  EXPECT_EQ(loaded.Width(), 16);  // a failed load leaves the surface as it was
}

TEST(Canvas, SurfaceAllocationLimitsAndReset) {
  TSurface s;
  EXPECT_FALSE(s.IsAllocated());
  s.Canvas().FillRect(TRect{0, 0, 5, 5}, kRed);  // no memory: nothing happens
  EXPECT_FALSE(s.Allocate(0, 10));
  EXPECT_FALSE(s.Allocate(TSurface::kMaxSide + 1, 1));
  EXPECT_FALSE(s.Allocate(TSurface::kMaxSide, TSurface::kMaxSide));
  EXPECT_FALSE(s.IsAllocated());
  ASSERT_TRUE(s.Allocate(4, 3));
  EXPECT_EQ(s.PixelAt(3, 2), 0u);
  EXPECT_EQ(s.PixelAt(4, 0), 0u);
  s.Canvas().SetClipRect(TRect{0, 0, 1, 1});
  s.Canvas().SaveClip();
  ASSERT_TRUE(s.Allocate(6, 2));  // a new surface is wholly open to drawing again
  EXPECT_FALSE(s.Canvas().RestoreClip());
  s.Canvas().FillRect(TRect{0, 0, 6, 2}, kGreen);
  EXPECT_TRUE(SurfaceMatches(s, {0, 0}, {"gggggg", "gggggg"}, kLegend));
}

}  // namespace
}  // namespace qlx::platform
