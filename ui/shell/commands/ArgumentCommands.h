// Commands that carry an argument (a font name from a combo box, a size in half points, a
// colour): the executor of the argument range. Font properties go to the selection of the
// target document as one formatting step, or to the Format Brush while it is on.
#pragma once

#include "ui/commands/CommandManager.h"

#include <memory>

namespace qlx {

std::unique_ptr<ICommandExecutor> CreateArgumentCommands();

}  // namespace qlx
