// JPEG pictures through libjpeg: decoding into a 24-bit bitmap (grey, RGB, and CMYK or YCCK
// as Adobe writes them) and encoding any bitmap as baseline JPEG. The picture size is
// checked against the pixel cap before libjpeg allocates anything for the pixels, and a
// progressive file with an unreasonable number of scans is refused.
#pragma once

#include "foundation/pictures/DecodeResult.h"
#include "platform/Bitmap.h"

#include <string_view>

namespace qlx {

// Replaces `bitmap` by the JPEG in `data`. A refused file leaves it empty; a file cut short
// keeps what libjpeg could show (the missing part grey).
TDecodeResult DecodeJpeg(std::string_view data, platform::TBitmap& bitmap,
                         int64_t maxPixels = platform::kMaxBitmapPixels);

// Encodes the bitmap (any depth) as a baseline JPEG of the given quality, 1-100.
Bytes EncodeJpeg(const platform::TBitmap& bitmap, int quality = 90);

}  // namespace qlx
