/*
 * Inflates a zlib stream in 16 KB steps under a size cap, and deflates bytes in one call at zlib's
 * highest level.
 */
#include "foundation/packages/ZlibInflate.h"

#include <zlib.h>

#include <algorithm>

namespace qlx {

std::optional<Bytes> InflateZlibStream(std::string_view compressed, size_t maxSize) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), 0xFFFFFFFFu));
  Bytes out;
  char buffer[16384];
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    // Whatever part of the buffer was filled is kept, so the cap below is checked after the append
    // and `out` can briefly pass maxSize by up to one buffer.
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (out.size() > maxSize) result = Z_DATA_ERROR;
    // No progress with input left means the stream is cut short.
    if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) result = Z_BUF_ERROR;
  }
  inflateEnd(&stream);
  // Only a stream that reached its end marker counts; bytes inflated before an error are dropped.
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

Bytes DeflateZlibStream(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes compressed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  compressed.resize(size);
  return compressed;
}

}  // namespace qlx
