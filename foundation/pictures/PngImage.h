// The program's PNG codec: every colour type and bit depth of the standard decodes into a
// 1-, 4-, 8- or 24-bit bitmap with transparency flattened onto white; palette bitmaps are
// written as palette PNGs and everything else as 24-bit RGB, with a filter chosen per row.
// Header fields are validated and the pixel count capped before anything is allocated.
#pragma once

#include "foundation/pictures/DecodeResult.h"
#include "platform/Bitmap.h"

#include <memory>
#include <string_view>

namespace qlx {

class TPNGImage : public platform::TBitmap {
 public:
  // Replaces the image by the PNG in `data`. A refused file leaves the image empty; a file
  // cut short keeps the rows that were read (the rest stay zero).
  TDecodeResult LoadFromStream(std::string_view data, int64_t maxPixels = platform::kMaxBitmapPixels);
  // Writes the image as PNG. A bitmap that is not 1, 4 or 8 bits per pixel is first
  // converted to 24 bits in place. Empty when the image data cannot be compressed.
  Bytes SaveToStream();
};

std::unique_ptr<TPNGImage> CreatePNGImage();

// Encodes without changing the bitmap (a copy is converted when needed). Empty when the
// image data cannot be compressed (out of memory): callers take that as a failed save.
Bytes EncodePng(const platform::TBitmap& bitmap);

// The compressor of the image data: zlib's unless replaced (tests give one that fails).
// False when it cannot compress.
using TPngCompressor = bool (*)(std::string_view raw, Bytes& packed);
void SetPngCompressor(TPngCompressor compressor);  // nullptr restores zlib's

}  // namespace qlx
