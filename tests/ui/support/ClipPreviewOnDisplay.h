// Test support: the clip preview window opened as a user opens it, its enlarged page captured
// and the window closed with Esc.
#pragma once

#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"

#include <functional>

namespace qlx::test {

// Runs `open` (the click that opens the preview window) and, once the window is up, captures
// it into `enlarged` and presses Esc in its page. True when the window closed that way; a
// window that never comes is rejected after 20 s.
inline bool CaptureClipPreviewAndClose(const std::function<void()>& open, platform::TSurface& enlarged) {
  bool closed = false;
  TOneShotTimer guard(20000, [] { RejectModalDialog(); });
  TOneShotTimer step(100, [&] {
    if (!WaitForModalDialog("PreviewWindow")) return;
    CaptureModalDialog(enlarged);
    closed = PressKeyInModalChild("PreviewScroll", TDisplayKey::Escape);
  });
  open();
  return closed;
}

}  // namespace qlx::test
