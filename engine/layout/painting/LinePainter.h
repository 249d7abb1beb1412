// Painting one laid-out line of a paragraph onto a canvas at the target's own resolution and
// zoom: the background layer (highlight, field shading, tab leaders and marks, bookmark
// brackets), the text runs with their effects, and the decorations drawn over the text
// (underlines of every kind, strike-through, spelling waves). The screen, previews and printed
// pages use the same painter; only the target description differs.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/paragraphs/ParProofing.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {
namespace platform {
class TCanvas;
}

class TFontManager;
class TLine;
class TPar;

// What the spelling checker knows about the lines the screen shows. The painter asks for
// every line it draws (the checker may check a line not yet checked first) and draws every
// mark it gets back that overlaps the line, except marks of the kind that is never drawn.
class ISpellingMarks {
 public:
  virtual ~ISpellingMarks() = default;
  // inPageBox: the line belongs to a header or footer, which every page paints again.
  // nullptr: nothing to draw on this line.
  virtual const std::vector<TSpellingMark>* MarksForLine(TLine& line, bool inPageBox) = 0;
};

// How runs of text reach the canvas: whole-pixel advances (every character starts on the
// pixel nearest its layout position, drawn without smoothing), or smoothed glyphs placed at
// their exact fractional layout positions.
enum class TTextPath : uint8_t { Advances, Positioned };

namespace PaintPass {
inline constexpr uint32_t Background = 1;
inline constexpr uint32_t Text = 2;
inline constexpr uint32_t Decoration = 4;
inline constexpr uint32_t All = 7;
}  // namespace PaintPass

struct TLinePaintTarget {
  platform::TCanvas* Canvas = nullptr;
  int32_t DpiX = 96;   // the target's pixels per inch (96 for the screen at 100%)
  int32_t DpiY = 96;
  int32_t Zoom = 100;  // percent
  TTextPath Path = TTextPath::Advances;
  // Screen painting shows the marks that only help editing (formatting marks, field and
  // bookmark marks, spelling waves); previews and printing leave them out.
  bool Screen = true;
};

struct TLinePaintOptions {
  bool ShowMarks = false;      // formatting marks ("Special Symbols" mode)
  bool SpaceDots = false;      // spaces shown as middle dots while marks are shown
  int32_t FieldShading = 1;    // 0 never, 1 while marks are shown, 2 always
  bool Dimmed = false;         // the line lies outside the active area: light grey
  TColor MarkColor = 0x808080; // formatting marks and bookmark brackets
  TColor AutoTextColor = 0x000000;
  TColor Background = 0xFFFFFF;
  ISpellingMarks* Spelling = nullptr;
  bool InPageBox = false;      // the lines of a header or footer (set by the page painter)
  // Patterned underlines keep their phase to this x, so they do not shift while scrolling.
  int32_t PatternOriginX = 0;
};

// Inline pictures and rules are drawn by the shapes unit: it gets the object's cell in the
// line (left and right edges and the baseline, device pixels) during the text pass.
using TInlineObjectPainter = void (*)(const TPar& par, int32_t shape, int32_t left, int32_t right, int32_t baseline,
                                      const TLinePaintTarget& target, bool dimmed);
void SetInlineObjectPainter(TInlineObjectPainter painter);

// Draws the passes of `line` with its flow box's left edge at device x and its top at y.
// The line must be laid out (its Positions filled) and its paragraph's space-before source
// installed. Painting never fails on bad data: what cannot be drawn is left out.
void PaintLine(TLine& line, TFontManager& fonts, const TLinePaintTarget& target, int32_t x, int32_t y,
               uint32_t passes, const TLinePaintOptions& options);

// Geometry shared with the caret and the tests.
struct TUnderlineGeometry {
  int32_t Offset = 0;      // below the baseline
  int32_t Thickness = 1;
  int32_t SecondGap = 0;   // double: the second line this much lower (0 = none)
  int32_t Dash = 0;        // patterned kinds: dash and gap lengths (0 = solid)
  int32_t Gap = 0;
  int32_t Dot = 0;         // dash-dot kinds: the dot length (gaps around dots equal it)
  int32_t Dots = 0;        // dots after each dash: 0, 1 or 2
  int32_t WavePeriod = 0;  // wave kinds (0 = no wave)
  int32_t WaveAmplitude = 0;
};
// The geometry of underline `kind` for a font of ascent a pixels; wave periods are at least
// `period`. A kind that draws nothing gives Thickness 0.
TUnderlineGeometry UnderlineGeometry(int32_t kind, int32_t ascent, bool bold, int32_t period);

// The em height (negative, as descriptions take it) of a font of `halfPoints` at a target.
int32_t PaintFontHeight(int32_t halfPoints, int32_t dpiY, int32_t zoom);

}  // namespace qlx
