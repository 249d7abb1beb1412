// The interface colour panel on a colour of its own (not the options'): what its controls show
// for a colour, what each choice writes, that a dragged slider is applied once after it
// rests, the frames that mark the current and the hovered swatch, and the keyboard's
// highlight, choice and restoring Esc.
#include "ui/shell/bars/GuiColorPal.h"

#include "platform/Canvas.h"
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <vector>

namespace qlx {
namespace {

constexpr TColor Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

class GuiColorPalTest : public testing::Test {
 protected:
  void SetUp() override {
    Pal.ReadBase = [this] { return Base; };
    Pal.WriteBase = [this](TColor c) { Base = c; };
    Pal.ApplyToInterface = [this] {
      ++Applied;
      AppliedColour = Base;
    };
  }
  TPoint Middle(const TRect& r) const { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

  TColor Base = 0xFFFFFF;
  int Applied = 0;
  TColor AppliedColour = 0;
  TGuiColorPal Pal;
};

TEST_F(GuiColorPalTest, FillingShowsTheColourOnTheScaleOfItsKind) {
  const struct {
    TColor Base;
    bool Dark;
    int32_t Min, Max, Step;
    std::array<int32_t, 3> Positions;
  } cases[] = {
      {Rgb(255, 255, 255), false, -255, -160, 6, {-255, -255, -255}},
      {Rgb(208, 255, 176), false, -255, -160, 6, {-208, -255, -176}},
      // Grey 100 is no dark colour: the light scale, the positions held at its dark end.
      {Rgb(100, 100, 100), false, -255, -160, 6, {-160, -160, -160}},
      {Rgb(81, 80, 80), false, -255, -160, 6, {-160, -160, -160}},
      {Rgb(80, 80, 80), true, -80, -32, 3, {-80, -80, -80}},
      {Rgb(32, 64, 10), true, -80, -32, 3, {-32, -64, -32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Base);
    Base = c.Base;
    Pal.Fill();
    EXPECT_TRUE(Pal.Filled());
    EXPECT_EQ(Pal.DarkChecked(), c.Dark);
    EXPECT_EQ(c.Dark ? Pal.LastDark() : Pal.LastLight(), c.Base);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_EQ(Pal.Slider(channel).Min, c.Min);
      EXPECT_EQ(Pal.Slider(channel).Max, c.Max);
      EXPECT_EQ(Pal.Slider(channel).TickStep, c.Step);
      EXPECT_EQ(Pal.Slider(channel).Position, c.Positions[size_t(channel)]) << channel;
    }
  }
  EXPECT_EQ(Applied, 0) << "showing a colour changes nothing";
}

TEST_F(GuiColorPalTest, LightAndDarkGoBackToTheColourLastUsedOfTheirKind) {
  Pal.ChooseSwatch(3);
  EXPECT_EQ(Base, Rgb(255, 255, 255)) << "before it is filled the panel changes nothing";
  Base = Rgb(208, 255, 208);
  Pal.Fill();
  Pal.ChooseDark();
  EXPECT_EQ(Base, Rgb(0, 0, 0)) << "the first dark colour is black";
  EXPECT_TRUE(Pal.DarkChecked());
  Pal.ChooseSwatch(8);
  EXPECT_EQ(Base, Rgb(72, 48, 72));
  Pal.ChooseLight();
  EXPECT_EQ(Base, Rgb(208, 255, 208));
  EXPECT_FALSE(Pal.DarkChecked());
  Pal.ChooseDark();
  EXPECT_EQ(Base, Rgb(72, 48, 72));
  // Clicks are applied at the next tick, once however many came before it.
  EXPECT_TRUE(Pal.Pending());
  EXPECT_EQ(Applied, 0);
  Pal.Tick(5);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(AppliedColour, Rgb(72, 48, 72));
  Pal.Tick(10);
  EXPECT_EQ(Applied, 1);
  int changes = 0;
  Pal.OnChange = [&] { ++changes; };
  Pal.ChooseDark();  // the colour it has already
  Pal.Tick(20);
  EXPECT_EQ(changes, 0);
}

TEST_F(GuiColorPalTest, ADraggedSliderIsAppliedOnceAfterItRests) {
  Pal.Fill();
  int changes = 0;
  Pal.OnChange = [&] { ++changes; };
  const TRect track = Pal.Slider(0).Track;
  // Pressed at the top (255) and dragged down in steps; the timer ticks all along.
  uint32_t now = 10000;
  Pal.MouseDown({track.Left + track.Width() / 2, track.Top}, now);
  ASSERT_TRUE(Pal.Dragging());
  EXPECT_EQ(Base, Rgb(255, 255, 255));
  const int32_t target = Pal.ThumbRect(0).Top + (track.Height() * 55 / 95);
  for (int32_t y = track.Top; y <= target; y += 3) {
    now += 20;
    Pal.MouseMove({track.Left + 5, y}, now);
    Pal.Tick(now);
  }
  EXPECT_EQ(Applied, 0) << "nothing is applied while the slider moves";
  EXPECT_LT(int32_t(Base & 0xFF), 255);
  Pal.MouseUp({track.Left + 5, target}, now);
  EXPECT_FALSE(Pal.Dragging());
  Pal.Tick(now + kGuiSliderRestMs);
  EXPECT_EQ(Applied, 0) << "not before it has rested " << kGuiSliderRestMs << " ms";
  Pal.Tick(now + kGuiSliderRestMs + 10);
  EXPECT_EQ(Applied, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(AppliedColour, Base);
  EXPECT_EQ(Base & 0xFFFF00, Rgb(0, 255, 255)) << "only red moved";
  EXPECT_EQ(-Pal.Slider(0).Position, int32_t(Base & 0xFF));
  Pal.Tick(now + 1000);
  EXPECT_EQ(Applied, 1);
  // Past its end a slider stops at the end of its scale.
  Pal.MouseDown({track.Left + 5, track.Bottom - 1}, now + 2000);
  Pal.MouseMove({track.Left + 5, track.Bottom + 500}, now + 2010);
  Pal.MouseUp({track.Left + 5, track.Bottom + 500}, now + 2020);
  EXPECT_EQ(Base & 0xFF, 160u);
  // A panel that goes applies what is pending at once.
  Pal.ApplyPending();
  EXPECT_EQ(Applied, 2);
}

TEST_F(GuiColorPalTest, SwatchesTakeTheirColourAndTheCurrentOneWearsFourRedFrames) {
  Pal.Fill();
  Pal.MouseDown(Middle(Pal.Swatch(12)), 1);
  EXPECT_EQ(Base, Rgb(32, 32, 64));
  Pal.Tick(2);
  Pal.MouseMove(Middle(Pal.Swatch(2)), 3);
  EXPECT_EQ(Pal.HotSwatch(), 2);
  platform::TSurface surface;
  ASSERT_TRUE(surface.Allocate(Pal.Size().Width, Pal.Size().Height));
  Pal.Paint(surface.Canvas());
  const auto pixel = [&](int32_t x, int32_t y) { return surface.PixelAt(x, y) & 0xFFFFFF; };
  const platform::TPixel red = 0xFF0000;  // surface pixels are 0xRRGGBB
  const TRect current = Pal.Swatch(12), hot = Pal.Swatch(2), other = Pal.Swatch(4);
  for (int32_t inset = 0; inset < 4; ++inset) EXPECT_EQ(pixel(current.Left + inset, current.Top + 8), red) << inset;
  EXPECT_NE(pixel(current.Left + 4, current.Top + 8), red);
  EXPECT_EQ(pixel(hot.Left, hot.Top + 8), red);
  EXPECT_NE(pixel(hot.Left + 1, hot.Top + 8), red);
  EXPECT_EQ(pixel(other.Left, other.Top + 8), 0xA0A0A0u) << "a light swatch's frame is grey";
  // A dark colour shows as the face it gives the bars, not as itself.
  EXPECT_NE(pixel(Middle(current).X, Middle(current).Y), 0x202040u);
}

// The keyboard over the swatches (seven light on top, seven dark below): the first arrow
// shows the highlight on the current colour's swatch, the next ones move it within the rows
// and stop at the edges; moving chooses nothing. Enter chooses the highlighted swatch, Esc
// gives back the colour the panel opened on, even after a swatch was clicked.
TEST_F(GuiColorPalTest, TheArrowsMoveTheHighlightEnterChoosesAndEscRestores) {
  enum TStep { L, R, U, D };
  const struct {
    const char* Name;
    TColor Opened;
    std::vector<TStep> Arrows;
    int Highlighted;
  } cases[] = {
      {"starts on the current colour", Rgb(208, 255, 208), {R}, 2},
      {"starts on the first swatch for another colour", Rgb(100, 100, 100), {D}, 0},
      {"moves right and down", Rgb(255, 255, 255), {R, R, R, D}, 9},
      {"stops at the right edge", Rgb(255, 255, 160), {R, R, R, R, R, R, R}, 6},
      {"stops at the top and left edges", Rgb(32, 32, 32), {U, U, U, L, L, L, L, L, L, L, L, L}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Base = c.Opened;
    Applied = 0;
    Pal.Fill();
    Pal.BeginChoosing();
    for (TStep step : c.Arrows)
      Pal.MoveHighlight(step == L ? -1 : step == R ? 1 : 0, step == U ? -1 : step == D ? 1 : 0);
    EXPECT_EQ(Pal.HotSwatch(), c.Highlighted);
    EXPECT_EQ(Base, c.Opened) << "moving chooses nothing";
    EXPECT_EQ(Applied, 0);
    Pal.ChooseHighlighted();
    EXPECT_EQ(Base, TGuiColorPal::SwatchColour(c.Highlighted));
    if (Base != c.Opened) { EXPECT_EQ(AppliedColour, Base); }
    EXPECT_FALSE(Pal.Pending()) << "Enter applies at once";
    Pal.MouseDown(Middle(Pal.Swatch(12)), 1);
    Pal.RestoreOpeningColour();
    EXPECT_EQ(Base, c.Opened);
    EXPECT_EQ(AppliedColour, c.Opened);
    EXPECT_FALSE(Pal.Pending());
  }
}

}  // namespace
}  // namespace qlx
