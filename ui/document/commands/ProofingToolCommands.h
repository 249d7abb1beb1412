// The proofing commands of the Tools menu that this build carries: AutoCorrect over the
// document or the selection (850) and adding the selection to the word-completion list (864),
// in front of the file and tools executor. The AutoCorrect options (860) and the completion
// list's editor (863) are refused with the reason that their dialogs are not available yet.
#pragma once

#include "ui/shell/commands/CommandManager.h"

#include <memory>

namespace qlx {

std::unique_ptr<ICommandExecutor> MakeProofingToolCommands(std::unique_ptr<ICommandExecutor> fileCommands);

}  // namespace qlx
