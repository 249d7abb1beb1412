// Plays a hostile EMF or WMF into a small bitmap, then into one stretched from its frame.
#include "platform/Metafile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qlx::platform::TBitmap target;
  target.Create(64, 48, 32);
  qlx::platform::PlayMetafile(bytes, target, {0, 0, 64, 48});
  qlx::platform::PlayMetafile(bytes, target, {-10, 5, 30, 20});
  return 0;
}
