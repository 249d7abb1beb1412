#include "foundation/packages/Crc32.h"

#include <zlib.h>

#include <algorithm>

namespace qlx {

uint32_t UpdateCrc32(uint32_t crc, const void* data, size_t size) {
  // zlib's CRC is the same register, presetting and final inversion, continued the same way,
  // and runs several times faster than a byte-at-a-time table on the parts of large packages.
  const auto* bytes = static_cast<const Bytef*>(data);
  uLong c = crc;
  while (size > 0) {
    const auto chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    c = crc32(c, bytes, chunk);
    bytes += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(c);
}

}  // namespace qlx
