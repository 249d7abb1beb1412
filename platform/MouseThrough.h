// A window the mouse passes through: a hint laid over the row the user points at must leave
// the pointing to the window below it, which would otherwise see the mouse leave the moment
// the hint shows, and take the hint away again.
#pragma once

#include "platform/Window.h"

namespace qlx::platform {

// Set before the window shows; the clicks, moves and wheel turns go to what lies below.
void LetMouseThrough(TWindow& window);

}  // namespace qlx::platform
