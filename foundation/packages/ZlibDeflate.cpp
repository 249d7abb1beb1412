/*
 * Compresses bytes into a zlib stream in a single call at zlib's default level; a zlib error gives
 * empty bytes instead of a stream.
 */
#include "foundation/packages/ZlibDeflate.h"

#include <zlib.h>

namespace qlx {

Bytes DeflateZlibStream(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

}  // namespace qlx
