// The program's picture dialogs: the desktop's open dialog in picture mode, where every
// selected file is previewed as a picture (fitted into the panel, with its size in pixels and
// bytes) and the preview button shows it enlarged. Insert Picture and Clipart use it.
#pragma once

#include "platform/Types.h"

#include <optional>
#include <string>

namespace qlx {

namespace platform {
class TSurface;
}

// Paints the picture file centred into `out` (allocated to `area`, the panel's colour around
// it), scaled down when it does not fit; the caption gets " (WxH), size". False (and "(None)"
// for the panel) when the file is no picture the program can show.
bool PaintPicturePreview(const String& path, TSize area, platform::TSurface& out, std::string& caption);

// The picture files the open dialogs offer.
inline constexpr const char* kPictureFileFilter = "Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.wmf;*.emf|All files|*";

// The open dialog in picture mode (proposing a file name when given); nullopt when cancelled.
std::optional<String> RunOpenPictureDialog(const std::string& title, const String& folder, const std::string& filter,
                                           const String& fileName = {});

}  // namespace qlx
