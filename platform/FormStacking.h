// A form that stays above the other windows of the desktop while it is open: a window the
// user works beside, such as the toolbar customising window over the main window whose
// toolbars it changes, must not go behind it when the user clicks there.
#pragma once

#include "platform/Forms.h"

namespace qlx::platform {

// Set before the form opens, or while it is shown.
void SetFormStaysOnTop(TForm& form, bool onTop);
bool FormStaysOnTop(TForm& form);

}  // namespace qlx::platform
