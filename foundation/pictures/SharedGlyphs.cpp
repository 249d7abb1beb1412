/*
 * Decodes the glyph picture once into a function-local static and cuts single glyphs from it, as
 * bitmaps or as surfaces.
 */
#include "foundation/pictures/SharedGlyphs.h"

#include "foundation/pictures/GraphicsUtilities.h"

namespace qlx {

const platform::TBitmap& SharedGlyphStrip() {
  // Decoded once: every list item and status panel repaint cuts glyphs from it.
  static const platform::TBitmap strip = [] {
    platform::TBitmap picture;
    // A failed load is cached too, as an empty strip, and is not retried.
    if (!LoadPNGResource("SHAREDGLYPHS", picture)) picture.Clear();
    return picture;
  }();
  return strip;
}

platform::TBitmap GetSharedGlyph(int n, TColor background, int screenPpi) {
  return GetSharedGlyph(SharedGlyphStrip(), n, background, screenPpi);
}

bool SharedGlyphSurface(int n, TColor background, platform::TSurface& out) {
  const platform::TBitmap glyph = GetSharedGlyph(n, background);
  if (glyph.IsEmpty() || !out.Allocate(glyph.Width(), glyph.Height())) return false;
  // The mask clears the top byte, so only the 24 colour bits reach the surface.
  for (int32_t y = 0; y < glyph.Height(); ++y)
    for (int32_t x = 0; x < glyph.Width(); ++x) out.Row(y)[x] = glyph.GetPixel(x, y) & 0xFFFFFF;
  return true;
}

}  // namespace qlx
