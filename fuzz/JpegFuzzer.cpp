// Decodes a hostile JPEG through libjpeg with our size cap and scan limit.
#include "foundation/pictures/JpegImage.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  qlx::platform::TBitmap bitmap;
  qlx::DecodeJpeg(std::string_view(reinterpret_cast<const char*>(data), size), bitmap, 1 << 20);
  return 0;
}
