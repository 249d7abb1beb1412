#pragma once

// Deflating bytes into a zlib stream (with its two-byte header and checksum), the form the
// program's caches and compressed lists keep and InflateZlibStream reads back.

#include "platform/Types.h"

#include <string_view>

namespace qlx {

Bytes DeflateZlibStream(std::string_view data);

}  // namespace qlx
