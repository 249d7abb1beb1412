// The mouse pointer on the desktop, wherever it is (not only over the program's windows), and
// children that float over their siblings: a band that hides itself watches the pointer
// come near, and shows itself above the windows it covers. Tests move the pointer as a user
// does.
#pragma once

#include "platform/Types.h"

#include <optional>

namespace qlx::platform {

class TWindow;

// The pointer's position in virtual-desktop pixels; empty without a desktop.
std::optional<TPoint> PointerScreenPosition();
// The mouse buttons held (ShiftState::Left, Right, Middle), as the program's own input
// events left them: unlike the keyboard modifiers this asks the display nothing, so idle work
// may look at it after every key.
uint16_t HeldMouseButtons();
// Moves the pointer (the windows under it get their enter, move and leave events).
void MovePointerTo(TPoint screenPoint);
// A window's client rectangle on the virtual desktop.
TRect ClientScreenRect(const TWindow& window);
// Stacks a child window above its siblings.
void BringChildToFront(TWindow& window);

}  // namespace qlx::platform
