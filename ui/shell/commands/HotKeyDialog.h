// "Hot Key": the small dialog that captures one hot key for something that is not a command
// (a symbol of the Insert Symbol window): a hot-key box that takes the combination the user
// presses, and Clear to take the key away.
#pragma once

#include "ui/shell/commands/HotKeyManager.h"

#include <string>

namespace qlx {

// Shows the dialog with `key` in its box; on OK `key` is what the box holds (0 for none).
bool ExecuteHotKeyDialog(THotKeyCode& key, const std::string& title);

}  // namespace qlx
