// Reads a hostile BMP file and the same bytes as a packed DIB.
#include "platform/Bitmap.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto bitmap = qlx::platform::ReadBmp(bytes)) (void)qlx::platform::WriteBmp(*bitmap);
  (void)qlx::platform::ReadPackedDib(bytes);
  return 0;
}
