/*
 * Turns the font manager's rendering mode into a font quality and that into smoothing on or off,
 * asking the drawing path only when the quality decides nothing.
 */
#include "engine/layout/painting/TextSmoothing.h"

#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/fonts/SharedFont.h"

namespace qlx {

platform::TTextAntialias DocumentTextSmoothing(TTextPath path) {
  const TFontManager* fonts = GetFontManager();
  // Without a font manager, mode 0 is used.
  switch (QualityForRenderingMode(fonts ? fonts->Options().RenderingMode : 0)) {
    case platform::FontQuality::NonAntialiased:
      return platform::TTextAntialias::Off;
    case platform::FontQuality::ClearType:
      return platform::TTextAntialias::On;
    default:
      return path == TTextPath::Positioned ? platform::TTextAntialias::On : platform::TTextAntialias::Off;
  }
}

}  // namespace qlx
