/*
 * Decodes BMP files and packed DIBs into TBitmap, encodes them again, and gives access to pixels
 * and palette at each supported depth. Both readers end in ReadDib, which checks the header,
 * creates the bitmap, then fills its palette and rows; ReadBmp only strips the file header and
 * passes on the pixel offset. WriteBmp likewise wraps the output of WritePackedDib. Create fixes
 * size, depth and stride together, and the row, index and pixel calls rely on them without
 * checking coordinates, so callers must stay within Width and Height.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace qlx::platform {

namespace {

bool IsSupportedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Assembles a little-endian value independently of the host's byte order. Each char goes through
// uint8_t first, since a signed char of 0x80 or more would sign-extend into the higher bytes. The
// caller must have checked that four bytes exist at the offset.
uint32_t ReadU32(std::string_view d, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}
uint16_t ReadU16(std::string_view d, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}
void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
void PutU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(v >> 8));
}

// Returns false in every case, so a bool function can report and leave in one statement. A null
// error pointer just drops the text.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Expands a channel taken through a bit-field mask to 8 bits.
uint8_t ScaleMasked(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  // The largest value the field can hold, used as the divisor. With mask 0x7C00 the shift is 10
  // and max is 31, so a field of 16 becomes (16 * 255 + 15) / 31 = 132; adding max / 2 rounds to
  // nearest. The arithmetic is 64-bit because a wide mask times 255 would overflow 32 bits.
  const uint64_t max = mask >> shift;
  return static_cast<uint8_t>(((uint64_t{(value & mask) >> shift}) * 255 + max / 2) / max);
}

// Without bitsOffset the pixels are taken to follow the colour table directly. Failures before
// Create leave `out` as it was; later ones leave it empty.
bool ReadDib(std::string_view dib, std::optional<uint32_t> bitsOffset, TBitmap& out, std::string* error) {
  if (dib.size() < 12) return Fail(error, "bitmap header is truncated");
  const uint32_t headerSize = ReadU32(dib, 0);
  int64_t width, height;
  int planes, bits;
  uint32_t compression = 0, usedColours = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {
    width = ReadU16(dib, 4);
    height = static_cast<int16_t>(ReadU16(dib, 6));
    planes = ReadU16(dib, 8);
    bits = ReadU16(dib, 10);
    // Colour table entries after the 12-byte header are three bytes, without the unused fourth
    // byte of the larger headers.
    entrySize = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    if (dib.size() < headerSize) return Fail(error, "bitmap header is truncated");
    width = static_cast<int32_t>(ReadU32(dib, 4));
    height = static_cast<int32_t>(ReadU32(dib, 8));
    planes = ReadU16(dib, 12);
    bits = ReadU16(dib, 14);
    compression = ReadU32(dib, 16);
    usedColours = ReadU32(dib, 32);
  } else {
    return Fail(error, "unknown bitmap header size " + std::to_string(headerSize));
  }
  if (planes != 1) return Fail(error, "bitmap must have one plane");
  const bool topDown = height < 0;
  // Height is held in 64 bits, so negating even the lowest 32-bit value cannot overflow.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || !IsAcceptableBitmapSize(width, height))
    return Fail(error, "bitmap size " + std::to_string(width) + "x" + std::to_string(height) + " refused");

  // Bit fields: the masks follow a 40-byte header, or sit inside the larger ones.
  uint32_t masks[3] = {0, 0, 0};
  size_t tableStart = headerSize;
  if (compression == 3) {
    if (bits != 16 && bits != 32) return Fail(error, "bit fields need 16 or 32 bits per pixel");
    if (headerSize == 40) {
      if (dib.size() < 52) return Fail(error, "bit-field masks are truncated");
      // With a 40-byte header the three masks lie between header and colour table, so the table
      // moves 12 bytes on. Larger headers contain the masks at the same offset 40, so one loop
      // reads both forms.
      tableStart = 52;
    }
    for (int i = 0; i < 3; ++i) masks[i] = ReadU32(dib, 40 + 4 * i);
  } else if (compression != 0) {
    return Fail(error, "compressed bitmaps are not supported");
  } else if (!IsSupportedDepth(bits) && bits != 16) {
    return Fail(error, "unsupported bitmap depth " + std::to_string(bits));
  } else if (bits == 16) {
    // Plain 16-bit pixels carry no masks of their own: five bits each of red, green and blue, with
    // the top bit ignored.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  }

  size_t colours = 0;
  if (bits <= 8) {
    // Zero means a full table, for example 16 entries at 4 bits. A shorter table is accepted, and
    // SetPalette fills the rest with black.
    colours = usedColours == 0 ? (size_t{1} << bits) : usedColours;
    if (colours > (size_t{1} << bits)) return Fail(error, "colour table larger than the depth allows");
  }
  if (tableStart + colours * entrySize > dib.size()) return Fail(error, "colour table is truncated");

  // Masked formats have no matching TBitmap layout and are expanded to 24 bits; other depths are
  // kept.
  const int outBits = (bits == 16 || compression == 3) ? 24 : bits;
  // Must come before SetPalette, which sizes the palette by the depth set here, and before Row,
  // which needs the pixel memory.
  if (!out.Create(static_cast<int32_t>(width), static_cast<int32_t>(height), outBits))
    return Fail(error, "bitmap too large");
  std::vector<TRgb> palette;
  for (size_t i = 0; i < colours; ++i) {
    const size_t at = tableStart + i * entrySize;
    palette.push_back(MakeRgb(static_cast<uint8_t>(dib[at + 2]), static_cast<uint8_t>(dib[at + 1]),
                              static_cast<uint8_t>(dib[at])));
  }
  if (bits <= 8) out.SetPalette(palette);

  const size_t srcStride = TBitmap::StrideFor(static_cast<int32_t>(width), bits);
  const size_t pixelsAt = bitsOffset ? *bitsOffset : tableStart + colours * entrySize;
  // The offset is compared first so that the subtraction cannot wrap below zero.
  if (pixelsAt > dib.size() || srcStride * static_cast<size_t>(height) > dib.size() - pixelsAt) {
    out.Clear();
    return Fail(error, "bitmap pixels are truncated");
  }
  for (int64_t row = 0; row < height; ++row) {
    // Bottom-up data starts with the lowest row: at height 3, source row 0 goes to y = 2.
    const int32_t y = static_cast<int32_t>(topDown ? row : height - 1 - row);
    const char* src = dib.data() + pixelsAt + static_cast<size_t>(row) * srcStride;
    uint8_t* dst = out.Row(y);
    if (outBits == bits) {
      // At equal depth source and target strides come from the same StrideFor call, so a whole row
      // can be copied, padding included.
      std::memcpy(dst, src, out.Stride());
      continue;
    }
    for (int64_t x = 0; x < width; ++x) {
      const uint32_t v = bits == 16 ? ReadU16(std::string_view(src, srcStride), static_cast<size_t>(x) * 2)
                                    : ReadU32(std::string_view(src, srcStride), static_cast<size_t>(x) * 4);
      // The masks are ordered red, green, blue while the stored bytes run blue, green, red, hence
      // the reversed indexes.
      dst[x * 3] = ScaleMasked(v, masks[2]);
      dst[x * 3 + 1] = ScaleMasked(v, masks[1]);
      dst[x * 3 + 2] = ScaleMasked(v, masks[0]);
    }
  }
  return true;
}

}  // namespace

bool IsAcceptableBitmapSize(int64_t width, int64_t height, int64_t maxPixels) {
  // The dimension limits are tested before the product, which therefore stays at or below 2^32 and
  // cannot overflow int64_t.
  return width > 0 && height > 0 && width <= kMaxBitmapDimension && height <= kMaxBitmapDimension &&
         width * height <= maxPixels;
}

size_t TBitmap::StrideFor(int32_t width, int bitsPerPixel) {
  // Rounds the row's bits up to whole 32-bit units. Five pixels at 24 bits are 120 bits, giving
  // (120 + 31) / 32 = 4 units or 16 bytes, one of them padding.
  return ((static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32) * 4;
}

bool TBitmap::Create(int32_t width, int32_t height, int bitsPerPixel) {
  Clear();
  if (!IsSupportedDepth(bitsPerPixel) || !IsAcceptableBitmapSize(width, height)) return false;
  Width_ = width;
  Height_ = height;
  Bits_ = bitsPerPixel;
  Stride_ = StrideFor(width, bitsPerPixel);
  // Zeroing also fixes the row padding and the unused byte of 32-bit pixels, which SetPixel does
  // not write but operator== compares.
  Pixels_.assign(Stride_ * static_cast<size_t>(height), 0);
  if (bitsPerPixel <= 8) Palette_.assign(size_t{1} << bitsPerPixel, 0);
  return true;
}

void TBitmap::Clear() {
  Width_ = Height_ = Bits_ = 0;
  Stride_ = 0;
  Pixels_.clear();
  Palette_.clear();
}

void TBitmap::SetPalette(const std::vector<TRgb>& colours) {
  if (!IsIndexed()) return;
  const size_t size = size_t{1} << Bits_;
  Palette_.assign(size, 0);
  std::copy_n(colours.begin(), std::min(size, colours.size()), Palette_.begin());
}

uint32_t TBitmap::GetIndex(int32_t x, int32_t y) const {
  const uint8_t* row = Row(y);
  switch (Bits_) {
    // The leftmost pixel sits in the highest bit: x = 10 reads byte 1, shifted right by 5. At 4
    // bits, even x takes the high half of the byte.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8: return row[x];
    default: return 0;
  }
}

void TBitmap::SetIndex(int32_t x, int32_t y, uint32_t index) {
  uint8_t* row = Row(y);
  switch (Bits_) {
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<uint8_t>((index & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      break;
    }
    case 4: {
      const int shift = (x & 1) ? 0 : 4;
      // Clears only this pixel's half of the byte before inserting the index, so its neighbour
      // keeps its value.
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(15 << shift)) | ((index & 15) << shift));
      break;
    }
    case 8: row[x] = static_cast<uint8_t>(index); break;
    default: break;
  }
}

TRgb TBitmap::GetPixel(int32_t x, int32_t y) const {
  if (IsIndexed()) return Palette_[GetIndex(x, y)];
  const uint8_t* p = Row(y) + static_cast<size_t>(x) * (Bits_ / 8);
  return MakeRgb(p[2], p[1], p[0]);
}

void TBitmap::SetPixel(int32_t x, int32_t y, TRgb colour) {
  if (IsIndexed()) return;
  uint8_t* p = Row(y) + static_cast<size_t>(x) * (Bits_ / 8);
  p[0] = BlueOf(colour);
  p[1] = GreenOf(colour);
  p[2] = RedOf(colour);
}

bool TBitmap::ConvertTo(int bitsPerPixel, const std::vector<TRgb>& palette) {
  // An equal depth returns at once, so a given palette is not applied. An empty bitmap has nothing
  // to convert and merely reports whether the depth is supported.
  if (bitsPerPixel == Bits_ || IsEmpty()) return bitsPerPixel == Bits_ || IsSupportedDepth(bitsPerPixel);
  if (!IsSupportedDepth(bitsPerPixel)) return false;
  // The work goes into a separate bitmap that replaces this one only at the end, so a colour
  // missing from the palette can abort halfway without damage.
  TBitmap converted;
  if (!converted.Create(Width_, Height_, bitsPerPixel)) return false;
  if (bitsPerPixel <= 8) {
    if (palette.size() > (size_t{1} << bitsPerPixel)) return false;
    std::unordered_map<TRgb, uint32_t> indexOf;
    // Walking backwards lets the lowest index win when a colour occurs twice: with black at 0 and
    // 2, black maps to 0.
    for (size_t i = palette.size(); i-- > 0;) indexOf[palette[i]] = static_cast<uint32_t>(i);
    converted.SetPalette(palette);
    for (int32_t y = 0; y < Height_; ++y)
      for (int32_t x = 0; x < Width_; ++x) {
        auto found = indexOf.find(GetPixel(x, y));
        if (found == indexOf.end()) return false;
        converted.SetIndex(x, y, found->second);
      }
  } else {
    for (int32_t y = 0; y < Height_; ++y)
      for (int32_t x = 0; x < Width_; ++x) converted.SetPixel(x, y, GetPixel(x, y));
  }
  // Create and the pixel loops do not touch the transparency settings, so they are carried over
  // before the move replaces the whole object.
  converted.Transparent = Transparent;
  converted.TransparentColor = TransparentColor;
  *this = std::move(converted);
  return true;
}

std::vector<TRgb> TBitmap::ToRgb32() const {
  std::vector<TRgb> pixels;
  pixels.reserve(static_cast<size_t>(Width_) * static_cast<size_t>(Height_));
  for (int32_t y = 0; y < Height_; ++y)
    for (int32_t x = 0; x < Width_; ++x) pixels.push_back(GetPixel(x, y));
  return pixels;
}

bool TBitmap::FromRgb32(int32_t width, int32_t height, const std::vector<TRgb>& pixels) {
  // Checked before Create, which clears first, so a refused size or pixel count leaves the
  // existing bitmap intact.
  if (!IsAcceptableBitmapSize(width, height) ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  if (!Create(width, height, 32)) return false;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) SetPixel(x, y, pixels[static_cast<size_t>(y) * width + x]);
  return true;
}

std::optional<TBitmap> ReadPackedDib(std::string_view data, std::string* error) {
  TBitmap bitmap;
  if (!ReadDib(data, std::nullopt, bitmap, error)) return std::nullopt;
  return bitmap;
}

std::optional<TBitmap> ReadBmp(std::string_view data, std::string* error) {
  if (data.size() < 14 || data[0] != 'B' || data[1] != 'M') {
    Fail(error, "not a BMP file");
    return std::nullopt;
  }
  const uint32_t bitsOffset = ReadU32(data, 10);
  if (bitsOffset < 14 || bitsOffset > data.size()) {
    Fail(error, "BMP pixel offset outside the file");
    return std::nullopt;
  }
  TBitmap bitmap;
  // The stored offset counts from the start of the file, whereas ReadDib sees the data after the
  // 14-byte file header, so both are shifted alike. The lower bound of 14 above keeps this
  // subtraction from wrapping.
  if (!ReadDib(data.substr(14), bitsOffset - 14, bitmap, error)) return std::nullopt;
  return bitmap;
}

Bytes WritePackedDib(const TBitmap& bitmap) {
  Bytes out;
  const size_t colours = bitmap.IsIndexed() ? bitmap.Palette().size() : 0;
  PutU32(out, 40);
  PutU32(out, static_cast<uint32_t>(bitmap.Width()));
  PutU32(out, static_cast<uint32_t>(bitmap.Height()));
  PutU16(out, 1);
  PutU16(out, static_cast<uint16_t>(bitmap.BitsPerPixel()));
  PutU32(out, 0);
  PutU32(out, static_cast<uint32_t>(bitmap.Stride() * static_cast<size_t>(bitmap.Height())));
  PutU32(out, 0);
  PutU32(out, 0);
  // This field is the colour count at offset 32; ReadDib takes zero as a full table of 2^depth
  // entries.
  PutU32(out, 0);
  PutU32(out, 0);
  for (size_t i = 0; i < colours; ++i) {
    const TRgb c = bitmap.Palette()[i];
    out.push_back(static_cast<char>(BlueOf(c)));
    out.push_back(static_cast<char>(GreenOf(c)));
    out.push_back(static_cast<char>(RedOf(c)));
    out.push_back(0);
  }
  // The positive height written above announces bottom-up rows, so the last row goes out first.
  // Whole strides are written because readers expect the padding.
  for (int32_t y = bitmap.Height(); y-- > 0;)
    out.append(reinterpret_cast<const char*>(bitmap.Row(y)), bitmap.Stride());
  return out;
}

Bytes WriteBmp(const TBitmap& bitmap) {
  const Bytes dib = WritePackedDib(bitmap);
  const size_t colours = bitmap.IsIndexed() ? bitmap.Palette().size() : 0;
  Bytes out = "BM";
  PutU32(out, static_cast<uint32_t>(14 + dib.size()));
  PutU32(out, 0);
  // Pixels start after file header, information header and four bytes per palette entry: 14 + 40 +
  // 4 * 256 = 1078 for an 8-bit bitmap. This must match the layout WritePackedDib produces.
  PutU32(out, static_cast<uint32_t>(14 + 40 + 4 * colours));
  return out + dib;
}

}  // namespace qlx::platform
