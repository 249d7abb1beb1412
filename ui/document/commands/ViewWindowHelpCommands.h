// The view, window and help commands beyond what the main window carries out itself: the
// view modes, zoom steps and 100 %, activating an open document by its number, and the help
// pages, which open in the desktop's browser from a local file or an https address only.
#pragma once

#include "platform/Types.h"
#include "ui/commands/CommandManager.h"

#include <functional>

namespace qlx {

// The web address a help command opens (the program's site, its support and news pages);
// empty for identifiers without one. The help pages themselves ship with the program.
String HelpAddressOfCommand(int32_t id);
// How an address reaches the browser: the desktop's opener unless a test installs another.
using TAddressOpener = std::function<bool(const String& address)>;
void SetAddressOpener(TAddressOpener opener);
// Hands a local file's or an https address to the browser; any other address is refused.
bool OpenLinkAddress(const String& address);

void InstallViewWindowHelpCommands(TCommandManager& manager);

}  // namespace qlx
