/*
 * Tests the geometry behind dotted lines, wavy lines and underline samples as plain rectangles and
 * points, without a canvas. UnderlineSample turns a kind and a thickness into bars, wave
 * specifications or a text marker, and WavyLineVertices turns such a specification into the points
 * of the wave, so the last test runs the two in sequence. Rectangles exclude their right and
 * bottom edges.
 */
#include "foundation/pictures/LinePatterns.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(LinePatterns, DotsEveryFivePixelsAsThickAsTheLine) {
  EXPECT_EQ(DottedHLineDots(0, 12, 7, 1), (std::vector<TRect>{{0, 7, 1, 8}, {5, 7, 6, 8}, {10, 7, 11, 8}}));
  // Starting at -5 in steps of 5, the second dot begins at 0 and reaches 2, past the end at 1:
  // dots are not shortened.
  EXPECT_EQ(DottedVLineDots(3, -5, 1, 2), (std::vector<TRect>{{3, -5, 5, -3}, {3, 0, 5, 2}}));
  EXPECT_TRUE(DottedHLineDots(5, 5, 0, 1).empty());
}

TEST(LinePatterns, WavyLineFollowsThePeriodGrid) {
  // The numbers of a specification are start, end, pen width, amplitude, period, phase origin and
  // baseline. With period 4, the span 3 to 14 widens to 0 to 16. A phase origin of 1 puts the low
  // points at 3, 7, 11 and 15, where x + 1 is a multiple of 4.
  struct Case {
    TWavyLineSpec spec;
    std::vector<TPoint> vertices;
    const char* why;
  } cases[] = {
      {{3, 14, 1, 2, 4, 0, 10},
       {{0, 12}, {2, 8}, {4, 12}, {6, 8}, {8, 12}, {10, 8}, {12, 12}, {14, 8}, {16, 12}},
       "x1 rounded down, x2 rounded up to the grid"},
      {{3, 14, 1, 2, 4, 1, 10},
       {{3, 12}, {5, 8}, {7, 12}, {9, 8}, {11, 12}, {13, 8}, {15, 12}},
       "the phase origin moves the grid"},
      {{-5, -1, 1, 1, 4, 0, 0}, {{-8, 1}, {-6, -1}, {-4, 1}, {-2, -1}, {0, 1}}, "left of the origin"},
      {{0, 6, 3, 3, 6, 0, 0}, {{-1, 3}, {2, 3}, {2, -3}, {5, -3}, {5, 3}, {8, 3}}, "flat apexes as wide as the pen"},
      {{0, 6, 2, 3, 6, 0, 0}, {{0, 3}, {3, -3}, {6, 3}}, "a thin pen keeps sharp apexes"},
      {{0, 10, 1, 1, 1, 0, 0}, {}, "a period below 2 draws nothing"},
      {{10, 10, 1, 1, 4, 0, 0}, {}, "an empty span draws nothing"},
  };
  std::vector<TPoint> vertices = {{99, 99}};  // reused buffers are cleared first
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WavyLineVertices(c.spec, vertices);
    EXPECT_EQ(vertices, c.vertices);
  }
  const TWavyLineBand band = WavyLineVertices({0, 10, 2, 3, 6, 0, 20}, vertices);
  // The band runs from 11 to 30, while the vertices lie between 17 and 23, which leaves room for
  // the pen's width.
  EXPECT_EQ(band.Top, 20 - 6 - 2 - 1);
  EXPECT_EQ(band.Bottom, 20 + 6 + 2 + 2);
}

TEST(LinePatterns, UnderlineSamplesByKind) {
  const TRect rect{0, 0, 30, 10};
  // Bars are centred in the height of 10: one of 1 pixel starts at (10 - 1) / 2 = 4. Dash lengths
  // grow with u, so kind 7 at u = 2 has dashes of 16 and gaps of 8. Kind 5 yields nothing at all.
  struct Case {
    int32_t kind, u;
    std::vector<TRect> bars;
  } cases[] = {
      {1, 1, {{0, 4, 30, 5}}},
      {6, 1, {{0, 4, 30, 6}}},
      {3, 1, {{0, 3, 30, 4}, {0, 6, 30, 7}}},
      {4, 1, {{0, 4, 2, 5}, {4, 4, 6, 5}, {8, 4, 10, 5}, {12, 4, 14, 5}, {16, 4, 18, 5}, {20, 4, 22, 5},
              {24, 4, 26, 5}, {28, 4, 30, 5}}},
      {23, 1, {{0, 4, 8, 6}, {12, 4, 20, 6}, {24, 4, 30, 6}}},  // heavy, the last dash cut at the edge
      {9, 1, {{0, 4, 8, 5}, {10, 4, 12, 5}, {14, 4, 22, 5}, {24, 4, 26, 5}, {28, 4, 30, 5}}},
      {26, 1, {{0, 4, 8, 6}, {10, 4, 12, 6}, {14, 4, 16, 6}, {18, 4, 26, 6}, {28, 4, 30, 6}}},
      {39, 1, {{0, 4, 12, 5}, {20, 4, 30, 5}}},
      {7, 2, {{0, 4, 16, 6}, {24, 4, 30, 6}}},
      {1, 0, {{0, 4, 30, 5}}},  // a thickness below 1 is read as 1
      {5, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", u " << c.u);
    const TUnderlineSample sample = UnderlineSample(rect, c.kind, c.u);
    EXPECT_EQ(sample.Bars, c.bars);
    EXPECT_EQ(sample.Text, TUnderlineSample::TText::None);
    EXPECT_TRUE(sample.Waves.empty());
  }
  EXPECT_EQ(UnderlineSample(rect, 0, 1).Text, TUnderlineSample::TText::NoUnderline);
  EXPECT_EQ(UnderlineSample(rect, 2, 1).Text, TUnderlineSample::TText::WordsOnly);
}

TEST(LinePatterns, WaveSamples) {
  const TRect rect{10, 0, 40, 20};
  const TUnderlineSample single = UnderlineSample(rect, 11, 2);
  ASSERT_EQ(single.Waves.size(), 1u);
  EXPECT_EQ(single.Waves[0].PenWidth, 2);
  EXPECT_EQ(single.Waves[0].Amplitude, 2);
  EXPECT_EQ(single.Waves[0].Period, 12);
  // With a height of 20 the baseline is in the middle, at 10.
  EXPECT_EQ(single.Waves[0].BaselineY, 10);
  std::vector<TPoint> vertices;
  WavyLineVertices(single.Waves[0], vertices);
  ASSERT_FALSE(vertices.empty());
  EXPECT_EQ(vertices.front(), (TPoint{10, 12}));  // the wave starts on a crest at the left edge
  // Kind 27 doubles the pen of kind 11 at the same thickness.
  EXPECT_EQ(UnderlineSample(rect, 27, 2).Waves[0].PenWidth, 4);
  const TUnderlineSample doubled = UnderlineSample(rect, 43, 2);
  ASSERT_EQ(doubled.Waves.size(), 2u);
  // The two waves lie 8 apart; with an amplitude of 2, as in the single wave, they would not
  // touch.
  EXPECT_EQ(doubled.Waves[1].BaselineY - doubled.Waves[0].BaselineY, 8);
}

}  // namespace
}  // namespace qlx
