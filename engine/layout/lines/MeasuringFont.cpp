/*
 * Works out the heights needed to measure a character format, then selects the shared fonts for
 * them. MeasuringHeights does the arithmetic alone; SelectMeasuringFont takes its result to the
 * font manager and collects font, metrics and kerning pairs.
 */
#include "engine/layout/lines/MeasuringFont.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/fonts/SharedFont.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/Scaling.h"

namespace qlx {

namespace {

// Without a document the zoomed flag has no effect.
int32_t HeightOf(const TDoc* doc, int32_t size, uint32_t flags) {
  if ((flags & MeasureFlag::ZoomedResolution) && doc) return doc->FontSizeToPixels(size);
  return HalfPointsToFontHeight(size);
}

bool MeasuredPropSet(int32_t v) { return v != static_cast<int32_t>(kUndefined32); }

}  // namespace

// At size 200, small capitals give 160, a script 130, and both together 104. The script height is
// taken from the unreduced size, which avoids rounding twice.
TMeasuringHeights MeasuringHeights(const TDoc* doc, const TCharFormat& format, uint32_t flags) {
  TMeasuringHeights h;
  const bool smallCaps = (flags & MeasureFlag::SmallCaps) && MeasuredPropSet(format[TCharProp::SmallCaps]) &&
                         format[TCharProp::SmallCaps] != 0;
  const int32_t size = format[TCharProp::Size];
  h.Size = smallCaps ? MulDiv(size, 80, 100) : size;
  h.Height = HeightOf(doc, h.Size, flags);
  const int32_t script = format[TCharProp::Script];
  if ((flags & MeasureFlag::Script) && (script == 1 || script == 2)) {
    // From the format's own size: 52% is the 80% of small capitals times the 65% of scripts.
    const int32_t reduced = smallCaps ? MulDiv(size, 5200, 10000) : MulDiv(size, 65, 100);
    h.ScriptHeight = HeightOf(doc, reduced, flags);
  }
  const int32_t threshold = format[TCharProp::Kerning];
  // The threshold is compared with the size after small capitals but before the script reduction:
  // at size 200, a threshold of 180 loads pairs for plain text, not for small capitals (160).
  h.LoadKerning = (flags & MeasureFlag::Kerning) && MeasuredPropSet(threshold) && threshold > 0 && h.Size >= threshold;
  return h;
}

TMeasuringFont SelectMeasuringFont(const TDoc* doc, const TCharFormat& format, uint32_t flags, TFontManager& fonts,
                                   platform::TCanvas* canvas) {
  const TMeasuringHeights h = MeasuringHeights(doc, format, flags);
  const bool stay = (flags & MeasureFlag::StaySelected) != 0;
  TMeasuringFont out;
  TSharedFont& full = fonts.SelectSharedFont(format, h.Height, stay, canvas);
  out.Font = &full;
  out.Ascent = full.Ascent();
  out.Descent = full.Descent();
  int32_t currentHeight = h.Height;
  if (h.ScriptHeight != 0) {
    // Selected after the full-size font, so with StaySelected it is the last one asked to stay.
    out.Font = &fonts.SelectSharedFont(format, h.ScriptHeight, stay, canvas);
    currentHeight = h.ScriptHeight;
  }
  // The registry reads the pairs from the font itself; it needs no selection of ours.
  if (h.LoadKerning) out.Kerning = &fonts.GetKerningPairs(format, currentHeight);
  return out;
}

}  // namespace qlx
