// The hyphenation commands: the Hyphenation dialog, which changes the document's settings as
// one undoable step or starts manual hyphenation, and Toggle automatic hyphenation, which
// switches automatic hyphenation on or off keeping the other settings.
#pragma once

#include "ui/commands/CommandManager.h"

namespace qlx {

class TDoc;

// The language the dialog works in: the typing format's, else the one at the caret.
uint16_t HyphenationLanguageOf(TDoc& doc);
// Command 870: the Hyphenation dialog on the document's settings.
void RunHyphenationDialog(TDoc& doc);
// Command 875: flips automatic hyphenation through operation code 49.
void ToggleAutomaticHyphenation(TDoc& doc);

void InstallHyphenationCommands(TCommandManager& manager);

}  // namespace qlx
