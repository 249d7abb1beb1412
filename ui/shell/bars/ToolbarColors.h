// The colours the command bars, the band, the menu bar and the program's menus derive from
// the colour mode's base colour: the face, the separator, the menu and menu-text colours, the
// hover frame, the mark and warning colours and a table of seven interface colours, each with
// a light and a dark variant. Colours are 0x00BBGGRR.
#pragma once

#include "platform/Types.h"

#include <array>

namespace qlx {

struct TToolbarColors {
  TColor Base = 0xFFFFFF;
  double BaseFactor = 0;  // 1 - (R + G + B) / 765
  TColor Face = 0xFFFFFF;
  bool DarkMode = false;
  TColor Separator = 0x808080;
  TColor Mark = 0x0000FF;
  TColor WarningText = 0x0000E0;
  TColor HoverFrame = 0xFF8080;
  TColor MenuColor = 0xE5E5E5;
  TColor MenuText = 0;
  TColor MenuTextDisabled = 0;
  std::array<TColor, 8> UiColors{};  // 1-7; 0 unused
};

bool IsDarkColour(TColor colour);
// Each component c of the base: trunc(c × factor + 255 × (1 - factor)).
TColor ComputeFaceColour(TColor base);
// For a dark colour the face it would give as a base; other colours unchanged.
TColor FaceColourFor(TColor colour);
TToolbarColors ComputeToolbarColours(TColor base);

// The colours in force; SetToolbarBaseColour recomputes them.
const TToolbarColors& ToolbarColors();
void SetToolbarBaseColour(TColor base);

}  // namespace qlx

#include "platform/Surface.h"

namespace qlx {

// The look of a button's pixels: lightened by the icon brightness, blue where checked (striped
// when mixed), grey when disabled, then blended towards the base colour of the colour mode.
struct TButtonTint {
  bool Enabled = true;
  uint8_t CheckState = 0;
  uint8_t IconBrightness = 1;
  bool Framed = true;
  bool Hot = false;
  bool Pressed = false;
  int32_t LinePixels = 1;
};
void TintButtonPixels(platform::TSurface& surface, const TRect& rect, const TButtonTint& tint,
                      const TToolbarColors& colors);

}  // namespace qlx
