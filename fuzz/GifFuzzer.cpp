// Reads a hostile GIF, decodes every frame and saves the picture again.
#include "foundation/pictures/GifImage.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  qlx::TGIFImage image;
  image.LoadFromStream(std::string_view(reinterpret_cast<const char*>(data), size), 1 << 20);
  for (int i = 0; i < image.FrameCount() && i < 64; ++i) (void)image.Frame(i).DecodedBitmap(nullptr, 1 << 20);
  if (image.FrameCount() <= 64) (void)image.SaveToStream();
  return 0;
}
