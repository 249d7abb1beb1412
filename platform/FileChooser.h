// The desktop's file dialog for choosing one existing file to open or insert.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <string>

namespace qlx::platform {

class TWindow;

// Runs the dialog modally over the owner (or the active window), starting in the folder,
// offering the filter ("Pictures (*.png *.jpg);;All files (*)"). The chosen file's path, or
// nullopt when cancelled.
std::optional<String> ChooseFileToOpen(const std::string& caption, const String& folder, const std::string& filter,
                                       TWindow* owner = nullptr);

}  // namespace qlx::platform
