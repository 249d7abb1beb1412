// How document text is smoothed on screen and in pictures: as the options' text rendering
// choice says ("without antialiasing" draws every glyph crisp, "ClearType" smooths every
// glyph), and with the default choice by the drawing path: glyphs placed at exact positions
// are smoothed, text snapped to whole pixels is drawn crisp.
#pragma once

#include "engine/layout/painting/LinePainter.h"
#include "platform/Canvas.h"

namespace qlx {

platform::TTextAntialias DocumentTextSmoothing(TTextPath path);

}  // namespace qlx
