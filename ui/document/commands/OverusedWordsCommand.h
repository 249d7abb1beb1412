// The Overused Words command: shows the overused-words window floating over the main window,
// made on first use and kept, focused on its current tab.
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

void InstallOverusedWordsCommand(TCommandManager& manager);

}  // namespace qlx
