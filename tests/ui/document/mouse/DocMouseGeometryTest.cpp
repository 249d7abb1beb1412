#include "ui/document/mouse/DocMouseGeometry.h"

#include "platform/Surface.h"
#include "ui/document/window/DocCursors.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace qlx {
namespace {

// Steps per tick for distances beyond the limit: d × 5 / 9 to the nearest whole pixel.
TEST(DocMouseGeometryTest, AutoScrollStepsGrowWithTheDistanceBeyondTheLimit) {
  struct Case {
    int32_t distance, step;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {9, 5}, {16, 9}, {48, 27}, {-9, -5}, {-1, -1}, {900, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(AutoScrollStep(c.distance), c.step);
    EXPECT_EQ(RulerAutoScrollStep(c.distance), c.step);
  }
}

// The text area 0..400 x 0..300 with its 16-pixel margin: a pointer on the limit does not
// scroll, 32 pixels below the bottom edge (48 beyond the limit) scrolls 27 per tick.
TEST(DocMouseGeometryTest, AutoScrollMovesOnlyTheAxesBeyondTheMargin) {
  const TRect area{0, 0, 400, 300};
  struct Case {
    TPoint pointer, origin;
  };
  const Case cases[] = {
      {{200, 150}, {100, 500}},  // well inside: nothing
      {{200, 284}, {100, 500}},  // on the bottom limit: a step of 0
      {{200, 332}, {100, 527}},  // 48 beyond: 27 down
      {{16, 16}, {100, 500}},    // on both limits at the top-left: 0
      {{-2, -11}, {90, 485}},    // 18 left and 27 above: 10 and 15
      {{420, 150}, {120, 500}},  // 36 right of the right limit: 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointer.X << "," << c.pointer.Y);
    const TPoint to = AutoScrollOrigin({100, 500}, area, c.pointer);
    EXPECT_EQ(to.X, c.origin.X);
    EXPECT_EQ(to.Y, c.origin.Y);
  }
}

TEST(DocMouseGeometryTest, SplitPanesShareTheClientWithoutTheSplitter) {
  const TRect client{0, 0, 804, 600};
  TSplitState split;
  EXPECT_EQ(SplitPaneRects(client, split).Active, client) << "no split: one pane";
  split.On = true;
  split.SideBySide = true;
  TSplitPanes panes = SplitPaneRects(client, split);
  EXPECT_EQ(panes.Active, (TRect{0, 0, 400, 600}));
  EXPECT_EQ(panes.Resizer, (TRect{400, 0, 404, 600}));
  EXPECT_EQ(panes.Inactive, (TRect{404, 0, 804, 600}));
  // The live pane second, one above the other, at 25 %: 149 of 596 pixels on top.
  split.SideBySide = false;
  split.Ratio = 2500;
  split.LiveSecond = true;
  panes = SplitPaneRects(client, split);
  EXPECT_EQ(panes.Inactive, (TRect{0, 0, 804, 149}));
  EXPECT_EQ(panes.Resizer, (TRect{0, 149, 804, 153}));
  EXPECT_EQ(panes.Active, (TRect{0, 153, 804, 600}));
}

// A row starting at 100 twips with cells ending at 1540, 2980 and 4420.
TEST(DocMouseGeometryTest, BorderCellsAreFoundWithinThreeTwips) {
  const std::vector<int32_t> rights{1540, 2980, 4420};
  struct Case {
    int32_t border, left, right;
  };
  const Case cases[] = {{100, -1, 0},  {102, -1, 0},  {1542, 0, 1}, {1544, -1, -1},
                        {2977, 1, 2},  {4420, 2, -1}, {4424, -1, -1}, {3000, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.border);
    int32_t left = 7, right = 7;
    FindBorderCells(100, rights, c.border, left, right);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
}

// A 100 x 50 picture at (10, 20): the corner handle keeps the shape's proportions with the
// larger change leading; the edge handles change one side; sizes stay within the limits.
TEST(DocMouseGeometryTest, PictureHandlesResizeWithinLimitsKeepingTheAspect) {
  const TRect start{10, 20, 110, 70};
  const TSize minimum{5, 2}, maximum{1000, 500};
  struct Case {
    uint8_t handle;
    TPoint pointer;
    bool keep;
    TRect expected;
  };
  const Case cases[] = {
      {8, {160, 80}, true, {10, 20, 160, 95}},    // x grew by half: 150 x 75
      {8, {120, 120}, true, {10, 20, 210, 120}},  // y doubled: 200 x 100
      {8, {160, 80}, false, {10, 20, 160, 80}},   // free corner
      {1, {60, 45}, true, {60, 45, 110, 70}},     // top-left corner halves both
      {5, {30, 999}, true, {10, 20, 30, 70}},     // the right edge alone, aspect or not
      {7, {0, 9999}, false, {10, 20, 110, 520}},  // bottom edge up to the maximum
      {4, {200, 0}, false, {105, 20, 110, 70}},   // left edge past the right: minimum width
      {8, {-500, -500}, true, {10, 20, 15, 23}},  // shrinks to the minimum in proportion
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.handle) << " " << c.pointer.X << "," << c.pointer.Y);
    EXPECT_EQ(TrackPictureRect(start, c.handle, c.pointer, {0, 0}, minimum, maximum, c.keep), c.expected);
  }
}

TEST(DocMouseGeometryTest, PictureScalesAreClampedToFiveAndOneThousandPercent) {
  // A picture of 1440 natural twips (one inch) at 96 pixels per inch.
  struct Case {
    int32_t pixels, scale;
  };
  const Case cases[] = {{96, 100}, {144, 150}, {1920, 1000}, {1, 5}, {48, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(PictureScaleOf(c.pixels, 96, 1440), c.scale);
  }
}

TEST(DocMouseGeometryTest, OnlyLinkAndContentsGroupsFollowFieldsWithoutASeparator) {
  EXPECT_TRUE(ContextGroupJoinsPrevious(5, 4));
  EXPECT_TRUE(ContextGroupJoinsPrevious(6, 4));
  EXPECT_TRUE(ContextGroupJoinsPrevious(6, 5));
  EXPECT_FALSE(ContextGroupJoinsPrevious(1, 0));
  EXPECT_FALSE(ContextGroupJoinsPrevious(5, 2));
  EXPECT_FALSE(ContextGroupJoinsPrevious(7, 6));
}

// Every number of the cursor table is a system shape or a picture the program draws; the
// drawn ones are all different, carry both ink and a halo, and have their hot spot inside.
TEST(DocMouseGeometryTest, EveryCursorNumberHasAShapeOrADistinctDrawnPicture) {
  std::set<std::vector<uint32_t>> pictures;
  int drawn = 0;
  for (int32_t number = 1; number < DocCursor::Count; ++number) {
    SCOPED_TRACE(number);
    platform::TCursorShape shape;
    const platform::TSurface* image = nullptr;
    TPoint hot;
    const bool system = DocCursorSystemShape(number, shape);
    const bool picture = DocCursorImage(number, image, hot);
    EXPECT_NE(system, picture);
    if (!picture) continue;
    ++drawn;
    std::vector<uint32_t> pixels;
    int ink = 0, halo = 0;
    for (int32_t y = 0; y < image->Height(); ++y)
      for (int32_t x = 0; x < image->Width(); ++x) {
        const uint32_t p = image->Row(y)[x];
        pixels.push_back(p);
        ink += p == 0xFF000000u;
        halo += p == 0xFFFFFFFFu;
      }
    EXPECT_GT(ink, 10);
    EXPECT_GT(halo, ink / 2);
    EXPECT_TRUE(hot.X >= 0 && hot.Y >= 0 && hot.X < image->Width() && hot.Y < image->Height());
    EXPECT_TRUE(pictures.insert(pixels).second) << "the same picture as another cursor";
  }
  EXPECT_GE(drawn, 40);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// Characters 10 pixels wide from x 0: a block takes those whose middle lies between its
// two sides, whichever side the drag started on; a block left or right of the line, or
// between two middles, takes nothing.
TEST(DocMouseGeometryTest, AColumnBlockTakesTheCharactersWhoseMiddleLiesBetweenItsSides) {
  const std::vector<int32_t> line{0, 10, 20, 30, 40, 50};
  struct TCase {
    int32_t X1, X2, First, Count;
  } cases[] = {
      {12, 38, 1, 3}, {38, 12, 1, 3}, {12, 34, 1, 2}, {5, 5, 0, 1},  {0, 60, 0, 5},
      {16, 24, 0, 0}, {60, 90, 0, 0}, {-9, -1, 0, 0}, {25, 25, 2, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X1 << ".." << c.X2);
    int32_t first = -1, count = -1;
    ColumnBlockSpan(line, c.X1, c.X2, first, count);
    EXPECT_EQ(count, c.Count);
    if (c.Count > 0) { EXPECT_EQ(first, c.First); }
  }
  int32_t first = -1, count = -1;
  ColumnBlockSpan({}, 0, 100, first, count);
  EXPECT_EQ(count, 0) << "an empty line";
}

}  // namespace
}  // namespace qlx

#include "ui/document/window/SplitWindow.h"

namespace qlx {
namespace {

// Panes 400 pixels long from y 100, the splitter at 300: the share moves in steps of
// 0.5 % (halves up) and stays between 20 % and 80 %.
TEST(DocMouseGeometryTest, TheSplitterMovesInHalfPercentStepsBetweenTwentyAndEightyPercent) {
  struct TCase {
    int32_t Offset, Ratio;
  } cases[] = {{0, 5000}, {1, 5050}, {-1, 5000}, {2, 5050}, {-2, 4950}, {30, 5750},
               {500, 8000}, {-500, 2000}, {118, 7950}, {-150, 2000}, {-119, 2050}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Offset);
    EXPECT_EQ(SplitRatioForOffset(c.Offset, 300, 100, 400), c.Ratio);
  }
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// A note's hint: its paragraphs after "\r" each, breaks as spaces, trimmed; 17 paragraphs at
// most; 1024 characters at most, then "...".
TEST(DocMouseGeometryTest, ANoteHintJoinsItsParagraphsWithinTheLimits) {
  EXPECT_EQ(NoteHintFromParagraphs({u" First\vline ", u"second"}), u"First line \rsecond");
  EXPECT_EQ(NoteHintFromParagraphs({}), u"");
  EXPECT_EQ(NoteHintFromParagraphs({u"  ", u""}), u"");
  std::vector<std::u16string> forty;
  for (int i = 0; i < 40; ++i) forty.push_back(u"p" + std::u16string(1, char16_t(u'A' + i % 26)));
  const std::u16string hint = NoteHintFromParagraphs(forty);
  EXPECT_EQ(std::count(hint.begin(), hint.end(), u'\r'), 16) << "the first and 16 more";
  EXPECT_EQ(hint.substr(hint.size() - 2), u"pQ");
  const std::u16string longText(1500, u'x');
  const std::u16string cut = NoteHintFromParagraphs({longText});
  EXPECT_EQ(cut.size(), 1027u);
  EXPECT_EQ(cut.substr(1021), u"xxx...");
  EXPECT_EQ(NoteHintFromParagraphs({std::u16string(1024, u'y')}).size(), 1024u) << "exactly the limit: no dots";
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// A row from 0 with cells ending at 1000, 2000, 4000 and 6000: Ctrl-dragging a border scales
// the cells on each side so that both outer edges stay.
TEST(DocMouseGeometryTest, ACtrlDragScalesTheCellsOnBothSidesOfTheBorder) {
  struct TCase {
    int32_t Left, Distance;
    std::vector<int32_t> Rights;
    bool Changed;
  } cases[] = {
      {1, 1000, {1500, 3000, 4500, 6000}, true},    // left 2000 -> 3000, right 4000 -> 3000
      {1, -1000, {500, 1000, 3500, 6000}, true},    // left 2000 -> 1000, right 4000 -> 5000
      {0, 500, {1500, 2400, 4200, 6000}, true},     // left 1000 -> 1500, right 5000 -> 4500
      {1, 4000, {1000, 2000, 4000, 6000}, false},   // the right side would vanish
      {-1, 100, {1000, 2000, 4000, 6000}, false},   // no cells left of the row's edge
      {3, 100, {1000, 2000, 4000, 6000}, false},    // nothing right of the row's right edge
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Left << " by " << c.Distance);
    std::vector<int32_t> rights{1000, 2000, 4000, 6000};
    EXPECT_EQ(ScaleCellsAroundBorder(0, rights, c.Left, c.Distance), c.Changed);
    EXPECT_EQ(rights, c.Rights);
  }
}

// Rows of a table 100 pixels tall dragged 50 pixels taller grow by half, keeping whether
// they are exact (negative) or at least; automatic rows stay automatic; the page limits.
TEST(DocMouseGeometryTest, TheCornerHandleScalesMeasuredRowHeights) {
  struct TCase {
    int32_t Height, Distance, Most, Expected;
  } cases[] = {{400, 50, 15840, 600}, {-400, 50, 15840, -600}, {0, 50, 15840, 0},
               {400, -50, 15840, 200}, {400, 50, 500, 500}, {1, -99, 15840, 1}, {333, 1, 15840, 336}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Height << " by " << c.Distance);
    EXPECT_EQ(ScaledRowHeight(c.Height, 100, c.Distance, c.Most), c.Expected);
  }
}

}  // namespace
}  // namespace qlx
