// Reading a file that a document names (a linked picture): only a regular file is opened,
// never a device, a named pipe or a socket, and only up to a size the caller allows, so a
// path from a hostile file can neither hang the program nor make it read without end.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>

namespace qlx::platform {

enum class TLinkedFileError { None, NotFound, NotRegularFile, TooLarge, Unreadable };

// The file's bytes; nullopt with the reason in `error` otherwise. The file type is checked
// before the file is opened and again on the open file (the path may change in between).
std::optional<Bytes> ReadLinkedFile(const String& path, uint64_t maxBytes, TLinkedFileError* error = nullptr);

}  // namespace qlx::platform
