#include "foundation/pictures/ServiceBitmap.h"

#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::SurfaceMatches;

const std::map<char, platform::TPixel> kLegend = {{'.', 0xFFFFFF}, {'r', 0xFF0000}, {'b', 0x0000FF}};
constexpr TColor kServiceRed = 0x0000FF;
constexpr TColor kServiceBlue = 0xFF0000;

// A service bitmap for a tiny "monitor", filled white.
struct TWhiteBitmap : TServiceBitmap {
  TWhiteBitmap() : TServiceBitmap(TSize{-20, -26}) {  // 12 x 6 pixels
    EXPECT_TRUE(AllocateSurface());
    FillRect(Surface().Bounds(), 0xFFFFFF);
  }
};

// Restores the interface line thickness after a test changes it.
struct TThickness {
  explicit TThickness(int32_t value) { UILineThickness = value; }
  ~TThickness() { UILineThickness = 1; }
};

TEST(ServiceBitmap, SizedFromTheMonitorAndGrown) {
  int measuringCalls = 0;
  TServiceBitmap bitmap(TSize{800, 600});
  EXPECT_EQ(bitmap.Width(), 832);
  EXPECT_EQ(bitmap.Height(), 632);
  EXPECT_FALSE(bitmap.Surface().IsAllocated());  // no pixels before allocation
  bitmap.SetMeasuringContextHook([&](platform::TCanvas& canvas) {
    EXPECT_EQ(&canvas, &bitmap.Canvas());
    ++measuringCalls;
  });
  ASSERT_TRUE(bitmap.AllocateSurface());
  EXPECT_EQ(bitmap.ClipRect(), (TRect{0, 0, 832, 632}));
  bitmap.SetClipRect(TRect{10, 10, 20, 20});
  EXPECT_TRUE(bitmap.GrowToCover(TSize{700, 700}));  // only the height grows
  EXPECT_EQ(bitmap.Width(), 832);
  EXPECT_EQ(bitmap.Height(), 732);
  EXPECT_EQ(bitmap.ClipRect(), (TRect{0, 0, 832, 732}));
  EXPECT_TRUE(bitmap.GrowToCover(TSize{100, 100}));  // never shrinks, nothing re-made
  EXPECT_EQ(bitmap.Surface().Height(), 732);
  EXPECT_TRUE(bitmap.RecreateSurface());
  EXPECT_EQ(measuringCalls, 3);
}

TEST(ServiceBitmap, PixelsLeftForTheFirstUseComeWithTheFirstDrawing) {
  int measuringCalls = 0;
  TServiceBitmap b(TSize{-20, -26});  // 12 x 6 pixels
  b.SetMeasuringContextHook([&](platform::TCanvas&) { ++measuringCalls; });
  b.AllocateOnFirstUse();
  // Measuring and growing leave the pixels for later; the size and the clip are known.
  platform::TCanvas* measuring = &b.MeasuringCanvas();
  EXPECT_TRUE(b.GrowToCover(TSize{-20, -26}));
  EXPECT_FALSE(b.HasPixels());
  EXPECT_EQ(b.ClipRect(), (TRect{0, 0, 12, 6}));
  // A clip set before the pixels exist still limits the first drawing.
  b.SetClipRect(TRect{1, 1, 5, 3});
  EXPECT_FALSE(b.HasPixels());
  b.FillArea(0, 0, kServiceRed, 6, 12);
  ASSERT_TRUE(b.HasPixels());
  EXPECT_EQ(measuringCalls, 1);  // the canvas was announced with the new pixels
  EXPECT_EQ(&b.Canvas(), measuring);  // fonts selected before stay on the same canvas
  EXPECT_EQ(b.ClipRect(), (TRect{1, 1, 5, 3}));
  const std::map<char, platform::TPixel> legend = {{'.', 0x000000}, {'r', 0xFF0000}};
  EXPECT_TRUE(SurfaceMatches(b.Surface(), {0, 0},
                             {"............",
                              ".rrrr.......",
                              ".rrrr.......",
                              "............",
                              "............",
                              "............"},
                             legend));

  // Asking for the surface or its canvas to draw on makes the pixels too, at the grown size.
  TServiceBitmap grown(TSize{-20, -26});
  grown.AllocateOnFirstUse();
  EXPECT_TRUE(grown.GrowToCover(TSize{0, 0}));
  EXPECT_FALSE(grown.HasPixels());
  EXPECT_EQ(grown.Surface().Width(), 32);
  EXPECT_EQ(grown.Surface().Height(), 32);
  TServiceBitmap viaCanvas(TSize{-20, -26});
  viaCanvas.AllocateOnFirstUse();
  viaCanvas.Canvas();
  EXPECT_TRUE(viaCanvas.HasPixels());
}

TEST(ServiceBitmap, FailedAllocationDrawsNothing) {
  TServiceBitmap bitmap(TSize{platform::TSurface::kMaxSide, platform::TSurface::kMaxSide});
  EXPECT_FALSE(bitmap.AllocateSurface());
  bitmap.FillArea(0, 0, kServiceRed, 10, 10);
  bitmap.SetPixel(0, 0, kServiceRed);
  bitmap.DrawPatternLineH(0, 10, 0, kServiceRed, 0);
  EXPECT_TRUE(bitmap.ClipRect().IsEmpty());
}

TEST(ServiceBitmap, FillsAndFramesStayInTheClip) {
  TWhiteBitmap b;
  b.SetClipRect(TRect{1, 1, 11, 5});
  b.FillArea(0, 0, kServiceRed, 3, 4);   // clipped at the top and left
  b.FillArea(5, 2, kServiceRed, 4, 5);   // right = left: nothing
  b.FillArea(9, 3, kServiceBlue, 9, 20);  // stops at clip right - 1 and clip bottom - 1
  b.FrameBounds(5, 1, kServiceBlue, 3, 4);
  EXPECT_TRUE(SurfaceMatches(b.Surface(), {0, 0},
                             {"............",
                              ".rrr.bbbb...",
                              ".rrr.b..b...",
                              ".....bbbbbb.",
                              ".........bb.",
                              "............"},
                             kLegend));
  TRect r{-5, 0, 30, 3};
  b.ClipToBounds(r);
  EXPECT_EQ(r, (TRect{1, 1, 11, 3}));
  b.SetClipRect(TRect{-100, -100, 100, 100});  // never beyond the memory
  EXPECT_EQ(b.ClipRect(), (TRect{0, 0, 12, 6}));
}

TEST(ServiceBitmap, ThickFramesNestInward) {
  TThickness two(2);
  TWhiteBitmap b;
  b.FrameRectThick(TRect{0, 0, 6, 6}, kServiceRed);
  b.FrameRect(TRect{7, 0, 12, 3}, kServiceBlue);  // FrameRect itself stays one pixel
  EXPECT_TRUE(SurfaceMatches(b.Surface(), {0, 0},
                             {"rrrrrr.bbbbb",
                              "rrrrrr.b...b",
                              "rr..rr.bbbbb",
                              "rr..rr......",
                              "rrrrrr......",
                              "rrrrrr......"},
                             kLegend));
}

TEST(ServiceBitmap, SetPixelIgnoresTheClipButNotTheSurface) {
  TWhiteBitmap b;
  b.SetClipRect(TRect{5, 5, 6, 6});
  b.SetPixel(0, 0, kServiceRed);
  b.SetPixel(-1, 0, kServiceRed);
  b.SetPixel(12, 0, kServiceRed);
  b.Surface().Row(0)[1] = 0x7F00FF00;  // a top byte that is not ours to change
  b.SetPixel(1, 0, kServiceBlue);
  EXPECT_EQ(b.Surface().Row(0)[0], 0x00FF0000u);
  EXPECT_EQ(b.Surface().Row(0)[1], 0x7F0000FFu);
}

TEST(ServiceBitmap, DashPatterns) {
  struct Case {
    const char* name;
    int32_t thickness;
    int kind;
    int32_t x1, x2;
    TRect clip;
    std::vector<std::string> rows;  // rows 0-1 of the 12-pixel-wide surface
  } cases[] = {
      {"kind 0", 1, 0, 0, 9, {0, 0, 12, 6}, {"r.r.r.r.r...", "............"}},
      {"kind 0 thick", 2, 0, 0, 9, {0, 0, 12, 6}, {"rr..rr..rr..", "rr..rr..rr.."}},
      {"kind 1", 1, 1, 0, 11, {0, 0, 12, 6}, {"r..r..r..r..", "............"}},
      {"kind 2", 1, 2, 0, 11, {0, 0, 12, 6}, {"r....r....r.", "............"}},
      {"kind 3", 1, 3, 0, 11, {0, 0, 12, 6}, {"r..r....r..r", "............"}},
      {"kind 4", 1, 4, 0, 11, {0, 0, 12, 6}, {"rr.rr...rr.r", "............"}},
      {"clipped start keeps the phase", 1, 1, -3, 11, {2, 0, 12, 6}, {"...r..r..r..", "............"}},
      {"end past the clip stops at its edge", 1, 0, 0, 50, {0, 0, 7, 6}, {"r.r.r.r.....", "............"}},
      {"thick rows below the clip are dropped", 2, 0, 0, 5, {0, 0, 12, 1}, {"rr..rr......", "............"}},
      {"unknown kind", 1, 5, 0, 11, {0, 0, 12, 6}, {"............", "............"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TThickness thickness(c.thickness);
    TWhiteBitmap b;
    b.SetClipRect(c.clip);
    b.DrawPatternLineH(c.x1, c.x2, c.kind, kServiceRed, 0);
    EXPECT_TRUE(SurfaceMatches(b.Surface(), {0, 0}, c.rows, kLegend));
    // The vertical line is the same pattern with rows and columns exchanged.
    TWhiteBitmap v;
    v.SetClipRect(TRect{c.clip.Top, c.clip.Left, c.clip.Bottom, c.clip.Right});
    v.DrawPatternLineV(0, c.x1, c.kind, kServiceRed, std::min(c.x2, 5));
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 2; ++x) {
        const bool expected = c.rows[size_t(x)][size_t(y)] == 'r';
        EXPECT_EQ(v.Surface().PixelAt(x, y) == 0xFF0000u, expected) << "vertical " << x << "," << y;
      }
    }
  }
}

TEST(ServiceBitmap, TrimPreviewMargins) {
  platform::TSurface preview(40, 30);
  preview.Canvas().FillRect(preview.Bounds(), 0xFFFFFF);
  preview.Canvas().FillRect(TRect{12, 9, 20, 14}, 0x000000);
  TRect rect;
  TrimPreviewMargins(preview, rect, 0xFFFFFF);
  // Trimming stops when the row or column five pixels inside meets the ink.
  EXPECT_EQ(rect, (TRect{7, 4, 24, 18}));
  // A blank preview: the top edge runs down first and leaves the last five rows, then the
  // left edge leaves the last five columns.
  platform::TSurface blank(40, 30);
  blank.Canvas().FillRect(blank.Bounds(), 0x00FF00);
  TrimPreviewMargins(blank, rect, 0x00FF00);
  EXPECT_EQ(rect, (TRect{35, 25, 40, 30}));
}

}  // namespace
}  // namespace qlx
