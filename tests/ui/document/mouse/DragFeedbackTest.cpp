#include "ui/document/mouse/DragFeedback.h"

#include "platform/Canvas.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

// A surface with a different colour in every pixel, so that an inversion anywhere shows.
void FillWithPattern(platform::TSurface& surface) {
  ASSERT_TRUE(surface.IsAllocated());
  surface.Flush();
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x) surface.Row(y)[x] = uint32_t(y * 977 + x * 131) & 0x00FFFFFFu;
}

std::vector<uint32_t> PixelsOf(const platform::TSurface& surface) {
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < surface.Height(); ++y)
    pixels.insert(pixels.end(), surface.Row(y), surface.Row(y) + surface.Width());
  return pixels;
}

std::vector<TPoint> ChangedPixels(const std::vector<uint32_t>& before, const platform::TSurface& after) {
  std::vector<TPoint> changed;
  for (int32_t y = 0; y < after.Height(); ++y)
    for (int32_t x = 0; x < after.Width(); ++x)
      if (after.Row(y)[x] != before[size_t(y * after.Width() + x)]) changed.push_back({x, y});
  return changed;
}

// Every outline erases itself when drawn a second time, also where it leaves the surface;
// the first drawing changes pixels (else the erase would prove nothing).
TEST(DragFeedbackTest, EachOutlineDrawnTwiceLeavesTheSurfaceAsItWas) {
  struct Case {
    const char* name;
    void (*draw)(platform::TSurface&);
  };
  const Case cases[] = {
      {"frame", [](platform::TSurface& s) { InvertFocusFrame(s, {3, 4, 20, 15}); }},
      {"one-pixel-high frame", [](platform::TSurface& s) { InvertFocusFrame(s, {3, 4, 20, 5}); }},
      {"frame beyond the edges", [](platform::TSurface& s) { InvertFocusFrame(s, {-5, -5, 20, 40}); }},
      {"vertical guide", [](platform::TSurface& s) { InvertDottedGuide(s, {0, 0, 32, 24}, false, 7); }},
      {"horizontal guide", [](platform::TSurface& s) { InvertDottedGuide(s, {0, 0, 32, 24}, true, 23); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TSurface surface(32, 24);
    FillWithPattern(surface);
    const std::vector<uint32_t> before = PixelsOf(surface);
    c.draw(surface);
    EXPECT_FALSE(ChangedPixels(before, surface).empty());
    c.draw(surface);
    EXPECT_TRUE(ChangedPixels(before, surface).empty());
  }
}

// The guide's dots: pixels 0, 2 and 4 of every 8 along the line, inverted (not painted).
TEST(DragFeedbackTest, GuideInvertsThreeDotsOfEveryEightPixels) {
  platform::TSurface surface(20, 3);
    FillWithPattern(surface);
  const std::vector<uint32_t> before = PixelsOf(surface);
  InvertDottedGuide(surface, {0, 0, 20, 3}, true, 1);
  const std::vector<TPoint> changed = ChangedPixels(before, surface);
  std::vector<int32_t> xs;
  for (const TPoint& p : changed) {
    EXPECT_EQ(p.Y, 1);
    EXPECT_EQ(surface.Row(1)[p.X], before[size_t(20 + p.X)] ^ 0x00FFFFFFu);
    xs.push_back(p.X);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 2, 4, 8, 10, 12, 16, 18}));
}

// The frame is dotted: alternate pixels, a corner included, the frame's inside untouched.
TEST(DragFeedbackTest, FocusFrameIsDottedAlongItsEdgesOnly) {
  platform::TSurface surface(12, 12);
    FillWithPattern(surface);
  const std::vector<uint32_t> before = PixelsOf(surface);
  InvertFocusFrame(surface, {2, 2, 9, 8});
  const std::vector<TPoint> changed = ChangedPixels(before, surface);
  for (const TPoint& p : changed) {
    SCOPED_TRACE(testing::Message() << p.X << "," << p.Y);
    EXPECT_TRUE(p.X == 2 || p.X == 8 || p.Y == 2 || p.Y == 7);
    EXPECT_EQ((p.X + p.Y) % 2, 0);
  }
  // 7 × 6 frame: 22 edge pixels, half of them dotted.
  EXPECT_EQ(changed.size(), 11u);
}

TEST(DragFeedbackTest, DropStatusNamesTheAction) {
  struct Case {
    TDragSource source;
    bool inserts, copies;
    const char* text;
  };
  const Case cases[] = {
      {TDragSource::OtherWindow, true, false, "Insert to where?"},
      {TDragSource::OtherWindow, true, true, "Insert to where?"},
      {TDragSource::OtherWindow, false, true, "Copy to where?"},
      {TDragSource::ThisWindow, true, true, "Copy to where?"},
      {TDragSource::ThisWindow, true, false, "Move to where?   Hold the Ctrl key down to copy."},
      {TDragSource::OtherWindow, false, false, "Move to where?   Hold the Ctrl key down to copy."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DropStatusText(c.source, c.inserts, c.copies), c.text);
  }
}

// A picture 1440 × 720 twips of its own: the per cent of each side, truncated as MulDiv
// rounds (half away from zero).
TEST(DragFeedbackTest, PictureSizeIsShownInPercentOfTheOwnSize) {
  struct Case {
    int32_t width, height;
    const char* text;
  };
  const Case cases[] = {
      {1440, 720, "Picture size: 100% on width, 100% on height"},
      {2160, 1080, "Picture size: 150% on width, 150% on height"},
      {727, 363, "Picture size: 50% on width, 50% on height"},
      {15, 1, "Picture size: 1% on width, 0% on height"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PictureSizeStatusText(c.width, c.height, 1440, 720), c.text);
  }
  EXPECT_EQ(PictureSizeStatusText(300, 300, 0, 0), "Picture size: 100% on width, 100% on height");
}

// Inches snap to 1/16 inch (90 twips); another border within 96 twips catches the drag; Alt
// lets the border rest where the pointer is.
TEST(DragFeedbackTest, DraggedBordersSnapUnlessAltIsHeld) {
  const std::vector<int32_t> borders = {1440, 2880};
  EXPECT_EQ(SnapColumnBorder(1000, {}, TBorderSnap::Snap, TMeasurementUnit::Inches), 990);
  EXPECT_EQ(SnapColumnBorder(1400, borders, TBorderSnap::Snap, TMeasurementUnit::Inches), 1440);
  EXPECT_EQ(SnapColumnBorder(1000, borders, TBorderSnap::Free, TMeasurementUnit::Inches), 1000);
  EXPECT_EQ(SnapRowBorderOffset(100, TBorderSnap::Snap, TMeasurementUnit::Inches), 90);
  EXPECT_EQ(SnapRowBorderOffset(40, TBorderSnap::Snap, TMeasurementUnit::Inches), 0);
  EXPECT_EQ(SnapRowBorderOffset(101, TBorderSnap::Free, TMeasurementUnit::Inches), 101);
}

}  // namespace
}  // namespace qlx
