// Feeds arbitrary bytes to the data-file reader as the contents of "qlx.dat", then looks up
// and rewrites records: nothing may crash, hang, or allocate what a record only claims.
#include "foundation/settings/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  qlx::TSysData file(u"/nonexistent/qlx.dat");
  file.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  for (uint32_t id : {1u, 6u, 7u, 8u, 0x106u}) (void)file.ReadRecord(id);
  (void)file.GetTimeStamp();
  (void)qlx::ScalePercentFromRecord(file.ReadRecord(qlx::SysDataRecord::UIScale));
  // Rewriting must keep the buffer a list of whole records.
  file.WriteRecord(8, "120");
  file.WriteRecord(6, std::string_view(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
  const size_t before = file.Buffer().size();
  file.DropMalformedTail();
  if (file.Buffer().size() != before) __builtin_trap();
  return 0;
}
