// The program's own device-independent bitmap: 1, 4, 8, 24 or 32 bits per pixel, with a
// palette for the first three, rows stored top-down with a 4-byte aligned stride. The codecs
// read and write its depth directly (the toolkit has no 4-bit format); BMP files and packed
// DIBs convert to and from it in memory, with every header field checked.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::platform {

// Pixels in 24- and 32-bit rows are blue, green, red (and an unused byte), as in a DIB;
// palette entries and single pixels are handed out as 0x00RRGGBB.
using TRgb = uint32_t;

inline constexpr uint8_t RedOf(TRgb c) { return static_cast<uint8_t>(c >> 16); }
inline constexpr uint8_t GreenOf(TRgb c) { return static_cast<uint8_t>(c >> 8); }
inline constexpr uint8_t BlueOf(TRgb c) { return static_cast<uint8_t>(c); }
inline constexpr TRgb MakeRgb(uint32_t r, uint32_t g, uint32_t b) {
  return ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// No decoder makes a bitmap larger than this many pixels (or wider or taller than the
// dimension cap): a hostile header cannot ask for gigabytes before a byte of data is read.
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;
inline constexpr int32_t kMaxBitmapDimension = 1 << 16;

// True when a bitmap of that size may be made.
bool IsAcceptableBitmapSize(int64_t width, int64_t height, int64_t maxPixels = kMaxBitmapPixels);

class TBitmap {
 public:
  TBitmap() = default;
  // A bitmap of that size and depth, all bytes zero; the palette of an indexed depth is
  // 2^depth black entries. Refuses (leaves the bitmap empty, returns false) unsupported
  // depths and sizes past the caps.
  bool Create(int32_t width, int32_t height, int bitsPerPixel);
  void Clear();

  bool IsEmpty() const { return Width_ == 0 || Height_ == 0; }
  int32_t Width() const { return Width_; }
  int32_t Height() const { return Height_; }
  int BitsPerPixel() const { return Bits_; }
  bool IsIndexed() const { return Bits_ <= 8; }
  size_t Stride() const { return Stride_; }
  static size_t StrideFor(int32_t width, int bitsPerPixel);

  // Row 0 is the top row.
  uint8_t* Row(int32_t y) { return Pixels_.data() + static_cast<size_t>(y) * Stride_; }
  const uint8_t* Row(int32_t y) const { return Pixels_.data() + static_cast<size_t>(y) * Stride_; }

  // The palette of an indexed bitmap; always 2^depth entries, so that every index a row can
  // hold names an entry.
  std::vector<TRgb>& Palette() { return Palette_; }
  const std::vector<TRgb>& Palette() const { return Palette_; }
  // Replaces the palette; missing entries become black, extra ones are dropped.
  void SetPalette(const std::vector<TRgb>& colours);

  // Palette index (indexed depths) at a pixel, or sets it. Indexes are masked to the depth.
  uint32_t GetIndex(int32_t x, int32_t y) const;
  void SetIndex(int32_t x, int32_t y, uint32_t index);
  // The colour at a pixel, through the palette for indexed depths.
  TRgb GetPixel(int32_t x, int32_t y) const;
  // Only for 24- and 32-bit bitmaps.
  void SetPixel(int32_t x, int32_t y, TRgb colour);

  // Changes the depth in place. Any depth goes up to 24 or 32 bits; going down to an
  // indexed depth is only possible when every colour is already in `palette` (colour
  // reduction chooses the palette); false leaves the bitmap unchanged.
  bool ConvertTo(int bitsPerPixel, const std::vector<TRgb>& palette = {});

  // The whole bitmap as 0x00RRGGBB values, row by row from the top, and back.
  std::vector<TRgb> ToRgb32() const;
  bool FromRgb32(int32_t width, int32_t height, const std::vector<TRgb>& pixels);

  // A transparent bitmap shows `TransparentColor` as the background; the codecs and
  // colour reduction replace it by white.
  bool Transparent = false;
  TRgb TransparentColor = 0;

  friend bool operator==(const TBitmap&, const TBitmap&) = default;

 private:
  int32_t Width_ = 0;
  int32_t Height_ = 0;
  int Bits_ = 0;
  size_t Stride_ = 0;
  std::vector<uint8_t> Pixels_;
  std::vector<TRgb> Palette_;
};

// BMP in memory. `ReadBmp` takes a whole .bmp file (with the 14-byte file header);
// `ReadPackedDib` takes a packed DIB (information header, colour table, pixels), as the
// clipboard carries it. Both accept the 12-byte core header and the 40-, 52-, 56-, 108- and
// 124-byte information headers, uncompressed 1/4/8/24/32 bits and 16/32-bit bit fields
// (read into 24 bits). Nullopt with `error` set on anything malformed.
std::optional<TBitmap> ReadBmp(std::string_view data, std::string* error = nullptr);
std::optional<TBitmap> ReadPackedDib(std::string_view data, std::string* error = nullptr);

// Writes an uncompressed BMP (or packed DIB) with a 40-byte header at the bitmap's depth,
// bottom-up as readers expect.
Bytes WriteBmp(const TBitmap& bitmap);
Bytes WritePackedDib(const TBitmap& bitmap);

}  // namespace qlx::platform
