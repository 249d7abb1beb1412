// Runs format detection on arbitrary bytes: every test must stay inside the input, end on
// looping chains and damaged directories, and give a format code that exists. The named
// checks run too, in an order that differs from detection, so the cached results of the
// Word and package tests are exercised from either side.
#include "engine/readers/loader/FormatDetection.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024 * 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const qlx::TMemoryProbeInput input(bytes);

  qlx::TFormatProbe probe(input);
  const int32_t format = probe.Detect();
  if (format < qlx::kFormatRtf || format > qlx::kFormatPlainText) std::abort();
  if (format != qlx::kFormatPlainText && !probe.Check(format)) std::abort();

  qlx::TFormatProbe named(input);
  for (const int32_t code : {5, 3, 1, 4, 2, 0}) {
    if (named.Check(code) && code == qlx::kFormatDoc && named.WordFib().size() != qlx::kWordFibSize) std::abort();
  }
  if (const qlx::TUnpackedZip* zip = named.Zip()) {
    for (const qlx::TZipEntry& entry : zip->Entries()) {
      if (entry.UncompressedSize <= (1 << 16)) (void)qlx::TUnpackedZip::Unpack(entry);
    }
  }
  return 0;
}
