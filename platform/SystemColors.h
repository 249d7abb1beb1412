// The desktop's own colours for the few places where the program's palettes default to them
// (text and page of a window) and the edges of etched and bevelled lines.
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

enum class TSystemColor {
  WindowText,  // text in an ordinary window
  Window,      // an ordinary window's background
  ButtonShadow,     // the dark edge of raised and etched borders
  ButtonHighlight,  // the light edge of raised and etched borders
};

// The colour (0x00BBGGRR) the desktop uses now; without a desktop, black text on white with
// grey shadows and white highlights.
TColor SystemColor(TSystemColor which);

}  // namespace qlx::platform
