// Test and tool support: a painted surface as PNG bytes or a PNG file through the program's
// own codec, and back. Kept apart from the golden-image comparison so that tools built
// without the test framework can write pages too.
#pragma once

#include "platform/Surface.h"

#include <string>

namespace qlx::test {

std::string SurfaceToPng(const platform::TSurface& surface);
// False for a missing or unreadable file.
bool SurfaceFromPngFile(const std::string& path, platform::TSurface& out);
bool WriteSurfacePng(const platform::TSurface& surface, const std::string& path);

}  // namespace qlx::test
