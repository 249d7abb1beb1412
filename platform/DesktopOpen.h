// Handing a file to the application the desktop chose for its kind, as a double click in the
// file manager would. The desktop's opener is started and not waited for, so it cannot tell
// whether an application took the file; the desktop's list of default applications is asked
// first instead, so that a missing application can be reported.
#pragma once

#include "platform/Types.h"

#include <string>

namespace qlx::platform {

// Whether the desktop names an application for files of this media type ("application/epub+zip").
bool DesktopHasApplicationFor(const std::string& mediaType);

// Opens the file with the desktop's application for its media type; false when the desktop
// names none or its opener cannot be started.
bool OpenWithDesktopApplication(const String& file, const std::string& mediaType);

}  // namespace qlx::platform
