// The vertical reach of single glyphs' outlines, for layout that sizes letters by their ink
// (drop caps) rather than by the font's line metrics.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace qlx::platform {

class TSystemFont;

// How far a glyph's outline reaches above the baseline (Ascent) and below it (Depth), in
// whole pixels rounded outwards; a glyph wholly above the baseline has a negative depth.
struct TGlyphExtent {
  int32_t Ascent = 0;
  int32_t Depth = 0;
  friend bool operator==(const TGlyphExtent&, const TGlyphExtent&) = default;
};

// The extent of the glyph that shows `code` in the font, at the font's size. nullopt when
// the font has no glyph for it or the glyph has no outline (a space).
std::optional<TGlyphExtent> GlyphExtent(const TSystemFont& font, char32_t code);

}  // namespace qlx::platform
