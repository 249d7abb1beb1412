// The hyphenation commands the program offers without a dialog: Toggle automatic hyphenation
// switches the document's automatic hyphenation on or off as one undoable step, keeping its
// other hyphenation settings.
#pragma once

#include "ui/shell/commands/CommandManager.h"

namespace qlx {

class TDoc;

// Command 875: flips automatic hyphenation through operation code 49.
void ToggleAutomaticHyphenation(TDoc& doc);

void InstallHyphenationCommands(TCommandManager& manager);

}  // namespace qlx
