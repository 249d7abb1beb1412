// System-wide hot keys: a key combination taken for the program on the whole display, so that
// it reaches the program while another program has the keyboard (or the program's own popup
// menu holds it). On an X display the key is grabbed on the root window, for every state of
// Caps Lock and Num Lock; the server gives a key to one grab only, so a combination another
// program grabbed first is refused. Without an X display (off-screen runs, Wayland) nothing
// can be taken and every request says so.
#pragma once

#include "platform/Keys.h"

#include <cstdint>
#include <functional>

namespace qlx::platform {

enum class TGlobalKeyResult : uint8_t {
  Taken,
  HeldElsewhere,  // another program holds the combination
  Unsupported,    // no X display, or a key the keyboard does not have
};

// Takes the combination (Shift, Alt and Ctrl bits of the shift state, and a virtual key) under
// the identifier, in place of anything the identifier held before.
TGlobalKeyResult TakeGlobalHotKey(int32_t id, TShiftState modifiers, TVirtualKey key);
// Gives the identifier's combination back to the display; nothing when it holds none.
void ReleaseGlobalHotKey(int32_t id);
// Whether the identifier holds a combination now.
bool GlobalHotKeyTaken(int32_t id);
// Runs, from the message loop, with the identifier of a taken combination the user pressed.
// The program's main window has been asked for from the window manager by then, as the
// user's own request, so that a key pressed in another program brings the program forward.
void SetGlobalHotKeyHandler(std::function<void(int32_t id)> handler);
// Gives every combination back; the application's end calls it.
void RemoveGlobalHotKeys();

}  // namespace qlx::platform
