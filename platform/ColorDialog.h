// The desktop's colour dialog: the user picks a colour, starting from a given one.
#pragma once

#include "platform/Types.h"


namespace qlx::platform {

class TWindow;

// Runs the dialog modally over the owner (or the active window). On OK the colour (0x00BBGGRR)
// is replaced and true returned; Cancel leaves it.
bool ChooseColor(TColor& color, TWindow* owner = nullptr);

}  // namespace qlx::platform
