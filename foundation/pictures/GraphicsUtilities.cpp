/*
 * Turns, lightens, resamples and loads bitmaps, and converts between bitmaps, metafiles and JPEG.
 * Pixel work goes through the bitmap's own accessors, except where whole rows are filled or
 * lightened as raw bytes. Metafiles reach JPEG by being drawn into a bitmap first, and glyphs are
 * cut from a strip, recoloured and, when needed, passed to the resampler. The one piece of shared
 * state is the lightening factor, which is read on each colour call, so a change affects later
 * calls only. Failure shows as false or an empty result, not as an exception raised here.
 */
#include "foundation/pictures/GraphicsUtilities.h"

#include "foundation/pictures/ColorReduction.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/pictures/PngImage.h"
#include "foundation/interface/Resources.h"
#include "platform/Metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlx {

using platform::TBitmap;

// Values outside 0-10 are clamped where this is read; `LightenBitmap` ignores it and uses its own
// argument.
int LightenFactor = 7;

namespace {
// Needs a factor of 0-10, which keeps the result within a byte. The division truncates: c = 100
// with factor 7 gives 100 + 1085 / 10 = 208.
uint32_t LightenChannel(uint32_t c, int factor) { return c + (255 - c) * static_cast<uint32_t>(factor) / 10; }
}  // namespace

// Green and the top byte stay in place, so applying it twice restores the value: 0x00112233
// becomes 0x00332211 and back.
TColor SwapRedBlue(TColor colour) {
  return (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
}

// The top byte is dropped. All three channels get the same treatment, so either byte order works.
TColor LightenColor(TColor colour) {
  const int factor = std::clamp(LightenFactor, 0, 10);
  return LightenChannel(colour & 0xFF, factor) | LightenChannel((colour >> 8) & 0xFF, factor) << 8 |
         LightenChannel((colour >> 16) & 0xFF, factor) << 16;
}

void LightenBitmap(TBitmap& bitmap, int factor) {
  factor = std::clamp(factor, 0, 10);
  // Must come before the loop, which takes a row as Width * 3 channel bytes; palette indices would
  // be changed as if they were colours.
  bitmap.ConvertTo(24);
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.Row(y);
    for (int32_t x = 0; x < bitmap.Width() * 3; ++x) row[x] = static_cast<uint8_t>(LightenChannel(row[x], factor));
  }
}

void RotateBitmap90(TBitmap& bitmap) {
  if (bitmap.IsEmpty()) return;
  TBitmap turned;
  // The turned copy is built separately, so a failed allocation leaves the caller's bitmap as it
  // was.
  if (!turned.Create(bitmap.Height(), bitmap.Width(), bitmap.BitsPerPixel())) return;
  turned.SetPalette(bitmap.Palette());
  const int32_t width = bitmap.Width();
  for (int32_t r = 0; r < bitmap.Height(); ++r)
    for (int32_t c = 0; c < width; ++c) {
      // Indices are copied as they are, which keeps the exact palette entry even when two entries
      // hold the same colour.
      if (bitmap.IsIndexed())
        turned.SetIndex(r, width - 1 - c, bitmap.GetIndex(c, r));
      else
        turned.SetPixel(r, width - 1 - c, bitmap.GetPixel(c, r));
    }
  // The move below replaces the whole bitmap, so the transparency settings have to be carried over
  // first.
  turned.Transparent = bitmap.Transparent;
  turned.TransparentColor = bitmap.TransparentColor;
  bitmap = std::move(turned);
}

int ScalePercent(int value, int percent) {
  // The product is taken in 64 bits so that it cannot overflow. With 5 and 50 percent, 250 + 50
  // gives 3; with -5, -250 - 50 gives -3.
  const int64_t product = static_cast<int64_t>(value) * percent;
  // Rounded half away from zero, as MulDiv does.
  const int64_t rounded = product >= 0 ? (product + 50) / 100 : (product - 50) / 100;
  return static_cast<int>(rounded);
}

bool MetafileToBitmap(std::string_view metafile, TBitmap& bitmap, TSize size) {
  const auto header = platform::ReadMetafileHeader(metafile);
  // Without a readable header and a usable size, a single white pixel is produced and the result
  // is false.
  if (size.Width <= 0 || size.Height <= 0) size = header ? platform::MetafileFramePixels(*header) : TSize{1, 1};
  if (!bitmap.Create(size.Width, size.Height, 32)) return false;
  for (int32_t y = 0; y < size.Height; ++y) std::fill_n(bitmap.Row(y), bitmap.Stride(), 0xFF);
  const bool played = header && platform::PlayMetafile(metafile, bitmap, {0, 0, size.Width, size.Height});
  // Runs after a failed playback too, so the depth on return depends on the colours drawn, not on
  // success.
  ReduceBitmapColorDepth(bitmap);
  return played;
}

Bytes MetafileToJPEG(std::string_view metafile, TSize size) {
  TBitmap bitmap;
  if (!MetafileToBitmap(metafile, bitmap, size)) return {};
  return EncodeJpeg(bitmap);
}

Bytes BitmapToMetafile(const TBitmap& bitmap) { return platform::RecordBitmapMetafile(bitmap); }

bool LoadPNGResource(std::string_view name, TBitmap& picture) {
  const auto data = FindResource("PNG", name);
  TPNGImage png;
  if (!data || !png.LoadFromStream(*data).Ok()) return false;
  // Moves only the bitmap part out of the local decoder object; until here `picture` is untouched.
  picture = std::move(static_cast<TBitmap&>(png));
  return true;
}

bool LoadJPEGResource(std::string_view name, TBitmap& picture) {
  const auto data = FindResource("JPEG", name);
  // A missing resource leaves `picture` alone, but the decoder clears it before reading, so a
  // failed decode loses the old contents.
  return data && DecodeJpeg(*data, picture).Ok();
}

bool LoadBMPResource(std::string_view name, TBitmap& picture) {
  const auto data = FindResource("BMP", name);
  if (!data) return false;
  auto bitmap = platform::ReadBmp(*data);
  if (!bitmap) return false;
  picture = std::move(*bitmap);
  return true;
}

TBitmap ResampleBitmap(const TBitmap& source, int32_t width, int32_t height) {
  TBitmap out;
  if (source.IsEmpty() || !out.Create(width, height, 24)) return out;
  const double sx = double(source.Width()) / width, sy = double(source.Height()) / height;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      double sum[3] = {0, 0, 0}, weight = 0;
      auto add = [&](int32_t px, int32_t py, double w) {
        // Clamping repeats the border pixels for neighbours that fall outside the source.
        const platform::TRgb c = source.GetPixel(std::clamp(px, 0, source.Width() - 1), std::clamp(py, 0, source.Height() - 1));
        sum[0] += w * platform::RedOf(c), sum[1] += w * platform::GreenOf(c), sum[2] += w * platform::BlueOf(c);
        weight += w;
      };
      // Shrinking on either axis selects averaging for both. From 3 pixels to 2, sx is 1.5, so
      // target 0 takes source pixel 0 with weight 1 and pixel 1 with weight 0.5.
      if (sx > 1 || sy > 1) {
        // Each target pixel averages the source area it covers, edge pixels by their share.
        const double x0 = x * sx, x1 = x0 + sx, y0 = y * sy, y1 = y0 + sy;
        for (int32_t py = static_cast<int32_t>(y0); py < y1; ++py)
          for (int32_t px = static_cast<int32_t>(x0); px < x1; ++px) {
            const double w = (std::min<double>(px + 1, x1) - std::max<double>(px, x0)) * (std::min<double>(py + 1, y1) - std::max<double>(py, y0));
            if (w > 0) add(px, py, w);
          }
      } else {
        // The halves align pixel centres. From 2 pixels to 4, target 0 maps to -0.25; floor gives
        // -1 and a fraction of 0.75, where a plain cast would give 0 and a negative weight.
        const double fx = (x + 0.5) * sx - 0.5, fy = (y + 0.5) * sy - 0.5;
        const int32_t ix = static_cast<int32_t>(std::floor(fx)), iy = static_cast<int32_t>(std::floor(fy));
        const double ax = fx - ix, ay = fy - iy;
        add(ix, iy, (1 - ax) * (1 - ay));
        add(ix + 1, iy, ax * (1 - ay));
        add(ix, iy + 1, (1 - ax) * ay);
        add(ix + 1, iy + 1, ax * ay);
      }
      // Dividing by the summed weight is what makes the covered area an average; bilinear weights
      // already add up to 1.
      out.SetPixel(x, y, platform::MakeRgb(static_cast<uint32_t>(std::lround(sum[0] / weight)),
                                           static_cast<uint32_t>(std::lround(sum[1] / weight)),
                                           static_cast<uint32_t>(std::lround(sum[2] / weight))));
    }
  return out;
}

TBitmap GetSharedGlyph(const TBitmap& strip, int n, TColor background, int screenPpi) {
  constexpr platform::TRgb kOlive = 0x808000;
  const int32_t width = n < 23 ? 16 : 21;
  // The two formulas meet at glyph 23: 21 * 23 - 115 = 368 = 16 * 23.
  const int32_t left = n < 23 ? 16 * n : 21 * n - 115;
  TBitmap glyph;
  if (n < 0 || left + width > strip.Width() || strip.Height() < 16 || !glyph.Create(width, 16, 24)) return glyph;
  // Pixels hold red in the third byte, unlike `background`, so it is swapped before being stored.
  const platform::TRgb fill = SwapRedBlue(background) & 0xFFFFFF;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const platform::TRgb c = strip.GetPixel(left + x, y);
      glyph.SetPixel(x, y, c == kOlive ? fill : c);
    }
  // Olive is replaced before resampling, so smoothed edges blend with the background and not with
  // olive. Sizes truncate: at 120 pixels per inch a 21 x 16 glyph becomes 26 x 20.
  if (screenPpi == 96 || screenPpi <= 0) return glyph;
  return ResampleBitmap(glyph, width * screenPpi / 96, 16 * screenPpi / 96);
}

}  // namespace qlx
