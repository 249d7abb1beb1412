// The "Envelopes" command (1200): the Envelopes dialog on the active document, or without one.
#pragma once

#include "ui/shell/commands/CommandManager.h"

namespace qlx {

inline constexpr int32_t kEnvelopesCommand = 1200;

void InstallEnvelopeCommands(TCommandManager& manager);

}  // namespace qlx
