/*
 * Checks PNG decoding against stored RGB dumps, the refusal of malformed files, partly read
 * pictures, and encoding. Small helpers assemble files by hand with matching lengths and CRCs, so
 * that a refusal comes from the header or data under test and not from a checksum. Encoded files
 * are judged three ways: by decoding them again, by the pngcheck tool, and by the filter bytes
 * unpacked from the image data. The compressor hook is shared state, which the failure test
 * replaces and puts back.
 */
#include "foundation/packages/Crc32.h"
#include "foundation/pictures/PngImage.h"
#include "tests/support/BitmapDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <zlib.h>

namespace qlx {
namespace {

using test::RgbDump;
using platform::MakeRgb;
using platform::TBitmap;
using platform::TRgb;

void PutBig(Bytes& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
}
// The length counts the data alone, but the CRC covers the type as well: an empty IEND has length
// 0 and a CRC over its four letters.
Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out;
  PutBig(out, static_cast<uint32_t>(data.size()));
  out += type + data;
  PutBig(out, Crc32(type + data));
  return out;
}
Bytes Ihdr(uint32_t w, uint32_t h, int depth, int type, int interlace = 0) {
  Bytes d;
  PutBig(d, w);
  PutBig(d, h);
  // Two sides of four bytes and these five make the 13 bytes of an IHDR; the two zeros are the
  // compression and filter methods.
  d += {static_cast<char>(depth), static_cast<char>(type), 0, 0, static_cast<char>(interlace)};
  return Chunk("IHDR", d);
}
Bytes Deflated(const Bytes& raw, int level = 9) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), level);
  out.resize(size);
  return out;
}
const Bytes kSignature("\x89PNG\r\n\x1A\n", 8);

TEST(PngDecode, EveryColourTypeAndDepthMatchesTheReference) {
  const std::string folder = test::TestsFolder() + "/foundation/fixtures/png";
  int checked = 0;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".png") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  ASSERT_GE(names.size(), 30u) << "fixtures missing: run make-fixtures.py";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Bytes png = test::ReadFixture("foundation/fixtures/png/" + name + ".png");
    const Bytes expected = test::ReadFixture("foundation/fixtures/png/" + name + ".rgb");
    TPNGImage image;
    const TDecodeResult result = image.LoadFromStream(png);
    ASSERT_TRUE(result.Ok()) << result.Error;
    const Bytes got = RgbDump(image);
    ASSERT_EQ(got.size(), expected.size());
    // Gamma 0.45455 maps every value to itself within rounding.
    const int tolerance = name == "gamma-identity" ? 1 : 0;
    for (size_t i = 0; i < got.size(); ++i) {
      // Char may be signed: without the casts 0xFF against 0x00 would be -1 against 0, a
      // difference of 1 instead of 255.
      const int difference = std::abs(static_cast<uint8_t>(got[i]) - static_cast<uint8_t>(expected[i]));
      ASSERT_LE(difference, tolerance) << "byte " << i;
    }
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(names.size()));
}

TEST(PngDecode, DepthsMapToBitmapFormats) {
  struct TCase {
    const char* Name;
    int Bits;
  } cases[] = {{"grey1", 1}, {"grey2", 4}, {"grey4", 4}, {"grey16", 8}, {"palette2", 4},
               {"palette8", 8}, {"greyalpha16", 8}, {"rgb16", 24}, {"rgba8-i", 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPNGImage image;
    ASSERT_TRUE(image.LoadFromStream(test::ReadFixture(std::string("foundation/fixtures/png/") + c.Name + ".png")).Ok());
    EXPECT_EQ(image.BitsPerPixel(), c.Bits);
  }
  TPNGImage grey2;
  ASSERT_TRUE(grey2.LoadFromStream(test::ReadFixture("foundation/fixtures/png/grey2.png")).Ok());
  ASSERT_EQ(grey2.Palette().size(), 16u);
  // Two-bit grey has four shades, repeated through the 16 entries: entry 7 equals entry 3.
  for (int i = 4; i < 16; ++i) EXPECT_EQ(grey2.Palette()[i], grey2.Palette()[i % 4]);
}

TEST(PngDecode, RefusesBadHeadersBeforeAllocating) {
  const Bytes idat = Chunk("IDAT", Deflated(Bytes(10, '\0')));
  const Bytes end = Chunk("IEND", "");
  // Row size alone does not show every bad size: 60000 x 60000 at one bit needs just 7500 bytes a
  // row but holds 3.6 billion pixels.
  struct TCase {
    const char* Why;
    Bytes File;
  } cases[] = {
      {"grey depth 3", kSignature + Ihdr(2, 2, 3, 0) + idat + end},
      {"rgb depth 4", kSignature + Ihdr(2, 2, 4, 2) + idat + end},
      {"palette depth 16", kSignature + Ihdr(2, 2, 16, 3) + idat + end},
      {"grey+alpha depth 4", kSignature + Ihdr(2, 2, 4, 4) + idat + end},
      {"colour type 5", kSignature + Ihdr(2, 2, 8, 5) + idat + end},
      {"interlace 2", kSignature + Ihdr(2, 2, 8, 0, 2) + idat + end},
      {"zero width", kSignature + Ihdr(0, 2, 8, 0) + idat + end},
      {"huge", kSignature + Ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6) + idat + end},
      {"too many pixels", kSignature + Ihdr(60000, 60000, 1, 0) + idat + end},
      {"palette missing", kSignature + Ihdr(2, 2, 8, 3) + idat + end},
      {"palette not triples", kSignature + Ihdr(2, 2, 8, 3) + Chunk("PLTE", "abcd") + idat + end},
      {"no IDAT", kSignature + Ihdr(2, 2, 8, 0) + end},
      {"short IHDR", kSignature + Chunk("IHDR", "abc") + idat + end},
      {"bad signature", "\x89PNX\r\n\x1A\n" + Ihdr(2, 2, 8, 0) + idat + end},
      {"bad filter", kSignature + Ihdr(2, 1, 8, 0) + Chunk("IDAT", Deflated(Bytes("\x07\x01\x02", 3))) + end},
      {"damaged zlib", kSignature + Ihdr(2, 2, 8, 0) + Chunk("IDAT", "\x78\x9C\xFF\xFF\xFF\xFF") + end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    TPNGImage image;
    const TDecodeResult result = image.LoadFromStream(c.File);
    EXPECT_EQ(result.Status, TDecodeStatus::Bad);
    EXPECT_FALSE(result.Error.empty());
    EXPECT_TRUE(image.IsEmpty());
  }
}

TEST(PngDecode, TruncatedDataKeepsTheRowsRead) {
  // Four rows of grey 8-bit, the last two cut off.
  Bytes raw;
  // Each row is a filter byte of 0 and three equal pixels, so four rows make 16 bytes.
  for (int y = 0; y < 4; ++y) raw += Bytes(1, '\0') + Bytes(3, static_cast<char>(100 + y));
  // Stored blocks, so that every byte of a cut stream that holds a row yields that row.
  const Bytes packed = Deflated(raw, 0);
  bool sawIncomplete = false;
  // The whole stream is 27 bytes: 2 of zlib header, 5 of block header, 16 of rows and 4 of
  // checksum.
  for (size_t keep = packed.size(); keep > 0; --keep) {
    TPNGImage image;
    // The chunk's length and CRC are made for the cut data, so the shortage shows only inside the
    // compressed stream and in the absent IEND.
    const Bytes file = kSignature + Ihdr(3, 4, 8, 0) + Chunk("IDAT", packed.substr(0, keep));
    const TDecodeResult result = image.LoadFromStream(file);
    if (keep == packed.size()) {
      EXPECT_TRUE(result.Ok());
      continue;
    }
    // A cut inside the stream's checksum still delivers every row.
    if (result.Ok()) {
      EXPECT_EQ(image.GetPixel(2, 3), MakeRgb(103, 103, 103)) << keep;
    }
    if (result.Status == TDecodeStatus::Incomplete) {
      sawIncomplete = true;
      ASSERT_EQ(image.Width(), 3);
      // Header bytes and two rows of four make 15; the first row is complete from 11 on, so a row
      // of margin is left.
      if (keep > 2 + 5 + 8) {
        EXPECT_EQ(image.GetPixel(0, 0), MakeRgb(100, 100, 100)) << "rows read are kept";
      }
      EXPECT_EQ(image.GetPixel(0, 3), 0u) << "unread rows stay zero";
    }
  }
  // Without this the test would also pass if each cut were reported as bad.
  EXPECT_TRUE(sawIncomplete);
}

TEST(PngEncode, RoundTripsAndPassesPngcheck) {
  const std::string folder = test::MakeScratchFolder();
  TBitmap sources[4];
  const int depths[] = {1, 4, 8, 32};
  for (int k = 0; k < 4; ++k) {
    TBitmap& b = sources[k];
    // 37 is no multiple of 8, so rows can end inside a byte: at one bit a row takes 5 bytes and
    // the last holds 5 pixels; at four bits it takes 19, the last half used.
    ASSERT_TRUE(b.Create(37, 9, depths[k]));
    if (b.IsIndexed()) {
      std::vector<TRgb> palette;
      for (int i = 0; i < (1 << depths[k]); ++i) palette.push_back(MakeRgb(i * 3, 255 - i, i * 7));
      b.SetPalette(palette);
    }
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 37; ++x) {
        if (b.IsIndexed())
          b.SetIndex(x, y, static_cast<uint32_t>(x * y + x / 3));
        else
          b.SetPixel(x, y, MakeRgb(x * 7, y * 20, x < 10 ? 9 : x * y));
      }
  }
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(depths[k]);
    TPNGImage image;
    static_cast<TBitmap&>(image) = sources[k];
    const Bytes png = image.SaveToStream();
    EXPECT_EQ(image.BitsPerPixel(), depths[k] == 32 ? 24 : depths[k]) << "32-bit is saved as 24-bit, in place";
    // The signature takes 8 bytes, chunk length and type 8, the two sides 8 and the depth 1, which
    // puts the colour type at offset 25.
    EXPECT_EQ(png[8 + 8 + 8 + 1], depths[k] == 32 ? 2 : 3) << "colour type";
    TPNGImage back;
    ASSERT_TRUE(back.LoadFromStream(png).Ok());
    EXPECT_EQ(back.ToRgb32(), sources[k].ToRgb32());
    const std::string path = folder + "/out" + std::to_string(k) + ".png";
    std::ofstream(path, std::ios::binary) << png;
    std::string report;
    // A separate program catches mistakes that the encoder and decoder share; it has to be
    // installed for this test to pass.
    EXPECT_EQ(test::RunTool("pngcheck -q '" + path + "'", &report), 0) << report;
  }
}

// The filter byte of each row of a saved picture.
std::vector<int> RowFilters(const Bytes& png, size_t rowLength, int rows) {
  const size_t idatAt = png.find("IDAT");
  // The big-endian chunk length stands just before the type. Its two low bytes are read, which is
  // enough for an IDAT under 65536 bytes.
  const uint32_t length = static_cast<uint8_t>(png[idatAt - 1]) | static_cast<uint8_t>(png[idatAt - 2]) << 8;
  Bytes raw((rowLength + 1) * rows, '\0');
  uLongf size = static_cast<uLongf>(raw.size());
  uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(png.data() + idatAt + 4), length);
  std::vector<int> filters;
  for (int y = 0; y < rows; ++y) filters.push_back(raw[y * (rowLength + 1)]);
  return filters;
}

TEST(PngEncode, AFailedCompressionGivesNoFile) {
  TBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(4, 4, 24));
  // The replacement leaves bytes in packed but returns false, so an encoder that ignored the
  // result would write them.
  SetPngCompressor([](std::string_view, Bytes& packed) {
    packed = "not compressed";
    return false;
  });
  const Bytes failed = EncodePng(bitmap);
  // The hook is put back before the checks, because the last call below needs the normal
  // compressor.
  SetPngCompressor(nullptr);
  EXPECT_TRUE(failed.empty()) << "a file with damaged image data must not pass for a saved picture";
  EXPECT_FALSE(EncodePng(bitmap).empty());
}

TEST(PngEncode, ChoosesFiltersByRuns) {
  TBitmap b;
  ASSERT_TRUE(b.Create(40, 2, 8));
  std::vector<TRgb> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(MakeRgb(i, i, i));
  b.SetPalette(grey);
  // Row 0: identical bytes, so None has the most runs. Row 1: rising indices under a flat
  // row; Sub and Paeth both give runs of ones, and Sub wins as the lower number.
  for (int x = 0; x < 40; ++x) b.SetIndex(x, 0, 7);
  for (int x = 0; x < 40; ++x) b.SetIndex(x, 1, static_cast<uint32_t>(x));
  // Row 0 stays forty sevens under None; Sub turns row 1 into a 0 and 39 ones.
  EXPECT_EQ(RowFilters(EncodePng(b), 40, 2), (std::vector<int>{0, 1}));
  TBitmap rising;
  ASSERT_TRUE(rising.Create(40, 1, 8));
  rising.SetPalette(grey);
  for (int x = 0; x < 40; ++x) rising.SetIndex(x, 0, static_cast<uint32_t>(x));
  // With no row above, zeros stand in for it: Up equals None and Paeth equals Sub, so the lower
  // number, 1, wins again.
  EXPECT_EQ(RowFilters(EncodePng(rising), 40, 1), (std::vector<int>{1}));
}

}  // namespace
}  // namespace qlx
