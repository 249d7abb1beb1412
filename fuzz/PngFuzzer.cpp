// Decodes a hostile PNG; a decoded picture is encoded again so the writer sees odd shapes too.
#include "foundation/pictures/PngImage.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  qlx::TPNGImage image;
  const auto result = image.LoadFromStream(std::string_view(reinterpret_cast<const char*>(data), size), 1 << 20);
  // Re-encoding is only worth its time on small pictures.
  if (result.Status != qlx::TDecodeStatus::Bad && !image.IsEmpty() && image.Width() * image.Height() <= 65536)
    (void)qlx::EncodePng(image);
  return 0;
}
