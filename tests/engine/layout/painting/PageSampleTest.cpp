/*
 * Checks DrawPageSample, which paints a miniature page, by reading single pixels and the painted
 * bounding box from an off-screen surface. The fixture supplies the surface, a palette and a
 * Letter format; each test adjusts what it needs, draws once and probes coordinates worked out
 * from the page's scale. Ink, paper, border, old layout and brush all have different colours, so a
 * probed pixel tells which part was painted there.
 */
#include "engine/layout/painting/PageSample.h"

#include "engine/model/document/ModelConstants.h"
#include "platform/Canvas.h"
#include "platform/Surface.h"
#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Each of these values reads the same with its first and last bytes swapped, so they can be passed
// as TColor and compared as TPixel whatever channel order the two types use.
constexpr platform::TPixel kInk = 0x000000;
constexpr platform::TPixel kPaper = 0xFFFFFF;
constexpr platform::TPixel kBorder = 0x808080;
constexpr platform::TPixel kOld = 0xC0C0C0;
constexpr platform::TPixel kBrush = 0x00FF00;

class PageSample : public testing::Test {
 protected:
  void SetUp() override {
    // The assertion is fatal on purpose: gtest then skips the test body, which needs the surface.
    ASSERT_TRUE(Surface.Allocate(120, 160));
    auto set = [&](TPaletteEntry e, TColor c) { Style.Scheme.Colors[static_cast<std::size_t>(e)] = static_cast<int32_t>(c); };
    set(TPaletteEntry::AutoText, kInk);
    set(TPaletteEntry::PageBackground, kPaper);
    set(TPaletteEntry::PageBorder, kBorder);
    set(TPaletteEntry::RulerBackground, kOld);
    Style.Background = kBrush;
    // US Letter with one-inch margins: 122.4 twips per pixel in this rectangle, so the page
    // stands at (10, 15)-(110, 144) and its margins are 11 pixels.
    Format.PageWidth = 12240;
    Format.PageHeight = 15840;
    Format.LeftMargin = Format.RightMargin = Format.TopMargin = Format.BottomMargin = 1440;
    Format.TextWidth = 9360;
  }
  platform::TPixel At(int32_t x, int32_t y) {
    Surface.Flush();
    return Surface.PixelAt(x, y);
  }
  platform::TSurface Surface;
  TPageSampleStyle Style;
  TPageFormat Format{};
};

TEST_F(PageSample, TwoColumnsWithSeparatorPageNumberAndFrame) {
  TSectColumns columns = DefaultSectColumns();
  columns.ColumnCount = 2;
  columns.EqualColumns = 1;
  columns.ColumnSpacing = 720;
  columns.SeparatorLine = 1;
  const TPageNumberPlacement number{1, 1};
  DrawPageSample(Surface.Canvas(), Surface.Bounds(), Format, PageSampleKind::Frame, 0, &number, &columns, Style);
  EXPECT_EQ(At(0, 0), kBrush);
  EXPECT_EQ(At(10, 15), kBorder) << "frame";
  // The page rectangle excludes its right and bottom edges, so row 144 and column 110 are the
  // first pixels outside it.
  EXPECT_EQ(At(50, 144), kBorder) << "shadow below the page";
  EXPECT_EQ(At(110, 80), kBorder) << "shadow right of the page";
  EXPECT_EQ(At(15, 20), kPaper) << "margin";
  EXPECT_EQ(At(30, 26), kInk) << "a text line of the first column";
  EXPECT_EQ(At(30, 27), kPaper) << "between lines";
  EXPECT_EQ(At(57, 26), kPaper) << "the gap";
  EXPECT_EQ(At(58, 27), kInk) << "the separator in the middle of the gap";
  EXPECT_EQ(At(70, 26), kInk) << "a text line of the second column";
  // The mark sits around x 60, the middle of 10 to 110, within the bottom margin from 144 - 11 =
  // 133 to 144.
  EXPECT_EQ(At(59, 137), kInk) << "page-number mark, bottom centre";
  EXPECT_EQ(At(60, 139), kInk);
}

TEST_F(PageSample, ScopeShowsTheOldLayoutAboveAndBelow) {
  DrawPageSample(Surface.Canvas(), Surface.Bounds(), Format, 0, 2, nullptr, nullptr, Style);
  // Text area from y 26, 107 pixels high: old layout to 26 + 23, new from 26 + 25.
  EXPECT_EQ(At(30, 26), kOld);
  EXPECT_EQ(At(30, 51), kInk);
  // In integers 107 * 4 / 5 is 85, so this probes y 109, where the old layout has resumed below
  // the new.
  EXPECT_EQ(At(30, 26 + 107 * 4 / 5 - 2), kOld);
}

TEST_F(PageSample, MirroredMarginsShowTwoPages) {
  Format.MirrorMargins = 1;
  DrawPageSample(Surface.Canvas(), Surface.Bounds(), Format, PageSampleKind::Frame, 0, nullptr, nullptr, Style);
  // Each page is 47 by 61 pixels now: (10, 49)-(57, 110) and (62, 49)-(109, 110), five
  // pixels apart, the shadow one pixel further right and down.
  EXPECT_EQ(test::InkBox(Surface, Surface.Bounds(), kBrush), (TRect{10, 49, 110, 111}));
  EXPECT_EQ(At(30, 81), kPaper);
  EXPECT_EQ(At(60, 81), kBrush) << "the gap between the pages";
  EXPECT_EQ(At(80, 81), kPaper);
}

TEST_F(PageSample, UndefinedMarginDrawsAnEmptySample) {
  Format.TopMargin = static_cast<int32_t>(kUndefined32);
  DrawPageSample(Surface.Canvas(), Surface.Bounds(), Format, PageSampleKind::Frame, 0, nullptr, nullptr, Style);
  // An empty box means that every pixel has the brush colour: the background is still filled, but
  // no page is drawn on it.
  EXPECT_EQ(test::InkBox(Surface, Surface.Bounds(), kBrush), TRect{});
}

}  // namespace
}  // namespace qlx
