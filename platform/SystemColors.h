// The desktop's own colours for the few places where the program's palettes default to them
// (text and page of a window).
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

enum class TSystemColor {
  WindowText,  // text in an ordinary window
  Window,      // an ordinary window's background
};

// The colour (0x00BBGGRR) the desktop uses now; black text on white without a desktop.
TColor SystemColor(TSystemColor which);

}  // namespace qlx::platform
