// Where this process's own windows are for the X server: the modal dialog shown now, the
// top-level X window of a program window, and a window's place on the screen, so that tests
// of in-process windows aim the server's input (TXServerInput) at them.
#pragma once

#include "platform/Types.h"
#include "tests/support/XServerInput.h"

#include <cstdint>

namespace qlx::platform {
class TForm;
class TWindow;
}  // namespace qlx::platform

namespace qlx::test {

// The X window of the modal dialog this process shows now (0 without one), and the
// top-level X window of one of this process's windows.
uint32_t ModalDialogWindow();
uint32_t TopLevelWindowOf(platform::TWindow& window);
// The X window of a form shown without a modal loop (a find window, a tool window).
uint32_t WindowOfForm(platform::TForm& form);
// Where a window of this process lies on the screen.
TRect ScreenRectOf(platform::TWindow& window);

// Handles this process's events until they include all the input sent through `x` so far:
// this process answers an echo sent behind that input once it has handled it (see
// platform/qt/InputEcho.h). A menu or dialog the input opens runs its loop in here. False,
// with a message, when the answer never comes (a guard against a hang, a minute).
bool HandleOwnInput(TXServerInput& x);

// Waits until the window shows on the display, the program has handled every event its
// showing made the server send (a pointer resting where it opened crosses into it) and its idle
// pass has run: a window that ought to stay has then met everything that could take it away.
// False, with a message, after a guard against a hang.
bool HandleShowingOf(platform::TWindow& window);

// The real pointer moved through the X server to a client point of the window, and the move
// handled: the window and every other one see the enter, move and leave a user's hand makes,
// and the program's own question where the pointer is gets the same answer.
void MoveMouse(platform::TWindow& window, TPoint point);
// The real pointer taken off the window to the corner of the screen farthest from it, and
// the move handled.
void LeaveWindow(platform::TWindow& window);

}  // namespace qlx::test
