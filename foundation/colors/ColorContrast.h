// Colours against their background: the mapping that keeps document colours legible on a
// dark page, and the contrast measures of the accessibility guidelines. Colours are
// 0x00BBGGRR (red in the low byte); the measures ignore the high byte. Callers resolve the
// automatic colour (0xFF000000) before they ask.
#pragma once

#include "platform/Types.h"

namespace qlx {

// Maps a colour meant for a white page onto the given background, treating 255 − channel as
// the amount of ink: black on white stays black, white on any background becomes it. The
// result's high byte is clear.
TColor MapColorToBackground(TColor color, TColor background);

// One channel 0..255 to linear light.
double SrgbToLinear(int value);
double RelativeLuminance(TColor color);
// (lighter + 0.05) ÷ (darker + 0.05), from 1 to 21.
double ContrastRatio(TColor a, TColor b);

// The colour when its contrast with the background is at least 3; otherwise white or black,
// whichever contrasts more (white on a tie), when that beats the colour itself. A colour that
// is kept is returned as given.
TColor EnsureContrastingColor(TColor color, TColor background);

}  // namespace qlx
