// The AutoCorrect and word-completion commands of the Tools menu, in front of the file and
// tools executor: AutoCorrect over the document or the selection (850), the AutoCorrect
// Options dialog (860), the editor of the typed-words list with the completion options (863)
// and adding the selection to that list (864).
#pragma once

#include "ui/commands/CommandManager.h"

#include <memory>

namespace qlx {

std::unique_ptr<ICommandExecutor> MakeProofingToolCommands(std::unique_ptr<ICommandExecutor> fileCommands);

}  // namespace qlx
