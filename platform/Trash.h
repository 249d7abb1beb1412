// The desktop's trash (the freedesktop.org trash layout), where deleted files wait until
// the user empties it or puts them back from the file manager.
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

// Moves the file or folder into the trash of its file system: the user's own trash for the
// home file system, else ".Trash-<uid>" at the top of the other file system. Records the
// original path and the time, so the file manager can put it back. False when it could not
// be moved (it then stays where it was).
bool MoveToTrash(const String& path);

}  // namespace qlx::platform
