/*
 * Tests reading and writing GIF pictures. Decoding is compared with raw RGB dumps stored beside
 * the fixtures, and encoding is checked through the header bytes, by loading the result again and
 * by running the external giftext program on it. Small hand-built files cover damaged data, where
 * the loader has to report a status and still leave the image object usable. TGIFImage keeps a
 * list of frames with one of them current, and several tests depend on which frame that is.
 */
#include "foundation/pictures/GifImage.h"
#include "tests/support/BitmapDump.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

namespace qlx {
namespace {

using test::RgbDump;
using test::RunTool;
using platform::MakeRgb;
using platform::TBitmap;
using platform::TRgb;

Bytes Fixture(const std::string& name) { return test::ReadFixture("foundation/fixtures/gif/" + name); }

TEST(GifDecode, FixturesMatchTheReference) {
  for (const char* name : {"plain87a", "two", "full", "interlaced", "interlaced-full", "transparent89a", "animated"}) {
    SCOPED_TRACE(name);
    TGIFImage image;
    const TDecodeResult result = image.LoadFromStream(Fixture(std::string(name) + ".gif"));
    ASSERT_TRUE(result.Ok()) << result.Error;
    ASSERT_NE(image.CurrentBitmap(), nullptr);
    EXPECT_EQ(RgbDump(*image.CurrentBitmap()), Fixture(std::string(name) + ".rgb"));
    const int bits = image.Frame(0).Item->Table.Bits;
    // The table's bit count is rounded up to a bitmap depth of 1, 4 or 8: a 2-bit table gives a
    // 4-bit bitmap, a 5-bit table an 8-bit one.
    EXPECT_EQ(image.CurrentBitmap()->BitsPerPixel(), bits == 1 ? 1 : bits <= 4 ? 4 : 8);
  }
}

TEST(GifDecode, AnimatedKeepsAllFrames) {
  TGIFImage image;
  ASSERT_TRUE(image.LoadFromStream(Fixture("animated.gif")).Ok());
  ASSERT_EQ(image.FrameCount(), 3);
  EXPECT_EQ(image.Width(), 13);
  EXPECT_EQ(image.Height(), 11);
  // Starts at 1 because frame 0 is compared in the fixture test above, through animated.rgb.
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TBitmap* frame = image.Frame(i).DecodedBitmap();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(RgbDump(*frame), Fixture("animated." + std::to_string(i) + ".rgb"));
  }
  TGIFImage copy;
  copy.Assign(image);
  TBitmap extra;
  ASSERT_TRUE(extra.Create(2, 2, 24));
  // AddFrame returns the index of the new frame and makes it current, so Width() changes from 13
  // to 2.
  EXPECT_EQ(image.AddFrame(extra), 3);
  EXPECT_EQ(image.CurrentIndex(), 3);
  EXPECT_EQ(image.Width(), 2);
  // The copy shares the frames' data but not the frame list.
  ASSERT_EQ(copy.FrameCount(), 3);
  EXPECT_EQ(copy.Frame(1).Item, image.Frame(1).Item);
  EXPECT_EQ(RgbDump(*copy.CurrentBitmap()), Fixture("animated.rgb"));
  // Saving the copy must give the same bytes as saving a freshly loaded fixture, which shows that
  // the frame added to `image` did not reach it.
  EXPECT_EQ(copy.SaveToStream(), [&] {
    TGIFImage again;
    again.LoadFromStream(Fixture("animated.gif"));
    return again.SaveToStream();
  }());
}

TEST(GifDecode, HostileAndOddInputs) {
  Bytes lower = Fixture("plain87a.gif");
  lower.replace(0, 3, "gif");
  TGIFImage image;
  EXPECT_TRUE(image.LoadFromStream(lower).Ok()) << "the signature ignores case";

  EXPECT_EQ(image.LoadFromStream("PNG89a1234567").Status, TDecodeStatus::Bad);
  // A refused load also drops the picture that the previous load had left in the object.
  EXPECT_TRUE(image.Empty());

  // A minimal 4x4 picture with a 2-entry table, then its data altered.
  auto make = [](uint8_t minimum, const Bytes& blocks, uint16_t w = 4, uint16_t h = 4) {
    Bytes gif = "GIF89a";
    // The size is stored low byte first, in the logical screen fields. The frame's own width and
    // height below stay zero.
    gif += {static_cast<char>(w), static_cast<char>(w >> 8), static_cast<char>(h), static_cast<char>(h >> 8)};
    // 0x80 announces a global table with the smallest size, two entries; background index and
    // aspect byte follow, then black and white.
    gif += {'\x80', '\0', '\0', '\0', '\0', '\0', '\xFF', '\xFF', '\xFF'};
    gif += {',', 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<char>(minimum)};
    // Callers pass an explicit length for `blocks`, because the data contains zero bytes that
    // would end a plain literal early.
    return gif + blocks + ";";
  };
  // Minimum code size 12 marks the data bad: only the first code is decoded.
  ASSERT_TRUE(image.LoadFromStream(make(12, Bytes("\x03\xFF\xFF\xFF\0", 5))).Status != TDecodeStatus::Bad);
  ASSERT_NE(image.CurrentBitmap(), nullptr);
  int white = 0;
  for (TRgb c : image.CurrentBitmap()->ToRgb32()) white += c == 0xFFFFFF;
  EXPECT_LE(white, 1);
  // Data that ends early leaves the remaining pixels zero (black).
  const TDecodeResult cut = image.LoadFromStream(make(2, Bytes("\x01\x0C", 2)));
  // Codes are read from the low bits up, 3 bits wide at first: 0x0C holds 4, the clear code, then
  // 1, a single white pixel. The two bits left over are too few for another code, and no end code
  // follows.
  EXPECT_EQ(cut.Status, TDecodeStatus::Incomplete);
  ASSERT_NE(image.CurrentBitmap(), nullptr);
  EXPECT_EQ(image.CurrentBitmap()->GetPixel(3, 3), 0u);
  // Codes far past the table stop decoding instead of reading outside it.
  EXPECT_NE(image.LoadFromStream(make(2, Bytes("\x02\x0C\xFF\0", 4))).Status, TDecodeStatus::Bad);
  // A frame too large for the pixel cap is refused before allocating.
  EXPECT_EQ(image.LoadFromStream(make(2, Bytes("\x01\x0C\0", 3), 60000, 60000)).Status, TDecodeStatus::Bad);
  // Cut anywhere, the plain fixture never crashes the reader.
  const Bytes plain = Fixture("animated.gif");
  for (size_t keep = 0; keep < plain.size(); keep += 7) {
    TGIFImage partial;
    partial.LoadFromStream(plain.substr(0, keep));
    // The frames that were found are decoded as well, so that the cut also reaches the pixel
    // decoder. The results are ignored; finishing without a crash is the test.
    for (int i = 0; i < partial.FrameCount(); ++i) (void)partial.Frame(i).DecodedBitmap();
  }
}

TEST(GifEncode, ThreeColoursGiveAFourEntryGlobalTable) {
  TBitmap bitmap;
  ASSERT_TRUE(bitmap.Create(10, 6, 24));
  const TRgb colours[] = {0xFF0000, 0x00FF00, 0x0000FF};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) bitmap.SetPixel(x, y, colours[(x + y) % 3]);
  TGIFImage image;
  image.AddFrame(bitmap);
  const Bytes gif = image.SaveToStream();
  EXPECT_EQ(gif.substr(0, 6), "GIF87a");
  EXPECT_EQ(gif.back(), ';');
  // Byte 10 follows the 6-byte signature and the 4 size bytes. Its low three bits hold n for a
  // table of 2 << n entries, so 1 means 4, the smallest table that takes three colours.
  EXPECT_EQ(static_cast<uint8_t>(gif[10]), 0x80 + 1 * 16 + 1) << "global table of 4 entries";
  // 6 signature bytes and 7 screen descriptor bytes make 13, and the table adds 4 x 3, so the
  // image descriptor starts at 25.
  const size_t descriptor = 13 + 4 * 3;
  ASSERT_EQ(gif[descriptor], ',');
  EXPECT_EQ(gif[descriptor + 9], 0) << "no local table";
  EXPECT_EQ(gif[descriptor + 10], 8) << "minimum code size of the 8-bit reduced bitmap";
  TGIFImage back;
  ASSERT_TRUE(back.LoadFromStream(gif).Ok());
  EXPECT_EQ(back.CurrentBitmap()->ToRgb32(), bitmap.ToRgb32());
}

TEST(GifEncode, LargePicturesRoundTripAndGiftextReadsThem) {
  // Noise over 256 colours fills the code table many times over, so the reset path runs.
  TBitmap noise;
  ASSERT_TRUE(noise.Create(150, 120, 8));
  std::vector<TRgb> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(MakeRgb(i, 255 - i, i * 7));
  noise.SetPalette(palette);
  // The fixed seed makes the noise, and so the encoded file, the same on each run.
  std::mt19937 random(7);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 150; ++x) noise.SetIndex(x, y, random() % 256);
  TBitmap small;
  ASSERT_TRUE(small.Create(5, 3, 1));
  small.SetPalette({0x000000, 0xFFFFFF});
  small.SetIndex(1, 1, 1);
  TGIFImage image;
  image.AddFrame(noise);
  image.AddFrame(small);
  const Bytes gif = image.SaveToStream();
  TGIFImage back;
  ASSERT_TRUE(back.LoadFromStream(gif).Ok());
  ASSERT_EQ(back.FrameCount(), 2);
  EXPECT_EQ(back.Frame(0).DecodedBitmap()->ToRgb32(), noise.ToRgb32());
  EXPECT_EQ(back.Frame(1).DecodedBitmap()->ToRgb32(), small.ToRgb32());
  // The global table serves the first frame's 256 colours; the black and white frame has to bring
  // its own.
  EXPECT_TRUE(back.Frame(1).HasLocalTable);

  // A loaded interlaced picture saved again keeps its interlace mark.
  TGIFImage interlaced;
  ASSERT_TRUE(interlaced.LoadFromStream(Fixture("interlaced.gif")).Ok());
  TGIFImage resaved;
  ASSERT_TRUE(resaved.LoadFromStream(interlaced.SaveToStream()).Ok());
  // The pixels are compared because rows stored in one order and marked as the other would come
  // back shuffled.
  EXPECT_EQ(RgbDump(*resaved.CurrentBitmap()), Fixture("interlaced.rgb"));

  const std::string folder = test::MakeScratchFolder();
  std::ofstream(folder + "/ours.gif", std::ios::binary) << gif;
  std::string output;
  EXPECT_EQ(RunTool("giftext '" + folder + "/ours.gif'", &output), 0) << output;
  // Finding the second image shows that the reader got past the long first frame in step with the
  // data.
  EXPECT_NE(output.find("Image #2"), std::string::npos) << output;
}

}  // namespace
}  // namespace qlx
