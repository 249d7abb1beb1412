// The Selection panel's commands on the locked fragments highlighted in its list: exclude
// them from the locked selection (their locks go, their text stays), delete them (their text
// goes, as Backspace deletes a selection), copy them, and select them again in the document.
// Each edit is one step for Undo.
#pragma once

namespace qlx {

class TCommandManager;

// Installs the commands in front of their range (start-up).
void InstallLockedFragmentCommands(TCommandManager& manager);

}  // namespace qlx
