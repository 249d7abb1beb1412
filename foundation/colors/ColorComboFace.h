// The face of the program's colour boxes (the colour palette's and the interface colour's):
// background, frame and drop button, with the edit area left for the box to show its colour,
// and the focus mark around that area.
#pragma once

#include "platform/Canvas.h"
#include "platform/Types.h"

namespace qlx {

// Draws the box's face at its size; returns the edit area.
TRect PaintColorComboFrame(platform::TCanvas& canvas, TSize size);
void PaintColorComboFocus(platform::TCanvas& canvas, const TRect& edit);

}  // namespace qlx
