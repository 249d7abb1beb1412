// A picture shown enlarged in a modal window of its own: the enlarged previews of the file
// dialogs (a document's pages, painted by the caller). The window covers the work area,
// scrolls with the usual keys, and closes with Esc or a click.
#pragma once

#include "platform/Types.h"

#include <string>

namespace qlx::platform {

class TSurface;

// Shows `picture` on a `background` (0x00BBGGRR) until the user closes the window.
void ShowPreviewWindow(const TSurface& picture, const std::string& caption, TColor background);

}  // namespace qlx::platform
