// The hourglass over the active document window while the program works without a turn of
// the event loop, and the request that the pointer get its proper shape back afterwards
// (the shell's idle pass takes the request: ui/shell/window/CursorRestore.h).
#pragma once

namespace qlx {

// Shows the hourglass over the active document window at once; the idle pass restores the
// document's own cursor.
void ShowHourglassCursor();
void RequestCursorRestore();
bool CursorRestorePending();
// Takes the request: true when one was pending (it is then no longer).
bool TakeCursorRestoreRequest();

}  // namespace qlx
