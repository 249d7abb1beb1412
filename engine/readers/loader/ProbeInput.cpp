/*
 * Serves byte ranges to the format tests from memory or from an open file, refusing a range that
 * passes the known size before any byte is read.
 */
#include "engine/readers/loader/ProbeInput.h"

#include "platform/FileHandle.h"
#include "platform/MappedFile.h"

#include <cstring>

namespace qlx {

bool TMemoryProbeInput::ReadAt(uint64_t offset, void* dest, size_t count) const {
  // Subtracting avoids the sum of offset and count, which could wrap round and pass.
  if (offset > Data.size() || count > Data.size() - offset) return false;
  if (count > 0) std::memcpy(dest, Data.data() + offset, count);
  return true;
}

TFileProbeInput::TFileProbeInput(const platform::TFileHandle& file) : File(file) {
  FileSize = File.Size().value_or(0);
}

TFileProbeInput::~TFileProbeInput() = default;

std::string_view TFileProbeInput::WholeView() const {
  // A mapping that did not open is kept too, so mapping is not tried again.
  if (!Mapped) Mapped = std::make_unique<platform::TMappedFile>(platform::TMappedFile::Map(File));
  if (!Mapped->IsOpen() || Mapped->Size() != FileSize) return {};
  return Mapped->View();
}

bool TFileProbeInput::ReadAt(uint64_t offset, void* dest, size_t count) const {
  if (offset > FileSize || count > FileSize - offset) return false;
  return count == 0 || File.ReadExactlyAt(offset, dest, count);
}

}  // namespace qlx
