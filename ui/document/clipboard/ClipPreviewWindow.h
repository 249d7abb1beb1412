// A clip shown enlarged in the program's preview window, as the clip library panel's and the
// clip-name pop-up's Preview buttons show it: a document clip's first page at its natural
// layout with its fields brought up to date, a picture clip at its own size. The window's
// caption is the clip's path.
#pragma once

#include "platform/Surface.h"
#include "platform/Types.h"

namespace qlx {

// The picture the preview window shows for the clip; false when the clip cannot be read.
bool PaintClipForPreviewWindow(const String& path, platform::TSurface& out);
// Shows it until the user closes the window; false (nothing shown) when it cannot be read.
bool ShowClipInPreviewWindow(const String& path);

}  // namespace qlx
