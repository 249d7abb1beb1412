// The table, section and object commands: inserting a table or converting text to one, rows,
// columns and cells, merging and splitting, deleting cells, selecting the caret's
// cell, column, row or table, the kind of the caret's section break, and applying the
// Format Brush. Each is one step of the operation dispatcher; commands that need a dialog
// not in this version are refused with that reason.
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

void InstallTableSectionCommands(TCommandManager& manager);

}  // namespace qlx
