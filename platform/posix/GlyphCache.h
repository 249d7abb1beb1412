// Rendered glyphs for the canvas, kept per font file, face, size, synthetic slant, width
// scale and quarter-pixel phase, so that a repaint copies masks instead of rasterising
// outlines. Monochrome masks are rendered with dropout control: a stroke thinner than a
// pixel still leaves a pixel, so small text stays legible at every size and resolution.
// Internal to the platform layer; GUI thread only, like the fonts.
#pragma once

#include "platform/Canvas.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx::platform::glyphcache {

enum class TGlyphMode : uint8_t { Mono, Smooth };

// Horizontal positions are kept to a quarter pixel for smoothed text.
constexpr int32_t kPhases = 4;
// Above this em size glyphs are not cached (they are rare and large); the canvas fills
// their outlines instead.
constexpr int32_t kMaxCachedEm = 256;

// One rendered glyph: Width x Height coverage values (0 or 255 when monochrome), with its
// top-left corner relative to the glyph's origin on the baseline.
struct TGlyphMask {
  int32_t Left = 0;
  int32_t Top = 0;  // negative: above the baseline
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Coverage;
};

class TGlyphSet {
 public:
  // The glyphs of a canvas font in a mode, shared while in use. nullptr when the font file
  // cannot be opened or the size is out of the cached range.
  static std::shared_ptr<TGlyphSet> For(const TCanvasFont& font, TGlyphMode mode);
  // Forgets every set (fonts changed); sets in use stay valid.
  static void ForgetAll();
  ~TGlyphSet();
  TGlyphSet(const TGlyphSet&) = delete;
  TGlyphSet& operator=(const TGlyphSet&) = delete;

  // The glyph that shows a code point (0: the missing-glyph box), with the same rules as
  // measuring: symbol faces answer byte codes, and a face standing in for a symbol font
  // answers the symbol font's private-use codes at their Unicode places.
  uint32_t GlyphFor(char32_t code) const;
  // The glyph rendered at phase (0 .. kPhases-1) quarter pixels right of its origin. The
  // reference stays valid until the next call.
  const TGlyphMask& Mask(uint32_t glyph, int32_t phase);

  struct TImpl;

 private:
  explicit TGlyphSet(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> Impl;
};

}  // namespace qlx::platform::glyphcache
