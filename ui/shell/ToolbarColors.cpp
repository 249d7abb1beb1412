/*
 * Derives the whole set of toolbar and menu colours from one base colour. The base decides between
 * a light and a dark table, and the face, menu and text colours are then computed in that order,
 * each from earlier ones. The current set is replaced as a whole when the base changes.
 */
#include "ui/shell/ToolbarColors.h"

#include <algorithm>
#include <cmath>

namespace qlx {
namespace {

int R(TColor c) { return int(c & 0xFF); }
int G(TColor c) { return int((c >> 8) & 0xFF); }
int B(TColor c) { return int((c >> 16) & 0xFF); }
// Red is in the lowest byte. Channels must be 0 to 255, or they spill into their neighbours.
TColor Rgb(int r, int g, int b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }

// Gives 1 for black and 0 for white; 765 is three channels of 255.
double FactorOf(TColor base) { return 1.0 - double(R(base) + G(base) + B(base)) / 765.0; }

// Moves a text colour away from the background by the sum of their differences.
TColor AwayFrom(TColor text, TColor background) {
  int s = (R(text) - R(background)) + (G(text) - G(background)) + (B(text) - B(background));
  // The smaller the contrast, the larger the push. Text 184 on background 229 gives s = -135, then
  // -630 / 30 = -21, so each channel becomes 163.
  s = s >= 0 ? (765 - s) / 30 : -(s + 765) / 30;
  auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  return Rgb(clamp(R(text) + s), clamp(G(text) + s), clamp(B(text) + s));
}

TToolbarColors gColors = ComputeToolbarColours(0xFFFFFF);

}  // namespace

// All three channels must be low, so a pure blue is not dark.
bool IsDarkColour(TColor c) { return R(c) <= 80 && G(c) <= 80 && B(c) <= 80; }

TColor ComputeFaceColour(TColor base) {
  const double f = FactorOf(base);
  // Blends towards white, more strongly for lighter bases: 40 on each channel has a factor of
  // about 0.843 and gives 73.
  auto channel = [f](int c) { return int(std::trunc(c * f + 255 * (1 - f))); };
  return Rgb(channel(R(base)), channel(G(base)), channel(B(base)));
}

TColor FaceColourFor(TColor colour) { return IsDarkColour(colour) ? ComputeFaceColour(colour) : colour; }

TToolbarColors ComputeToolbarColours(TColor base) {
  TToolbarColors c;
  c.Base = base;
  c.BaseFactor = FactorOf(base);
  c.Face = ComputeFaceColour(base);
  c.DarkMode = IsDarkColour(base);
  const bool d = c.DarkMode;
  const TColor light[8] = {0, Rgb(0, 0, 0), Rgb(128, 128, 128), Rgb(255, 255, 255), Rgb(42, 144, 255),
                           Rgb(0, 0, 255), Rgb(255, 0, 0), Rgb(128, 128, 128)};
  const TColor dark[8] = {0, Rgb(240, 240, 240), Rgb(192, 192, 192), Rgb(0, 0, 0), Rgb(200, 223, 247),
                          Rgb(160, 192, 255), Rgb(255, 208, 208), Rgb(192, 192, 192)};
  for (int i = 1; i < 8; ++i) c.UiColors[size_t(i)] = d ? dark[i] : light[i];
  c.Separator = d ? Rgb(192, 192, 192) : Rgb(128, 128, 128);
  c.Mark = d ? Rgb(255, 128, 128) : Rgb(255, 0, 0);
  c.WarningText = d ? Rgb(255, 176, 176) : Rgb(224, 0, 0);
  c.HoverFrame = d ? Rgb(208, 208, 255) : Rgb(128, 128, 255);
  // Dark menus are lighter than the face by at most 48, light ones a tenth darker: 73 becomes 121
  // and 255 becomes 229.
  auto menu = [d](int v) { return d ? v + std::min(48, v * 12 / 10) : v * 9 / 10; };
  c.MenuColor = Rgb(menu(R(c.Face)), menu(G(c.Face)), menu(B(c.Face)));
  c.MenuText = AwayFrom(c.UiColors[1], c.MenuColor);
  c.MenuTextDisabled = AwayFrom(d ? Rgb(160, 160, 160) : Rgb(184, 184, 184), c.MenuColor);
  return c;
}

const TToolbarColors& ToolbarColors() { return gColors; }

void SetToolbarBaseColour(TColor base) { gColors = ComputeToolbarColours(base); }

}  // namespace qlx
