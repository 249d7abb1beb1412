/*
 * Checks conversions that depend on two program-wide values, the UI font height and the screen
 * resolution. A test sets the value first and then calls the conversion, which reads it at that
 * moment. The functions round differently on purpose of use, so they are not interchangeable,
 * above all for negative input.
 */
#include "foundation/units/Scaling.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The font height and resolution are program-wide; every test leaves the defaults behind.
class Scaling : public testing::Test {
 protected:
  void TearDown() override {
    SetUIFontHeight(kDesignFontHeight);
    SetScreenPixelsPerInch(kDefaultPixelsPerInch);
  }
};

TEST_F(Scaling, DefaultsAreTheDesignFontAndNinetySixPixelsPerInch) {
  EXPECT_EQ(UIFontHeight(), 13);
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
  // Zero and negative values are not taken over, so the conversions keep a positive height and
  // resolution to work with.
  SetUIFontHeight(0);
  SetScreenPixelsPerInch(-5);
  EXPECT_EQ(UIFontHeight(), 13);
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
}

// The factor is height / 13 but at least 1: 74 * 16 / 13 = 91.08 gives 91, and a height of 8
// leaves 74 as it is.
TEST_F(Scaling, DesignPixelsFollowTheFontButNeverShrink) {
  struct Case {
    int32_t height, n, expected;
  } cases[] = {
      {13, 74, 74}, {12, 74, 74}, {8, 74, 74}, {16, 74, 91}, {26, 74, 148}, {16, -74, -91}, {20, 13, 20},
      {14, 6, 6},  // 6.46
      {15, 6, 7},  // 6.92
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << ", n " << c.n);
    SetUIFontHeight(c.height);
    EXPECT_EQ(ScaleDesignPixels(c.n), c.expected);
  }
  SetUIFontHeight(26);
  EXPECT_EQ(ScaledPanelCaptionHeight(), 34);
  EXPECT_EQ(ScaledListItemHeight(), 36);
}

// The resolution is divided by 96 without rounding, so 191 still gives 1, and 72 is held at the
// minimum of 1.
TEST_F(Scaling, LineThicknessGrowsWithWholeMultiplesOfNinetySix) {
  struct Case {
    int32_t ppi, expected;
  } cases[] = {{96, 1}, {72, 1}, {120, 1}, {191, 1}, {192, 2}, {288, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ppi);
    SetScreenPixelsPerInch(c.ppi);
    EXPECT_EQ(ScaledUILineThickness(), c.expected);
  }
}

// The product twips * ppi is divided by 1440, and a remainder of 720 or more adds one. For -23 at
// 96 the quotient is -1 with remainder -768, which adds nothing, although the positive remainder
// would.
TEST_F(Scaling, TwipsToScreenPixelsRoundsUpFromHalfAndTruncatesNegatives) {
  struct Case {
    int32_t ppi, twips, expected;
  } cases[] = {
      {96, 720, 48}, {96, 15, 1},  {96, 7, 0},    // remainder 672 is below 720
      {96, 8, 1},                                  // remainder 768
      {96, 22, 1},   {96, -15, -1}, {96, -8, 0},   // signed remainder: toward zero
      {96, -22, -1}, {96, -23, -1}, {120, 720, 60}, {120, 6, 1}, {120, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.twips << " twips at " << c.ppi);
    SetScreenPixelsPerInch(c.ppi);
    EXPECT_EQ(TwipsToScreenPixels(c.twips), c.expected);
  }
}

// One pixel at 192 is 1440 / 192 = 7.5 twips and gives 8, and -1 gives -8, unlike the opposite
// conversion, which drops negative fractions.
TEST_F(Scaling, ScreenPixelsToTwipsRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t ppi, pixels, expected;
  } cases[] = {{96, 1, 15}, {96, -1, -15}, {120, 1, 12}, {72, 1, 20}, {192, 1, 8}, {192, -1, -8}, {192, 2, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixels << " px at " << c.ppi);
    SetScreenPixelsPerInch(c.ppi);
    EXPECT_EQ(ScreenPixelsToTwips(c.pixels), c.expected);
  }
}

TEST_F(Scaling, ZoomedTwipsAndFontHeights) {
  // The resolution is still the default 96 here. The product twips * 96 * percent is divided by
  // 144000: 15 * 96 * 50 is exactly half of that and rounds up, while 14 gives 67200 and stays at
  // 0.
  EXPECT_EQ(ScaledTwipsToScreenPixels(1440, 150), 144);
  EXPECT_EQ(ScaledTwipsToScreenPixels(15, 50), 1);   // remainder exactly 72000
  EXPECT_EQ(ScaledTwipsToScreenPixels(14, 50), 0);
  EXPECT_EQ(ScaledTwipsToScreenPixels(-15, 50), 0);  // toward zero
  // The product that overflowed 32 bits in n × percent stays exact.
  EXPECT_EQ(ScaledTwipsToScreenPixels(30000000, 500), 10000000);

  // The height is half-points * ppi / 144, rounded and negated: 23 * 96 / 144 = 15.33 gives -15. A
  // negative font height asks Windows-style font APIs for the character height, without internal
  // leading.
  struct Case {
    int32_t ppi, halfPoints, expected;
  } cases[] = {{96, 24, -16}, {120, 24, -20}, {96, 21, -14}, {96, 23, -15}, {96, 1, -1}, {96, 3, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.halfPoints << " half-points at " << c.ppi);
    SetScreenPixelsPerInch(c.ppi);
    EXPECT_EQ(HalfPointsToFontHeight(c.halfPoints), c.expected);
  }
}

}  // namespace
}  // namespace qlx
