// The three buttons of a document window's frame (minimise, maximise or restore, close):
// where they sit at the right end of a strip, which one a point hits, and how they are drawn.
// The caption strip of a document window and, while one is maximised, the menu bar show them.
#pragma once

#include "platform/Canvas.h"

#include <array>

namespace qlx {

enum class TFrameButton : uint8_t { None, Minimize, Maximize, Close };

// Right to left: close, maximise (restore), minimise; square, the strip's height less a margin.
std::array<TRect, 3> FrameButtonRects(const TRect& strip);
TFrameButton FrameButtonAt(const TRect& strip, TPoint point);
// `maximized` draws the restore glyph in place of the maximise one.
void PaintFrameButtons(platform::TCanvas& canvas, const TRect& strip, bool maximized, TColor face, TColor ink);

}  // namespace qlx
