/*
 * Hands out bytes in order from memory or a file, each source moving its own position on by the
 * count delivered, so a failed file read leaves it unchanged.
 */
#include "engine/readers/loader/InputSource.h"

#include "platform/FileHandle.h"

#include <algorithm>
#include <cstring>

namespace qlx {

std::optional<size_t> TMemorySource::Read(uint8_t* dest, size_t max) {
  size_t count = std::min(max, Data.size() - Next);
  if (Chunk != 0) count = std::min(count, Chunk);
  if (count != 0) std::memcpy(dest, Data.data() + Next, count);
  Next += count;
  return count;
}

std::optional<size_t> TFileSource::Read(uint8_t* dest, size_t max) {
  const auto count = File.ReadAt(Offset, dest, max);
  if (count) Offset += *count;
  return count;
}

}  // namespace qlx
