// Document values and the layout units of the line formatter and painters. Text is measured
// with fonts at 16 times their screen size, so a layout unit is a sixteenth of a screen pixel
// at 100%; only while a document is zoom-scaled are layout units pixels at the view's zoom.
#pragma once

#include <cstdint>

namespace qlx {

// The part of a document's view state these conversions read. The document owns one; the
// conversions take a pointer so that callers without a document pass nullptr.
struct TZoomState {
  int32_t VerticalZoom = 100;    // percent
  int32_t HorizontalZoom = 100;  // percent
  bool ZoomScaled = false;       // on only while the line formatter positions at the zoom
};

// Document value to layout units. Negative values mirror around one half: the result for
// n < 0 is 1 minus the result for 1 − n, so each pair is exact on values the apply side made.
int32_t ApplyZoomX(int32_t n, const TZoomState* document);
int32_t ApplyZoomY(int32_t n, const TZoomState* document);

// Layout units to document value, rounded to nearest with halves up, mirrored likewise.
int32_t RemoveZoomX(int32_t v, const TZoomState* document);
int32_t RemoveZoomY(int32_t v, const TZoomState* document);

// Sixteenths to whole units without a document.
int32_t SixteenthsToWhole(int32_t v);

}  // namespace qlx
