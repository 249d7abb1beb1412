// The desktop's clipboard as plain text and RTF: what the editing commands copy and paste
// until the program's own clipboard manager, with every format, takes over.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <string>

namespace qlx::platform {

// Puts the text and, when not empty, the RTF bytes on the clipboard in one change.
void SetDesktopClipboard(const String& text, const std::string& rtf);
// What the clipboard holds; nullopt for a format it does not offer.
std::optional<String> DesktopClipboardText();
std::optional<std::string> DesktopClipboardRtf();

}  // namespace qlx::platform
