// Selecting the font that measures text: the shared font of a character format at the
// screen size (or, while a document measures at its zoom, at the document's zoomed
// resolution), reduced for small capitals and for raised and lowered text, with the kerning
// pairs loaded when the format asks for them. The current ascent and descent are those of
// the full-size font, so a superscript never changes the line's metrics by its own size.
#pragma once

#include "engine/model/formats/CharFormat.h"

#include <cstdint>

namespace qlx {
namespace platform {
class TCanvas;
}

class TDoc;
class TFontManager;
struct TKerningPairs;
class TSharedFont;

namespace MeasureFlag {
inline constexpr uint32_t ZoomedResolution = 0x01;  // height at the document's zoomed resolution
inline constexpr uint32_t Kerning = 0x02;           // load the kerning pairs when the format asks
inline constexpr uint32_t Script = 0x04;            // the reduced font of raised and lowered text
inline constexpr uint32_t SmallCaps = 0x08;         // small capitals at 80%
inline constexpr uint32_t StaySelected = 0x10;      // keep the font selected in the canvas
}  // namespace MeasureFlag

// The font heights SelectMeasuringFont uses, worked out from the format's size (half-points,
// already the measuring size: 16 times the point size during layout).
struct TMeasuringHeights {
  int32_t Size = 0;           // after the small-caps reduction
  int32_t Height = 0;         // the full-size font's (negative) height
  int32_t ScriptHeight = 0;   // the reduced font's height; 0 when no reduced font is used
  bool LoadKerning = false;
};
TMeasuringHeights MeasuringHeights(const TDoc* doc, const TCharFormat& format, uint32_t flags);

struct TMeasuringFont {
  TSharedFont* Font = nullptr;  // the current font (the reduced one for raised text)
  int32_t Ascent = 0;           // of the full-size font
  int32_t Descent = 0;
  const TKerningPairs* Kerning = nullptr;  // nullptr unless loaded
};
TMeasuringFont SelectMeasuringFont(const TDoc* doc, const TCharFormat& format, uint32_t flags, TFontManager& fonts,
                                   platform::TCanvas* canvas);

}  // namespace qlx
