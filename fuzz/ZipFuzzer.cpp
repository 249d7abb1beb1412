// Lists a hostile zip package and reads every entry it lists, as the document readers do.
#include "foundation/packages/UnpackedZip.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  qlx::TUnpackedZip zip(std::string_view(reinterpret_cast<const char*>(data), size), u"/tmp/unused/");
  for (const auto& entry : zip.Entries()) {
    // Entries claiming more than the fuzzer's memory budget are still checked by listing.
    if (entry.UncompressedSize <= (16u << 20)) (void)qlx::TUnpackedZip::Read(entry);
  }
  return 0;
}
