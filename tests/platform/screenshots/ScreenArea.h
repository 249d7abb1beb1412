// A rectangle of the screen as the display shows it, for a window a test only knows the place
// of (a drop-down of a dialog's control).
#pragma once

#include "platform/Surface.h"
#include "platform/Types.h"

namespace qlx::test {

bool CaptureScreenArea(const TRect& screen, platform::TSurface& out);

}  // namespace qlx::test
