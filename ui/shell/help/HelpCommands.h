// The help commands: the help pages (contents and topics) shown by the help manager, About,
// the check for updates, and the program's web pages, which open in the desktop's browser
// from a local file or an https address only.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <functional>

namespace qlx {

class TCommandManager;

// The web address a help command opens (the program's site, its support and news pages);
// empty for identifiers without one. The help pages themselves ship with the program.
String HelpAddressOfCommand(int32_t id);
// How an address reaches the browser: the desktop's opener unless a test installs another.
using TAddressOpener = std::function<bool(const String& address)>;
void SetAddressOpener(TAddressOpener opener);
// Hands a local file's or an https address to the browser; any other address is refused.
bool OpenLinkAddress(const String& address);

void InstallHelpCommands(TCommandManager& manager);

}  // namespace qlx
