// The miniature page the page set-up, columns, page-number and envelope dialogs show: page
// outline with a shadow, margins, simulated text lines in one or more columns with their
// separator, a page-number mark, a two-page spread for mirrored margins, or an envelope with
// its address blocks. It paints with the colour scheme's page and text colours.
#pragma once

#include "engine/model/sections/PageFormat.h"
#include "engine/model/sections/Section.h"
#include "foundation/colors/ColorManager.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

namespace platform {
class TCanvas;
}
struct TEnvelopeOptions;

namespace PageSampleKind {
inline constexpr uint32_t Frame = 0x1;     // outline and shadow around the page
inline constexpr uint32_t Envelope = 0x2;  // address blocks and stamp instead of text
}  // namespace PageSampleKind

// Where the page number stands: Vertical 0 top, 1 bottom; Alignment 0 left, 1 centre,
// 2 right, 3 inside, 4 outside.
struct TPageNumberPlacement {
  uint8_t Vertical = 1;
  uint8_t Alignment = 1;
};

// What the sample is painted with besides the page format.
struct TPageSampleStyle {
  TColorScheme Scheme{};
  TColor Background = 0xFFFFFF;  // the canvas brush the sample stands on
  int32_t LineUnit = 1;          // pixels of one simulated text line
  const TEnvelopeOptions* Envelope = nullptr;  // required for the envelope kind
};

// scope: 0 the whole text area in the new column layout; 1 the new layout from near the top;
// 2-4 the new layout in the middle of the page, between stretches in the old layout.
void DrawPageSample(platform::TCanvas& canvas, const TRect& rect, const TPageFormat& pageFormat, uint32_t kind, int scope,
                    const TPageNumberPlacement* pageNumber, const TSectColumns* columns, const TPageSampleStyle& style);

}  // namespace qlx
