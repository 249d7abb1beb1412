/*
 * Lightens colours and bitmaps, turns bitmaps by a quarter, scales by percent and converts between
 * metafiles, bitmaps and JPEG. Both lighteners clamp their factor and share one channel formula;
 * LightenColor takes its factor from the global LightenFactor, LightenBitmap from its caller. A
 * metafile becomes a JPEG by way of MetafileToBitmap, whose failure ends the conversion with empty
 * bytes.
 */
#include "foundation/GraphicsUtilities.h"

#include "foundation/ColorReduction.h"
#include "foundation/JpegImage.h"
#include "platform/Metafile.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

using platform::TBitmap;

int LightenFactor = 7;

namespace {
// Moves c towards 255 by factor tenths: 100 with factor 7 gives 100 + 155 * 7 / 10 = 208. The
// factor must be 0 to 10, which the callers ensure.
uint32_t LightenChannel(uint32_t c, int factor) { return c + (255 - c) * static_cast<uint32_t>(factor) / 10; }
}  // namespace

TColor SwapRedBlue(TColor colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
}

// The top byte of the result is 0, whatever colour held there.
TColor LightenColor(TColor colour) {
  const int factor = std::clamp(LightenFactor, 0, 10);
  return LightenChannel(colour & 0xFF, factor) | LightenChannel((colour >> 8) & 0xFF, factor) << 8 |
         LightenChannel((colour >> 16) & 0xFF, factor) << 16;
}

void LightenBitmap(TBitmap& bitmap, int factor) {
  factor = std::clamp(factor, 0, 10);
  // With 24 bits every byte of a pixel is a channel, so the loop can treat them alike; Width() * 3
  // leaves out row padding.
  bitmap.ConvertTo(24);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.Row(y);
    for (int32_t x = 0; x < bitmap.Width() * 3; ++x) row[x] = static_cast<uint8_t>(LightenChannel(row[x], factor));
  }
}

// Pixel (c, r) moves to (r, width - 1 - c): in a 3 by 2 bitmap (2, 0) lands on (0, 0). If the new
// bitmap can't be created, the old one stays untouched.
void RotateBitmap90(TBitmap& bitmap) {
  if (bitmap.IsEmpty()) return;
  TBitmap turned;
  if (!turned.Create(bitmap.Height(), bitmap.Width(), bitmap.BitsPerPixel())) return;
  turned.SetPalette(bitmap.Palette());
  const int32_t width = bitmap.Width();
  for (int32_t r = 0; r < bitmap.Height(); ++r)
    for (int32_t c = 0; c < width; ++c) {
      if (bitmap.IsIndexed())
        turned.SetIndex(r, width - 1 - c, bitmap.GetIndex(c, r));
      else
        turned.SetPixel(r, width - 1 - c, bitmap.GetPixel(c, r));
    }
  turned.Transparent = bitmap.Transparent;
  turned.TransparentColor = bitmap.TransparentColor;
  bitmap = std::move(turned);
}

int ScalePercent(int value, int percent) {
  // The product is formed in 64 bits so that it can't overflow; 5 at 50 percent gives 300 / 100 =
  // 3, and -5 gives -3.
  const int64_t product = static_cast<int64_t>(value) * percent;
  // Rounded half away from zero, as MulDiv does.
  const int64_t rounded = product >= 0 ? (product + 50) / 100 : (product - 50) / 100;
  return static_cast<int>(rounded);
}

bool MetafileToBitmap(std::string_view metafile, TBitmap& bitmap, TSize size) {
  const auto header = platform::ReadMetafileHeader(metafile);
  if (size.Width <= 0 || size.Height <= 0) size = header ? platform::MetafileFramePixels(*header) : TSize{1, 1};
  if (!bitmap.Create(size.Width, size.Height, 32)) return false;
  for (int32_t y = 0; y < size.Height; ++y) std::fill_n(bitmap.Row(y), bitmap.Stride(), 0xFF);
  // On false the bitmap still exists, on a white ground, and its depth is reduced all the same.
  const bool played = header && platform::PlayMetafile(metafile, bitmap, {0, 0, size.Width, size.Height});
  ReduceBitmapColorDepth(bitmap);
  return played;
}

Bytes MetafileToJPEG(std::string_view metafile, TSize size) {
  TBitmap bitmap;
  if (!MetafileToBitmap(metafile, bitmap, size)) return {};
  return EncodeJpeg(bitmap);
}

Bytes BitmapToMetafile(const TBitmap& bitmap) { return platform::RecordBitmapMetafile(bitmap); }

}  // namespace qlx
