// The view and window commands beyond what the main window carries out itself: the view
// modes, zoom steps and 100 %, and activating an open document by its number. The help
// commands are the shell's (ui/shell/help/HelpCommands.h).
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

void InstallViewWindowHelpCommands(TCommandManager& manager);

}  // namespace qlx
