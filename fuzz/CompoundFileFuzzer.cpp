// Opens arbitrary bytes as a compound file and reads the streams a Word document has, whole
// and by their first bytes. Nothing may crash, hang or allocate more than the input could
// hold, whatever the header, the allocation tables, the directory or the sizes say; a
// prefix that is read must match the start of the whole stream.
#include "engine/readers/wordbinary/CompoundFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const qlx::TMemoryProbeInput input(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto file = qlx::TCompoundFile::Open(input);
  if (!file) return 0;
  for (const std::string_view name : {"WordDocument", "1Table", "0Table", "Data"}) {
    const auto whole = file->ReadStream(name);
    if (whole && whole->size() > size) std::abort();
    const auto prefix = file->ReadStreamPrefix(name, 64);
    if (whole && prefix && whole->compare(0, prefix->size(), *prefix) != 0) std::abort();
    if (whole.has_value() != file->HasStream(name) && whole) std::abort();
  }
  return 0;
}
