// Questions about what a file would do if the desktop were asked to open it: whether it
// carries execute permission, or begins as a program does (an interpreter line or an ELF
// header), so that links and dropped files never start code.
#pragma once

#include "platform/Types.h"

namespace qlx::platform {

// Any execute bit set on the file (links followed); false when it cannot be examined.
bool HasExecutePermission(const String& path);
// The file begins with "#!" or the ELF magic number.
bool StartsLikeProgram(const String& path);

}  // namespace qlx::platform
