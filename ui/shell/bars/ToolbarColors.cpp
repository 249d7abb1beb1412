/*
 * Derives the whole set of bar and menu colours from one base colour and tints button pixels to
 * match. SetToolbarBaseColour replaces the shared set that ToolbarColors() returns by reference,
 * so a kept reference sees the new values. TintButtonPixels takes its colour set as a parameter
 * and works on a surface in place.
 */
#include "ui/shell/bars/ToolbarColors.h"

#include <algorithm>
#include <cmath>

namespace qlx {
namespace {

int R(TColor c) { return int(c & 0xFF); }
int G(TColor c) { return int((c >> 8) & 0xFF); }
int B(TColor c) { return int((c >> 16) & 0xFF); }
TColor Rgb(int r, int g, int b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }

// Darkness of the base: 0 for white, 1 for black; 765 is 3 × 255.
double FactorOf(TColor base) { return 1.0 - double(R(base) + G(base) + B(base)) / 765.0; }

// Moves a text colour away from the background by the sum of their differences.
TColor AwayFrom(TColor text, TColor background) {
  int s = (R(text) - R(background)) + (G(text) - G(background)) + (B(text) - B(background));
  // The shift shrinks as the contrast grows: 25 for equal colours, 0 for black against white.
  // Disabled grey 184 on menu grey 229 has s = -135, so the shift is -21 and the text becomes 163.
  s = s >= 0 ? (765 - s) / 30 : -(s + 765) / 30;
  auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  return Rgb(clamp(R(text) + s), clamp(G(text) + s), clamp(B(text) + s));
}

TToolbarColors gColors = ComputeToolbarColours(0xFFFFFF);

}  // namespace

// Every channel must be at most 80, so a deep but saturated blue such as (0, 0, 128) does not
// count as dark.
bool IsDarkColour(TColor c) { return R(c) <= 80 && G(c) <= 80 && B(c) <= 80; }

TColor ComputeFaceColour(TColor base) {
  const double f = FactorOf(base);
  // Dark bases are lightened and white stays white: grey 48 has f of about 0.81 and gives 38.96 +
  // 48, cut to 86.
  auto channel = [f](int c) { return int(std::trunc(c * f + 255 * (1 - f))); };
  return Rgb(channel(R(base)), channel(G(base)), channel(B(base)));
}

TColor FaceColourFor(TColor colour) { return IsDarkColour(colour) ? ComputeFaceColour(colour) : colour; }

TToolbarColors ComputeToolbarColours(TColor base) {
  TToolbarColors c;
  c.Base = base;
  c.BaseFactor = FactorOf(base);
  c.Face = ComputeFaceColour(base);
  // Judged by the base, not the face: base grey 48 is dark although its face, 86, is above the
  // limit.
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
  // Light faces are darkened by a tenth (255 to 229), dark ones raised by up to 48 (86 to 134).
  // Rgb does not clamp, but the face of a dark base is at most 160 per channel, so the sum still
  // fits a byte.
  auto menu = [d](int v) { return d ? v + std::min(48, v * 12 / 10) : v * 9 / 10; };
  c.MenuColor = Rgb(menu(R(c.Face)), menu(G(c.Face)), menu(B(c.Face)));
  c.MenuText = AwayFrom(c.UiColors[1], c.MenuColor);
  c.MenuTextDisabled = AwayFrom(d ? Rgb(160, 160, 160) : Rgb(184, 184, 184), c.MenuColor);
  return c;
}

const TToolbarColors& ToolbarColors() { return gColors; }

void SetToolbarBaseColour(TColor base) { gColors = ComputeToolbarColours(base); }

}  // namespace qlx

namespace qlx {

void TintButtonPixels(platform::TSurface& surface, const TRect& rect, const TButtonTint& tint,
                      const TToolbarColors& colors) {
  // Tenths of the way to white: 0 for an enabled button at brightness 4 or more, 3 at the default
  // brightness 1, and 3 more when disabled.
  const int k = (tint.Enabled ? 0 : 3) + 4 - std::min<int>(tint.IconBrightness, 4);
  const int line = std::max(1, tint.LinePixels);
  const double t0 = colors.BaseFactor;
  const int baseR = int(colors.Base & 0xFF), baseG = int((colors.Base >> 8) & 0xFF), baseB = int((colors.Base >> 16) & 0xFF);
  const TRect area{std::max(0, rect.Left), std::max(0, rect.Top), std::min(surface.Width(), rect.Right),
                   std::min(surface.Height(), rect.Bottom)};
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    platform::TPixel* row = surface.Row(y);
    for (int32_t x = area.Left; x < area.Right; ++x) {
      // Counted from the button's corner and not from the clipped area, so the stripes stay put
      // when part of the button is cut off.
      const int bx = x - rect.Left, by = y - rect.Top;
      // The mixed state makes diagonal stripes, 2 × line pixels on and as many off.
      const bool checked = tint.CheckState == 1 || (tint.CheckState == 2 && (bx + by) % (4 * line) < 2 * line);
      // Surface pixels hold red in the high byte, the reverse of TColor.
      int c[3] = {int((row[x] >> 16) & 0xFF), int((row[x] >> 8) & 0xFF), int(row[x] & 0xFF)};  // R, G, B
      int d = 0;
      if (colors.DarkMode && checked)
        d = ((765 - c[0] - c[1] - c[2]) / ((tint.Enabled ? 0 : 8) + 4)) * 10 / (k + 6) + 48;
      for (int& v : c) v += (255 - v) * k / 10;
      if (checked) {
        const int target[3] = {tint.Enabled ? 200 : 180, tint.Enabled ? 223 : 200, tint.Enabled ? 247 : 222};
        // White becomes the target blue itself and darker pixels sink below it by two thirds of
        // their distance from white.
        for (int i = 0; i < 3; ++i) c[i] = std::max(0, target[i] - (255 - c[i]) * 2 / 3);
      }
      // Bright pixels move furthest towards the base and black ones not at all, so icon lines keep
      // their contrast. A white base makes t zero.
      const double t = double(c[0] + c[1] + c[2]) / 765.0 * t0;
      if (!tint.Enabled) {
        const int v = (c[0] + c[1] + c[2]) / 3;
        // t lies between 0 and 1, so the divisor stays between 2 and 3. With t = 0, a grey of 90
        // becomes 145.
        for (int& channel : c) channel = v + int(std::trunc((255 - v) / (3 - t)));
      }
      // Pressed has an effect only together with Hot: 200 drops to 173 when pressed and rises to
      // 222 when merely hovered.
      if (!tint.Framed && tint.Enabled && tint.Hot)
        for (int& v : c) v = tint.Pressed ? std::max(0, v - (255 - v) / 2) : std::min(255, v * 10 / 9);
      const int base[3] = {baseR, baseG, baseB};
      for (int i = 0; i < 3; ++i) c[i] = int(std::trunc(t * base[i] + (1 - t) * c[i]));
      if (colors.DarkMode)
        for (int& v : c) v = std::min(255, v + d);
      row[x] = platform::TPixel(std::clamp(c[0], 0, 255)) << 16 | platform::TPixel(std::clamp(c[1], 0, 255)) << 8 |
               platform::TPixel(std::clamp(c[2], 0, 255));
    }
  }
}

}  // namespace qlx
