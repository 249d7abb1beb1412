// The widths a line's characters are drawn with at the view's zoom. Layout measures with
// fonts at 16 times the screen size, but the screen draws with real fonts at the zoom, whose
// widths do not scale exactly; the line is measured again at the zoom and the rounding
// differences are spread over its characters so that every drawn character stays within a
// pixel or two of its layout position. The widths are cached per paragraph and zoom.
#pragma once

#include <cstdint>
#include <vector>

namespace qlx {

class TLine;

// Measures a line again with the fonts at the zoom: fills `positions` with Count + 1 values,
// the x of the line start then the x after each character, in pixels at the zoom. The line
// formatter installs it (it runs its own pass over the line's tagged text in measure-only,
// zoom-scaled mode); the line's fields are saved before and restored after the call. During
// the call the line's Positions holds one element: the line's start in layout units.
using TZoomLineMeasurer = void (*)(TLine& line, int32_t zoomX, int32_t zoomY, std::vector<int32_t>& positions);
void SetZoomLineMeasurer(TZoomLineMeasurer measurer);

// With a sub-pixel text path characters are drawn at their layout positions, so no zoom
// widths are needed. Off by default (whole-pixel drawing).
void SetExactTextPositions(bool on);
bool ExactTextPositions();

// Whether non-breaking spaces stretch in justified text (the user's option); such spaces
// then absorb drift like ordinary spaces do.
void SetJustifyNonBreakingSpaces(bool on);

// One line's input to the spreading: Count + 1 layout positions, Count characters, the
// paragraph's alignment (0 left, 1 centred, 2 right, 3 justified) and the horizontal zoom.
struct TZoomSpreadLine {
  const int32_t* Positions = nullptr;
  const char16_t* Text = nullptr;
  int32_t Count = 0;
  int32_t Alignment = 0;
  bool JustifyNonBreakingSpaces = false;
  int32_t ZoomX = 100;
};

// Turns the widths measured at the zoom into drawn widths: the pen runs with the measured
// widths; tabs (and stretchable spaces of justified text) jump to the exact layout position
// at the zoom and so absorb the error; otherwise, when the pen falls behind the layout by the
// tolerance (two pixels at 100% for left and centred text, one otherwise) the previous
// character grows by one pixel, and when it runs ahead it shrinks by one (after a space the
// tolerance is one pixel). `out` receives Count widths.
void SpreadZoomWidths(const TZoomSpreadLine& line, const uint16_t* measured, uint16_t* out);

// Makes the paragraph's zoom widths valid for the line: a new zoom invalidates the widths of
// every line of the paragraph; a line whose widths are valid is left alone. Needs the
// measurer (throws std::logic_error without one).
void EnsureZoomWidths(TLine& line);

}  // namespace qlx
