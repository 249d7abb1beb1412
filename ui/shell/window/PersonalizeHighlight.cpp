/*
 * Holds the byte of framed parts and draws nested red frames around one.
 */
#include "ui/shell/window/PersonalizeHighlight.h"

#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace qlx {

uint8_t& PersonalizeHighlight() {
  static uint8_t flags = 0;
  return flags;
}

void DrawPersonalizeHighlight(platform::TCanvas& canvas, TSize area) {
  constexpr TColor kHighlightRed = 0x0000FF;
  const int32_t frames = ScaledUILineThickness();
  // The second test stops the frames before they cross: 3 pixels high takes two.
  for (int32_t i = 0; i < frames && 2 * i < std::min(area.Width, area.Height); ++i)
    canvas.FrameRect({i, i, area.Width - i, area.Height - i}, kHighlightRed);
}

}  // namespace qlx
