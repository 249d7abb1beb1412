// The pointer's proper shape after the program showed the hourglass: the idle pass hands the
// document window under the pointer a mouse move at the pointer's place, and the window then
// chooses its cursor as for any move. While the user is still moving the mouse, the window
// gets real moves anyway and the restore waits for the next pass.
#pragma once

#include "ui/document/window/HourglassCursor.h"

namespace qlx {

// The idle pass's step: takes the request and, with an active document that is not in a
// mouse action, resends the mouse move.
void RunCursorRestoreStep();

}  // namespace qlx
