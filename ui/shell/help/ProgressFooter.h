// The bottom of the step-by-step windows (installing a copy, checking for updates): the
// status line and its progress bar when the working page shows them, then the button row,
// where each page's next-step button ("Next >", "Install", "Continue >", "Update >") takes
// one place left of Cancel, as wide as the widest of them.
#pragma once

#include "foundation/forms/FormBase.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <initializer_list>

namespace qlx {

// Places "StatusLbl" and "ProgressBx" from `top` when the status is visible, sizes the
// client to `width` and what it holds, lays out the standard buttons and puts the next-step
// buttons left of Cancel; the one shown is the button Enter presses.
void PlaceProgressFooter(TStdDlgForm& dialog, TMeasuredLayout& layout, int32_t top, int32_t width,
                         std::initializer_list<const char*> nextButtons);

}  // namespace qlx
