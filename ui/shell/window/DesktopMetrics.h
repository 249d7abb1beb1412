// The desktop's sizes the interface follows (scroll bars, menu check marks, drag distance,
// interface fonts, caret width), read from the real desktop once the toolkit runs, so the
// scaled metrics of the start-up environment are the user's and not the defaults.
#pragma once

#include "foundation/startup/StartupEnvironment.h"

namespace qlx {

TDesktopMetrics ReadDesktopMetrics();
// Installs the desktop as the source of the environment metrics and takes them again.
void UseDesktopMetrics();

}  // namespace qlx
