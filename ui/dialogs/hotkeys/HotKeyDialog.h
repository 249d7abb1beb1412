// "Hot Key": the small dialog that captures one hot key for something that is not a command (a
// symbol of the Insert Symbol window, a Format Palette item): a hot-key box that takes the
// combination the user presses, "..." to pick one from the unused keys, and Clear to take the key
// away. OK gives a key another owner holds only after the user agreed to take it from that owner.
#pragma once

#include "ui/commands/HotKeyManager.h"

#include <string>

namespace qlx {

// Shows the dialog for the item named `itemName` ("'Symbol' symbol #183") with `key` in its box;
// on OK `key` is what the box holds (0 for none), already taken from any other owner.
bool ExecuteHotKeyDialog(THotKeyCode& key, const std::string& itemName, bool chordsAllowed);

}  // namespace qlx
