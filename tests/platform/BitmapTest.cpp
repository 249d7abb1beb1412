/*
 * Tests bitmaps in memory and the readers and writers for BMP files and packed DIBs. Sample()
 * computes a picture at a given depth, which the tests convert or write and read back, then
 * compare as 32-bit pixels. For other header forms and malformed input, PutU32 patches or builds
 * the bytes by hand. The last test reads fixture files whose pixels follow known formulas.
 */
#include "platform/Bitmap.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx::platform {
namespace {

TBitmap Sample(int bits, int32_t width = 11, int32_t height = 5) {
  TBitmap b;
  EXPECT_TRUE(b.Create(width, height, bits));
  if (b.IsIndexed()) {
    std::vector<TRgb> palette;
    // Green is 255 - i, so no two entries share a colour and each colour leads back to one index.
    for (int i = 0; i < (1 << bits); ++i) palette.push_back(MakeRgb(i * 5, 255 - i, i * 3));
    b.SetPalette(palette);
  }
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      if (b.IsIndexed())
        b.SetIndex(x, y, static_cast<uint32_t>(x * 3 + y));
      else
        b.SetPixel(x, y, MakeRgb(x * 20, y * 40, x * y));
    }
  return b;
}

// Stores the low byte first, as DIB headers do: 0x07E0 becomes E0 07 00 00. The four bytes must
// already exist in d.
void PutU32(Bytes& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(Bitmap, PixelAccessAndConversionAtEveryDepth) {
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    TBitmap b = Sample(bits);
    // Rows are padded to multiples of four bytes: 11 pixels at 24 bits fill 33 bytes and need at
    // least 36.
    EXPECT_EQ(b.Stride() % 4, 0u);
    const std::vector<TRgb> pixels = b.ToRgb32();
    TBitmap wide = b;
    ASSERT_TRUE(wide.ConvertTo(32));
    EXPECT_EQ(wide.ToRgb32(), pixels);
    if (b.IsIndexed()) {
      // Back down with the same palette gives the same indexes.
      ASSERT_TRUE(wide.ConvertTo(bits, b.Palette()));
      EXPECT_EQ(wide.ToRgb32(), pixels);
    }
    TBitmap fromRgb;
    ASSERT_TRUE(fromRgb.FromRgb32(b.Width(), b.Height(), pixels));
    EXPECT_EQ(fromRgb.ToRgb32(), pixels);
  }
  TBitmap b = Sample(24);
  EXPECT_FALSE(b.ConvertTo(1, {0, 0xFFFFFF})) << "colours missing from the palette";
  EXPECT_EQ(b.BitsPerPixel(), 24);
  // Two sides of 20000 make 400 million pixels, refused as a whole. Create also refuses 16 bits,
  // although ReadPackedDib accepts that depth as input.
  EXPECT_FALSE(b.Create(100000, 2, 8));
  EXPECT_FALSE(b.Create(20000, 20000, 8));
  EXPECT_FALSE(b.Create(2, 2, 16));
}

TEST(Bitmap, BmpAndPackedDibRoundTrip) {
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const TBitmap b = Sample(bits);
    const auto file = ReadBmp(WriteBmp(b));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->BitsPerPixel(), bits);
    EXPECT_EQ(file->ToRgb32(), b.ToRgb32());
    const auto dib = ReadPackedDib(WritePackedDib(b));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->ToRgb32(), b.ToRgb32());
  }
}

TEST(Bitmap, ReadsTopDownAndBitFields) {
  const TBitmap b = Sample(24, 3, 2);
  Bytes dib = WritePackedDib(b);
  // Flip to top-down: negative height and the rows in the other order.
  PutU32(dib, 8, static_cast<uint32_t>(-2));
  const size_t stride = b.Stride();
  // The rows start right after the 40-byte header because a 24-bit DIB has no palette here. Three
  // pixels take 9 bytes, padded to a stride of 12.
  Bytes rows = dib.substr(40);
  dib = dib.substr(0, 40) + rows.substr(stride, stride) + rows.substr(0, stride);
  const auto topDown = ReadPackedDib(dib);
  ASSERT_TRUE(topDown);
  EXPECT_EQ(topDown->ToRgb32(), b.ToRgb32());

  // 16 bits with 5-6-5 bit fields: one pure red and one pure green pixel.
  Bytes fields(40, '\0');
  PutU32(fields, 0, 40);
  PutU32(fields, 4, 2);
  PutU32(fields, 8, 1);
  fields[12] = 1;
  fields[14] = 16;
  PutU32(fields, 16, 3);
  // With bit fields, the red, green and blue masks follow the header at offsets 40, 44 and 48, and
  // the pixels start at 52.
  fields += Bytes(12, '\0');
  PutU32(fields, 40, 0xF800);
  PutU32(fields, 44, 0x07E0);
  PutU32(fields, 48, 0x001F);
  // The explicit length keeps the leading zero byte, which would otherwise end the string. Two
  // 16-bit pixels fill four bytes, so the row needs no padding.
  fields += Bytes("\x00\xF8\xE0\x07", 4);
  const auto read = ReadPackedDib(fields);
  ASSERT_TRUE(read);
  // A full 5-bit red (31) and a full 6-bit green (63) must both widen to 255.
  EXPECT_EQ(read->GetPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(read->GetPixel(1, 0), 0x00FF00u);
}

TEST(Bitmap, RefusesMalformedHeaders) {
  const Bytes good = WritePackedDib(Sample(8));
  struct TCase {
    const char* Why;
    size_t At;
    uint32_t Value;
    int Width;  // bytes written: 2 or 4
  } cases[] = {
      {"header size", 0, 41, 4},      {"zero width", 4, 0, 4},          {"negative width", 4, 0xFFFFFFFF, 4},
      {"huge height", 8, 0x7FFFFFFF, 4}, {"planes", 12, 2, 2},          {"depth 7", 14, 7, 2},
      {"RLE", 16, 1, 4},              {"colours past the depth", 32, 300, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    Bytes bad = good;
    // Planes and depth are neighbouring 2-byte fields. Writing four bytes at 12 would change the
    // depth at 14 too, and the refusal would no longer show that planes are checked.
    if (c.Width == 4)
      PutU32(bad, c.At, c.Value);
    else
      bad[c.At] = static_cast<char>(c.Value), bad[c.At + 1] = static_cast<char>(c.Value >> 8);
    std::string error;
    EXPECT_FALSE(ReadPackedDib(bad, &error));
    EXPECT_FALSE(error.empty());
  }
  // The cuts leave nothing, half the header, the header alone, 60 bytes more, and all but the last
  // byte.
  for (size_t keep : {size_t{0}, size_t{20}, size_t{40}, size_t{100}, good.size() - 1}) {
    EXPECT_FALSE(ReadPackedDib(good.substr(0, keep))) << keep;
  }
  Bytes file = WriteBmp(Sample(8));
  PutU32(file, 10, static_cast<uint32_t>(file.size() + 1));
  EXPECT_FALSE(ReadBmp(file)) << "pixel offset past the end";
  EXPECT_FALSE(ReadBmp("BX" + good));
}

}  // namespace
}  // namespace qlx::platform

namespace qlx::platform {
namespace {

TEST(Bitmap, ReadsBmpFilesMadeByAnotherWriter) {
  for (const char* name : {"mono", "pal8", "rgb24", "rgba32"}) {
    SCOPED_TRACE(name);
    const Bytes data = test::ReadFixture(std::string("platform/fixtures/bmp/") + name + ".bmp");
    std::string error;
    const auto bitmap = ReadBmp(data, &error);
    ASSERT_TRUE(bitmap) << error;
    ASSERT_EQ(bitmap->Width(), 7);
    ASSERT_EQ(bitmap->Height(), 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        // At x=1, y=0 this gives 37, so pal8 expects the colour 111, 112, 113. Only the pixel at
        // 0,0 gives 0, the single black one in mono.
        const uint32_t v = static_cast<uint32_t>((x * 37 + y * 11) % 256);
        TRgb expected;
        if (std::string(name) == "mono")
          expected = v != 0 ? 0xFFFFFF : 0;  // Pillow makes any non-zero value white
        else if (std::string(name) == "pal8")
          expected = MakeRgb(v * 3 % 256, (v * 3 + 1) % 256, (v * 3 + 2) % 256);
        else
          expected = MakeRgb(x * 30, y * 50, x * y * 9);
        EXPECT_EQ(bitmap->GetPixel(x, y), expected) << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace qlx::platform
