// Runs a dialog modally and, once it ends, gives the keyboard back to the window and the
// control it was opened from. A window manager usually re-activates the window below a closed
// dialog by itself, but on a bare X server (or under a manager that leaves focus where the
// pointer is) the keyboard would stay on the closed dialog's window or on the screen's root,
// and the user's next keys would reach no document.
#pragma once

class QDialog;

namespace qlx::platform {

// Starts following which control has the keyboard, so that a dialog opened while no window
// is active (just after a menu closed) still knows where it came from. Called once the
// application object exists.
void FollowKeyboardPlace();

// `dialog.exec()`, with the keyboard handed back afterwards; the dialog's result code.
int RunModalDialog(QDialog& dialog);

}  // namespace qlx::platform
