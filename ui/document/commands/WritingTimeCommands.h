// The commands that reset the writing time and speed the status bar shows: the active
// document's, or every open document's together with the times remembered for closed files.
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

void InstallWritingTimeCommands(TCommandManager& manager);

}  // namespace qlx
