/*
 * Checks the rectangles worked out for cascaded and tiled windows from plain areas and counts,
 * without starting a shell. Some results are compared with exact figures, the rest with rules that
 * hold for any count: staying inside the area, not overlapping and filling it.
 */
#include "ui/shell/window/MdiLayout.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

bool Inside(const TRect& r, const TRect& area) {
  return r.Left >= area.Left && r.Top >= area.Top && r.Right <= area.Right && r.Bottom <= area.Bottom;
}

TEST(MdiLayoutTest, CascadeStepsAndStartsAgainAtTheCorner) {
  const TRect area{0, 0, 300, 150};
  // Height is what limits the run here: a fourth step would reach 200 + 72 = 272 of 300 across,
  // but 172 of 150 down.
  const auto rects = CascadeRects(area, 6, 24);
  ASSERT_EQ(rects.size(), 6u);
  EXPECT_EQ(rects[0], (TRect{0, 0, 200, 100}));
  EXPECT_EQ(rects[1], (TRect{24, 24, 224, 124}));
  // 100 + 48 fits, 100 + 72 would leave the area: the fourth starts at the corner again.
  EXPECT_EQ(rects[3], (TRect{0, 0, 200, 100}));
  for (const TRect& r : rects) EXPECT_TRUE(Inside(r, area));
}

// Tiles cover the area exactly: no gaps, no overlaps, whatever the count.
TEST(MdiLayoutTest, TilesCoverTheAreaWithoutOverlap) {
  // At 601 by 401 with an origin off zero, most counts do not divide evenly, so lost remainders or
  // a forgotten offset would show.
  const TRect area{10, 20, 611, 421};
  for (TTileKind kind : {TTileKind::Horizontal, TTileKind::Vertical}) {
    for (int32_t count = 1; count <= 10; ++count) {
      SCOPED_TRACE(testing::Message() << "count " << count << " kind " << int(kind));
      const auto rects = TileRects(area, count, kind);
      ASSERT_EQ(rects.size(), static_cast<size_t>(count));
      int64_t covered = 0;
      for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_TRUE(Inside(rects[i], area));
        EXPECT_GT(rects[i].Width(), 0);
        EXPECT_GT(rects[i].Height(), 0);
        covered += int64_t(rects[i].Width()) * rects[i].Height();
        for (size_t j = 0; j < i; ++j) {
          // Right and bottom edges are exclusive, so tiles that share an edge count as apart.
          const bool apart = rects[i].Right <= rects[j].Left || rects[j].Right <= rects[i].Left ||
                             rects[i].Bottom <= rects[j].Top || rects[j].Bottom <= rects[i].Top;
          EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
      }
      // With no overlap and nothing outside, an equal sum of areas leaves no room for a gap.
      EXPECT_EQ(covered, int64_t(area.Width()) * area.Height());
    }
  }
  // Two windows: one above the other, or side by side.
  EXPECT_EQ(TileRects(area, 2, TTileKind::Horizontal)[1], (TRect{10, 220, 611, 421}));
  // 601 / 2 = 300 puts the split at 10 + 300 = 310, and the second window takes the odd pixel.
  EXPECT_EQ(TileRects(area, 2, TTileKind::Vertical)[1], (TRect{310, 20, 611, 421}));
}

TEST(MdiLayoutTest, NothingToPlaceOrNoRoom) {
  EXPECT_TRUE(CascadeRects({0, 0, 100, 100}, 0, 10).empty());
  EXPECT_TRUE(TileRects({0, 0, 0, 100}, 3, TTileKind::Vertical).empty());
}

}  // namespace
}  // namespace qlx
