// The Spotlight effect of a document view: everything outside the current line or paragraph
// is turned grey (dimmed at one of four levels, optionally blurred along the rows), so that
// the text being worked on stands out. Here: the user's options, the rectangle the spotlight
// keeps clear, and the greying of a painted surface.
#pragma once

#include "engine/model/document/DocPos.h"
#include "platform/Surface.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDoc;
class TDocView;

struct TSpotlightOptions {
  bool Blur = false;
  int32_t Level = 0;         // dimming 0 (none) to 4 (heavy)
  bool WholeParagraph = false;
  bool Centre = false;       // keep the spotlight in the middle of the window
  int32_t MinHeight = 0;     // pixels; 0 = none

  // From the option bits: 0 blur, 1-4 the dimming level (the highest set bit counts), 5 the
  // paragraph instead of the line, 6 centring; and the minimum height.
  static TSpotlightOptions FromBits(uint32_t bits, int32_t minHeight);
  bool DoesAnything() const { return Blur || Level > 0; }
};

// Whether the spotlight shows whole paragraphs rather than the caret's line (the option).
bool& SpotlightWholeParagraphs();
// The span the selection covers (ends in different cells widen to whole rows); without a
// selection the caret's line (its whole paragraph in paragraph mode or when the caret's line
// is not laid out).
TDocRange SpotlightRange(TDoc& doc);

// The rectangle the spotlight keeps clear for a range, in document pixels: from the range's
// first line to its last, across the column (or the table cell) that holds them, a pixel of
// room above and below, grown to the minimum height around its middle. In the draft views and
// for ranges whose ends lie in different tables it spans the whole document area. False (no
// spotlight) when an end is not laid out, the ends lie in different stories or, in Print
// Layout, in different columns.
bool SpotlightRect(TDocView& view, const TDocRange& range, const TSpotlightOptions& options, TRect& out);

// Greys the pixels of `area` (surface pixels) outside `spot`, rows from firstRow to lastRow
// (inclusive). The grey is (6 − level) / 18 of the pixel's R + G + B, or with blur the same of
// the average over the eleven pixels around it in its row, taken from the row as it was
// painted.
void ApplySpotlight(platform::TSurface& surface, const TRect& area, const TRect& spot, const TSpotlightOptions& options,
                    int32_t firstRow, int32_t lastRow);

}  // namespace qlx
