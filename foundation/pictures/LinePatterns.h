// The geometry of the small decorative lines the interface draws: dotted guides, the wavy
// line of spelling marks and underline samples, and the sample line of each underline kind
// shown in lists. Painters draw what these compute; nothing here touches a canvas.
#pragma once

#include "platform/Types.h"

#include <string_view>
#include <vector>

namespace qlx {

// The dots of a dotted line from x1 up to x2 (or y1 up to y2), one every 5 pixels, each a
// square as thick as the given line thickness.
std::vector<TRect> DottedHLineDots(int32_t x1, int32_t x2, int32_t y, int32_t thickness);
std::vector<TRect> DottedVLineDots(int32_t x, int32_t y1, int32_t y2, int32_t thickness);

struct TWavyLineSpec {
  int32_t X1 = 0;
  int32_t X2 = 0;
  int32_t PenWidth = 1;
  int32_t Amplitude = 1;
  int32_t Period = 4;
  int32_t PhaseOrigin = 0;  // crests lie where x + PhaseOrigin is a multiple of the period
  int32_t BaselineY = 0;
};

// The band the wave is clipped to: from baseline − 2 × amplitude − pen − 1 to baseline +
// 2 × amplitude + pen + 2, bottom exclusive.
struct TWavyLineBand {
  int32_t Top = 0;
  int32_t Bottom = 0;
};

// Fills vertices with the wave's polyline (reusing its capacity, as waves are drawn for every
// marked word): a vertex every half period from x1 rounded down to the period grid to x2
// rounded up, alternately baseline + amplitude and baseline − amplitude. With pen, amplitude
// and period all at least 3, every apex becomes a flat piece as wide as the pen. A period
// below 2 gives no vertices.
TWavyLineBand WavyLineVertices(const TWavyLineSpec& spec, std::vector<TPoint>& vertices);

// The sample of one underline kind inside a list item's rectangle, centred vertically.
struct TUnderlineSample {
  enum class TText : uint8_t { None, NoUnderline, WordsOnly };
  TText Text = TText::None;           // kinds 0 and 2 show a text instead of a line
  std::vector<TRect> Bars;            // solid and patterned kinds, clipped to the right edge
  std::vector<TWavyLineSpec> Waves;   // the wave kinds, drawn in the brush colour
};

// The texts shown, on a transparent background, for kinds 0 and 2.
inline constexpr std::string_view kNoUnderlineSampleText = "(None)";
inline constexpr std::string_view kWordsOnlySampleText = "Words only";

// u is the interface's scaled line thickness. Kinds without a sample give an empty result.
TUnderlineSample UnderlineSample(const TRect& rect, int32_t kind, int32_t u);

}  // namespace qlx
