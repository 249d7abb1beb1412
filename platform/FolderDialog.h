// The desktop's folder dialog: the user picks a folder, starting from a given one.
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

class TWindow;

// Runs the dialog modally over the owner (or the active window) with the title, showing
// `folder` first. When the user chose a folder, `folder` becomes its path (without a
// trailing "/") and the result is true; Cancel leaves it unchanged.
bool BrowseForFolder(StringView title, String& folder, TWindow* owner = nullptr);

}  // namespace qlx::platform
