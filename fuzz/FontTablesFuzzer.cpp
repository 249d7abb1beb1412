// The kerning and cmap readers on arbitrary bytes: the same bytes are read as a `kern`, a
// GPOS and a `cmap` table. Nothing may crash, and the pair limits keep every input quick.
#include "platform/posix/SfntTables.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  const std::string_view table(reinterpret_cast<const char*>(data), size);
  using namespace qlx::platform::sfnt;
  (void)ReadKernTable(table, 4096);
  TPairLimits limits;
  limits.MaxPairs = 1 << 14;
  limits.MaxSteps = 1 << 18;
  (void)ReadGposPairs(table, std::vector<bool>(4096, true), limits);
  (void)HasOnlySymbolCmap(ReadCmapEncodings(table));
  return 0;
}
