// The small drawings the interface shares: solid fills, etched and bevelled lines, dotted
// guides, the wavy line of spelling marks, and the sample line of each underline kind shown
// in lists. They draw on a canvas in exact pixels; the geometry comes from LinePatterns.h.
#pragma once

#include "foundation/pictures/LinePatterns.h"
#include "platform/Types.h"

namespace qlx {

namespace platform {
class TCanvas;
class TSystemFont;
struct TCanvasFont;
}  // namespace platform

// The canvas font that draws with the glyphs the system font measures with.
platform::TCanvasFont CanvasFontOfSystemFont(const platform::TSystemFont& font);

// Colours are 0x00BBGGRR. Right and bottom edges are exclusive, as everywhere on the canvas.
void FillSolidRect(platform::TCanvas& canvas, const TRect& rect, TColor color);

// A line from x1 up to x2 in the desktop's button-shadow colour at y and one in its
// button-highlight colour at y + 1: a groove in the surface.
void DrawEtchedLine(platform::TCanvas& canvas, int32_t x1, int32_t x2, int32_t y);

// A one-pixel frame just inside the rectangle: left and top edges in colour1, right and
// bottom edges in colour2, which also takes the top-right and bottom-left corners.
void DrawBevelFrame(platform::TCanvas& canvas, const TRect& rect, TColor colour1, TColor colour2);

// A dot every 5 pixels from x1 up to x2 (y1 up to y2), each a square as thick as the
// interface's scaled line thickness, its top-left corner on the line.
void DrawDottedHLine(platform::TCanvas& canvas, int32_t x1, int32_t x2, TColor color, int32_t y);
void DrawDottedVLine(platform::TCanvas& canvas, int32_t x, int32_t y1, TColor color, int32_t y2);

// The wave of WavyLineVertices in a solid pen, clipped to its band (the canvas's clip is
// restored afterwards). A pen wider than one pixel is drawn as that many one-pixel waves
// stacked downwards from half the width above the line, which keeps every pixel exact.
void DrawWavyLine(platform::TCanvas& canvas, const TWavyLineSpec& spec, TColor color);

// The sample of one underline kind in a list item's rectangle, centred vertically, with the
// interface's scaled line thickness. Bars and waves take `color` (the brush of the item);
// kinds 0 and 2 write their text in the canvas's text colour with `textFont`, at the left
// or centred, and set that font on the canvas. False when a text kind has no font to draw
// with.
bool DrawUnderlineSample(platform::TCanvas& canvas, const TRect& rect, int32_t kind, bool centred, TColor color,
                         const platform::TSystemFont* textFont);

}  // namespace qlx
