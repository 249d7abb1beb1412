// The frame state of a top-level window: normal, minimised, maximised or full screen, and the
// smallest client size the user may drag it to. The program's main window uses these; a
// child window ignores them.
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

class TWindow;

enum class TFrameState : uint8_t { Normal, Minimized, Maximized, FullScreen };

void SetFrameState(TWindow& window, TFrameState state);
TFrameState FrameState(TWindow& window);
// The user cannot make the client area smaller than this.
void SetMinimumClientSize(TWindow& window, TSize size);
TSize MinimumClientSize(TWindow& window);
// Whether the window is on the screen and the display has drawn it at least once.
bool IsExposed(TWindow& window);

}  // namespace qlx::platform
