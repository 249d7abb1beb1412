#pragma once

// Inflating a zlib stream (with its two-byte header) into memory, with a cap on the size
// it may grow to, so that a few hostile bytes cannot claim gigabytes; and the other way, for
// the small stores the program writes in that form.

#include "platform/Types.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace qlx {

// The inflated bytes, or nothing when the stream is broken, cut short or would pass maxSize.
std::optional<Bytes> InflateZlibStream(std::string_view compressed, size_t maxSize);
// The bytes as a zlib stream at the best compression.
Bytes DeflateZlibStream(std::string_view data);

}  // namespace qlx
