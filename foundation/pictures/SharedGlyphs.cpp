#include "foundation/pictures/SharedGlyphs.h"

#include "foundation/pictures/GraphicsUtilities.h"

namespace qlx {

const platform::TBitmap& SharedGlyphStrip() {
  // Decoded once: every list item and status panel repaint cuts glyphs from it.
  static const platform::TBitmap strip = [] {
    platform::TBitmap picture;
    if (!LoadPNGResource("SHAREDGLYPHS", picture)) picture.Clear();
    return picture;
  }();
  return strip;
}

platform::TBitmap GetSharedGlyph(int n, TColor background, int screenPpi) {
  return GetSharedGlyph(SharedGlyphStrip(), n, background, screenPpi);
}

}  // namespace qlx
