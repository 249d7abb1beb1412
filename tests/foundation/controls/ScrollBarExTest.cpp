#include "foundation/controls/ScrollBarEx.h"

#include "foundation/colors/ControlTheme.h"
#include "foundation/units/IntMath.h"
#include "platform/Surface.h"
#include "tests/support/SurfaceCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qlx {
namespace {

using platform::ColorToPixel;

// Bar of 16-pixel buttons; records what it asks of its owner.
struct ScrollBarFixture : ::testing::Test {
  ScrollBarFixture() : Bar(true, 16) {
    Bar.OnScroll = [this] { Events += "scroll "; };
    Bar.OnThumbTrack = [this] { Events += "track "; };
    Bar.OnButtonClick = [this](uint8_t part) { Events += "button" + std::to_string(part) + " "; };
    Bar.OnScrollEnd = [this] { Events += "end "; };
    Bar.OnCapture = [this](bool on) { Events += on ? "capture " : "release "; };
    Bar.OnRepeatTimer = [this](bool on) { Events += on ? "timer " : "timer-off "; };
  }
  void Range(int32_t min, int32_t max, int32_t page, int32_t length) {
    Bar.SetRange(min, max, page, min);
    Bar.SetSize({16, length});
  }
  TScrollBarEx Bar;
  std::string Events;
};

TEST_F(ScrollBarFixture, PositionIsClampedToTheLastPage) {
  Range(0, 100, 20, 200);
  Bar.SetPosition(95);
  EXPECT_EQ(Bar.Position(), 81);
  Bar.SetPosition(-5);
  EXPECT_EQ(Bar.Position(), 0);
  EXPECT_EQ(Events, "scroll scroll ");
  Bar.SetPosition(0);  // unchanged: no callback
  EXPECT_EQ(Events, "scroll scroll ");
  // Owners remember the range and lay out again only when it changed.
  int repaints = 0;
  Bar.OnInvalidate = [&] { ++repaints; };
  Bar.SaveRange();
  EXPECT_FALSE(Bar.ApplyRange());
  Bar.Max = 200;
  EXPECT_TRUE(Bar.ApplyRange());
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(Bar.ThumbEnd() - Bar.ThumbStart(), MulDiv(200 - 32, 20, 200));
}

TEST_F(ScrollBarFixture, ExtraButtonsAppearAsTheBarGrows) {
  struct Case {
    int32_t Length;  // pixels; buttons are 16
    uint8_t Requested;
    uint8_t Visible;
  };
  const Case cases[] = {
      {40, 0xFF, 0x0F},   // 2.5 buttons: the arrows (and a sliver of track) only
      {72, 0xFF, 0x5F},   // 4.5 buttons: arrows, 4 and 6
      {80, 0xFF, 0x79},   // 5 buttons: 4, 5 and 6, no room for a track
      {96, 0xFF, 0xF9},   // 6 buttons: part 7 too, and still no track
      {32, 0x0F, 0x09},   // exactly the arrows: no track
      {80, 0x8F, 0x8F},   // only 7 requested among the extras
      {20, 0xF0, 0x80},   // extras without arrows: from 7 down while they fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Length);
    Bar.SetRequestedParts(c.Requested);
    Bar.SetRange(0, 10, 2, 0);
    Bar.SetSize({16, c.Length});
    EXPECT_EQ(Bar.VisibleParts(), c.Visible);
  }
  // The extras sit after the second arrow, laid from the far end backwards.
  Bar.SetRequestedParts(0xFF);
  Bar.SetSize({16, 128});
  EXPECT_EQ(Bar.PartRect(ScrollPart::Extra4), (TRect{0, 112, 16, 128}));
  EXPECT_EQ(Bar.PartRect(ScrollPart::Extra1), (TRect{0, 64, 16, 80}));
  EXPECT_EQ(Bar.PartRect(ScrollPart::SecondArrow), (TRect{0, 48, 16, 64}));
  EXPECT_EQ(Bar.PartRect(ScrollPart::Track), (TRect{0, 16, 16, 48}));
}

TEST_F(ScrollBarFixture, ThumbIsProportionalWithinLimits) {
  struct Case {
    int32_t Max, Page, Position, Length;
    int32_t ThumbStart, ThumbEnd;
  };
  const Case cases[] = {
      {100, 50, 0, 232, 16, 116},     // half the range: half the 200-pixel track
      {1000, 1, 0, 232, 16, 32},      // never shorter than a button
      {100, 100, 0, 232, 16, 216},    // never longer than the track
      {100, 50, 50, 232, 116, 216},   // at the end of the travel
      {100, 50, 25, 232, 66, 166},
      {0, 0, 0, 232, 16, 216},        // an empty range fills the track, no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Max << "/" << c.Page << "@" << c.Position);
    Bar.SetRange(0, c.Max, c.Page, c.Position);
    Bar.SetSize({16, c.Length});
    EXPECT_EQ(Bar.ThumbStart(), c.ThumbStart);
    EXPECT_EQ(Bar.ThumbEnd(), c.ThumbEnd);
    EXPECT_LE(Bar.ThumbEnd(), Bar.TrackEnd());
  }
}

TEST_F(ScrollBarFixture, ArrowsStepAndRepeatAfterHalfASecond) {
  Range(0, 100, 10, 200);
  Bar.MouseDown({8, 190});  // the down arrow
  EXPECT_EQ(Bar.Position(), 1);
  EXPECT_EQ(Bar.PressedPart(), ScrollPart::SecondArrow);
  for (int tick = 0; tick < 9; ++tick) Bar.TimerTick();
  EXPECT_EQ(Bar.Position(), 1);  // still waiting
  for (int tick = 0; tick < 5; ++tick) Bar.TimerTick();
  EXPECT_EQ(Bar.Position(), 6);
  Bar.MouseUp({8, 190});
  Bar.TimerTick();
  EXPECT_EQ(Bar.Position(), 6);
  EXPECT_EQ(Bar.PressedPart(), ScrollPart::None);
  EXPECT_EQ(Events.substr(0, 21), "capture scroll timer ");
  EXPECT_NE(Events.find("release timer-off end "), std::string::npos);
}

TEST_F(ScrollBarFixture, TrackPagesTowardThePointerAndStopsAtTheThumb) {
  Range(0, 100, 10, 200);
  Bar.LargeChange = 10;
  Bar.MouseDown({8, 150});
  EXPECT_EQ(Bar.Position(), 10);
  for (int tick = 0; tick < 40; ++tick) Bar.TimerTick();
  // The thumb has reached the pointer: no further pages.
  EXPECT_LE(Bar.ThumbStart(), 150);
  EXPECT_GT(Bar.ThumbEnd(), 150 - 17);
  const int32_t reached = Bar.Position();
  Bar.TimerTick();
  EXPECT_EQ(Bar.Position(), reached);
}

TEST_F(ScrollBarFixture, DraggingTheThumbTracksThePosition) {
  Range(0, 100, 50, 232);  // track 16..216, thumb 100 long, travel 100
  Bar.MouseDown({8, 20});
  EXPECT_EQ(Bar.PressedPart(), ScrollPart::Thumb);
  Events.clear();
  Bar.MouseMove({8, 70});  // 50 pixels of 100 of travel
  EXPECT_EQ(Bar.Position(), 25);
  EXPECT_EQ(Events, "scroll track ");
  Bar.MouseMove({8, 500});
  EXPECT_EQ(Bar.Position(), 51);  // Max - PageSize + 1
  Bar.MouseUp({8, 500});
  EXPECT_EQ(Bar.PressedPart(), ScrollPart::None);
}

TEST_F(ScrollBarFixture, ExtraButtonsClickOnlyWhenReleasedOverThem) {
  Bar.SetRequestedParts(0x7F);
  Range(0, 100, 10, 200);
  const TRect dot = Bar.PartRect(ScrollPart::Extra2);
  Bar.MouseDown({8, dot.Top + 2});
  Bar.MouseUp({8, dot.Top + 2});
  EXPECT_NE(Events.find("button5 "), std::string::npos);
  Events.clear();
  Bar.MouseDown({8, dot.Top + 2});
  Bar.MouseMove({8, 5});  // another part cannot light up while one is pressed
  EXPECT_EQ(Bar.HotPart(), ScrollPart::None);
  Bar.MouseUp({8, 5});
  EXPECT_EQ(Events.find("button"), std::string::npos);
  // Losing the capture ends the scroll too.
  Bar.MouseDown({8, 5});
  Events.clear();
  Bar.CancelMode();
  EXPECT_EQ(Events, "release timer-off end ");
}

TEST_F(ScrollBarFixture, DrawsTrackAroundTheThumbAndFramedParts) {
  TControlThemeColors theme;
  theme.Window = 0xFFFFFF;
  theme.Track = 0x00FF00;
  theme.Text = 0x000000;
  theme.Secondary = 0x808080;  // frames: halfway to white, 0xBFBFBF
  theme.Selection = 0x0000FF;
  SetControlTheme(theme);
  Range(0, 100, 50, 64);  // track 16..48, thumb 16 long at the top
  platform::TSurface surface(20, 70);
  surface.Canvas().FillRect({0, 0, 20, 70}, 0x123456);
  Bar.Draw(surface.Canvas(), 2, 3);
  const std::map<char, platform::TPixel> legend = {
      {'f', ColorToPixel(0xBFBFBF)}, {'w', ColorToPixel(0xFFFFFF)}, {'t', ColorToPixel(0x00FF00)},
      {'k', ColorToPixel(0x000000)}, {'.', ColorToPixel(0x123456)}};
  // Column 3 crosses the frames; the thumb (19..35) is framed, the track below it is green.
  std::vector<std::string> column;
  for (int32_t y = 2; y < 69; ++y) column.push_back(test::SurfaceRows(surface, {3, y, 4, y + 1}, legend)[0]);
  std::string joined;
  for (const std::string& c : column) joined += c;
  EXPECT_EQ(joined, "." + std::string("f") + std::string(14, 'w') + "f" + "f" + std::string(14, 'w') + "f" +
                        std::string(16, 't') + "f" + std::string(14, 'w') + "f" + "..");
  // The down arrow's glyph: black ink centred in its part.
  const TRect ink = test::InkBox(surface, {3, 52, 17, 66}, ColorToPixel(0xFFFFFF));
  EXPECT_FALSE(ink.IsEmpty());
  EXPECT_EQ(ink.Left + ink.Right, 2 * 10 + 1);  // centred on column 10
  SetControlTheme(TControlThemeColors{});
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

TEST(ScrollBarExControlTest, TheWindowRunsTheBarWithCaptureAndRepeatTimer) {
  TScrollBarExControl control(nullptr, true);
  control.SetClientSize({17, 200});
  control.OnResize({17, 200});
  TScrollBarEx& bar = control.Bar();
  bar.SetRange(0, 100, 10, 0);
  bar.CalcLayout();
  const int32_t b = bar.ButtonSize();
  control.OnMouseDown(platform::TMouseButton::Left, 0, {5, 200 - b / 2});
  EXPECT_TRUE(control.HasCapture());
  EXPECT_EQ(bar.Position(), 1);
  for (int tick = 0; tick < 12; ++tick) control.OnTimer(1);
  EXPECT_EQ(bar.Position(), 4);  // the last three ticks stepped
  control.OnCancelMode();  // the capture went elsewhere
  EXPECT_FALSE(control.HasCapture());
  EXPECT_EQ(bar.PressedPart(), ScrollPart::None);
  control.Update();
  EXPECT_FALSE(test::InkBox(control.Backing(), {0, 0, 17, 200}, platform::ColorToPixel(ControlTheme().Track)).IsEmpty());
}

}  // namespace
}  // namespace qlx
