/*
 * Converts surfaces to PNG and back by way of 24-bit images, copying row by row between one
 * integer per pixel and three bytes per pixel. Writing a file encodes the whole picture in memory
 * first.
 */
#include "tests/support/SurfacePng.h"

#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"

#include <fstream>
#include <sstream>

namespace qlx::test {

std::string SurfaceToPng(const platform::TSurface& surface) {
  platform::TBitmap bitmap;
  if (!bitmap.Create(surface.Width(), surface.Height(), 24)) return {};
  for (int32_t y = 0; y < surface.Height(); ++y) {
    uint8_t* row = bitmap.Row(y);
    const platform::TPixel* src = surface.Row(y);
    for (int32_t x = 0; x < surface.Width(); ++x) {
      // The lowest byte goes first, so 0x112233 is stored as 33 22 11; the reader below reverses
      // this order.
      row[3 * x] = uint8_t(src[x]);
      row[3 * x + 1] = uint8_t(src[x] >> 8);
      row[3 * x + 2] = uint8_t(src[x] >> 16);
    }
  }
  const Bytes bytes = EncodePng(bitmap);
  return std::string(bytes.begin(), bytes.end());
}

bool SurfaceFromPngFile(const std::string& path, platform::TSurface& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream data;
  data << in.rdbuf();
  const std::string bytes = data.str();
  TPNGImage image;
  image.LoadFromStream(bytes);
  if (image.IsEmpty()) return false;
  // The loop below reads three bytes per pixel, so other depths must be converted first.
  if (image.BitsPerPixel() != 24 && !image.ConvertTo(24)) return false;
  if (!out.Allocate(image.Width(), image.Height())) return false;
  for (int32_t y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.Row(y);
    platform::TPixel* dst = out.Row(y);
    for (int32_t x = 0; x < image.Width(); ++x)
      dst[x] = platform::TPixel(row[3 * x]) | (platform::TPixel(row[3 * x + 1]) << 8) |
               (platform::TPixel(row[3 * x + 2]) << 16);
  }
  return true;
}

bool WriteSurfacePng(const platform::TSurface& surface, const std::string& path) {
  const std::string png = SurfaceToPng(surface);
  // An empty string means encoding failed; returning before the file is opened leaves an existing
  // picture as it was.
  if (png.empty()) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(png.data(), std::streamsize(png.size()));
  // A path that could not be opened, such as one in a missing folder, is reported here too,
  // because the stream stays failed.
  return bool(out);
}

}  // namespace qlx::test
