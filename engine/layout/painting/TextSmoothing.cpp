#include "engine/layout/painting/TextSmoothing.h"

#include "engine/model/fonts/FontRegistry.h"

namespace qlx {

platform::TTextAntialias DocumentTextSmoothing(TTextPath path) {
  const TFontManager* fonts = GetFontManager();
  switch (fonts ? fonts->Options().RenderingMode : 0) {
    case 1:
      return platform::TTextAntialias::Off;
    case 2:
      return platform::TTextAntialias::On;
    default:
      return path == TTextPath::Positioned ? platform::TTextAntialias::On : platform::TTextAntialias::Off;
  }
}

}  // namespace qlx
