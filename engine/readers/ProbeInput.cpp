/*
 * Serves reads at any offset from memory or an open file, refusing ranges that pass the end.
 */
#include "engine/readers/ProbeInput.h"

#include "platform/FileHandle.h"

#include <cstring>

namespace qlx {

bool TMemoryProbeInput::ReadAt(uint64_t offset, void* dest, size_t count) const {
  // Subtracting from the size instead of adding to the offset keeps a huge count from wrapping
  // round.
  if (offset > Data.size() || count > Data.size() - offset) return false;
  if (count > 0) std::memcpy(dest, Data.data() + offset, count);
  return true;
}

TFileProbeInput::TFileProbeInput(const platform::TFileHandle& file) : File(file) {
  // An unknown size counts as 0, which refuses every read of a byte.
  FileSize = File.Size().value_or(0);
}

bool TFileProbeInput::ReadAt(uint64_t offset, void* dest, size_t count) const {
  if (offset > FileSize || count > FileSize - offset) return false;
  return count == 0 || File.ReadExactlyAt(offset, dest, count);
}

}  // namespace qlx
