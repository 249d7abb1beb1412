/*
 * Checks that EMF and WMF pictures are drawn into bitmaps much like stored PNG renderings, and
 * that stretching, recording, damaged input and text work. Two measures compare a drawing with its
 * reference: one bounds the share of differing pixels, the other forgives one-pixel shifts but
 * counts strokes found on one side only. Both give a failing answer when the sizes differ. The
 * first test proves that the second measure can fail, so that its pass in the reference test means
 * something.
 */
#include "foundation/pictures/GraphicsUtilities.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Metafile.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace qlx {
namespace {

using platform::TBitmap;
using platform::TRgb;

Bytes MetafileFixture(const std::string& name) { return test::ReadFixture("foundation/fixtures/metafile/" + name); }

// The share of pixels whose colour differs from the reference by more than a small amount in
// any channel: edges are antialiased or rounded differently by the two renderers.
double DifferentShare(const TBitmap& ours, const TBitmap& reference) {
  if (ours.Width() != reference.Width() || ours.Height() != reference.Height()) return 1;
  int different = 0;
  for (int32_t y = 0; y < ours.Height(); ++y)
    for (int32_t x = 0; x < ours.Width(); ++x) {
      const TRgb a = ours.GetPixel(x, y), b = reference.GetPixel(x, y);
      // The worst channel decides: red 200 against 150 differs by 50 and counts, even with green
      // and blue equal.
      const int worst = std::max({std::abs(platform::RedOf(a) - platform::RedOf(b)), std::abs(platform::GreenOf(a) - platform::GreenOf(b)),
                                  std::abs(platform::BlueOf(a) - platform::BlueOf(b))});
      different += worst > 48;
    }
  return double(different) / (ours.Width() * ours.Height());
}

bool Near(TRgb a, TRgb b) {
  return std::max({std::abs(platform::RedOf(a) - platform::RedOf(b)), std::abs(platform::GreenOf(a) - platform::GreenOf(b)),
                   std::abs(platform::BlueOf(a) - platform::BlueOf(b))}) <= 48;
}

// Pixels of one image that no pixel of the other within one pixel's distance explains, both
// ways: edges placed a pixel apart are forgiven, a missing or extra stroke is not.
int UnexplainedPixels(const TBitmap& ours, const TBitmap& reference) {
  if (ours.Width() != reference.Width() || ours.Height() != reference.Height()) return ours.Width() * ours.Height();
  const auto count = [](const TBitmap& a, const TBitmap& b) {
    int unexplained = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x) {
        bool explained = false;
        for (int32_t dy = -1; dy <= 1 && !explained; ++dy)
          for (int32_t dx = -1; dx <= 1 && !explained; ++dx) {
            const int32_t nx = x + dx, ny = y + dy;
            // The bounds are tested before GetPixel runs, so a corner pixel has four candidates in
            // the other image and an inner one nine.
            explained = nx >= 0 && ny >= 0 && nx < b.Width() && ny < b.Height() && Near(a.GetPixel(x, y), b.GetPixel(nx, ny));
          }
        unexplained += !explained;
      }
    return unexplained;
  };
  // One direction is not enough: where a line two pixels wide is missing, the white pixels left
  // behind find white beside the line in the reference, so only the reverse count notices.
  return count(ours, reference) + count(reference, ours);
}

// Few enough for antialiasing differences, far fewer than a short stroke of the pen.
constexpr int kUnexplainedLimit = 80;

TEST(Metafile, TheComparisonCatchesAMissingStroke) {
  TBitmap drawn;
  ASSERT_TRUE(MetafileToBitmap(MetafileFixture("shapes.emf"), drawn));
  TPNGImage expected;
  ASSERT_TRUE(expected.LoadFromStream(MetafileFixture("shapes-emf.png")).Ok());
  drawn.ConvertTo(24);
  // The blue line of 80 x 4 pixels along the bottom, painted out.
  for (int32_t y = 88; y < 92; ++y)
    for (int32_t x = 100; x < 181; ++x) drawn.SetPixel(x, y, 0xFFFFFF);
  // The reference still holds some 320 blue pixels with no blue near them in the drawing, so the
  // reverse count alone passes 80.
  EXPECT_GT(UnexplainedPixels(drawn, expected), kUnexplainedLimit);
}

TEST(Metafile, DrawsLikeTheReferenceRendering) {
  for (const auto& [file, reference] : {std::pair{"shapes.emf", "shapes-emf.png"}, std::pair{"mapping.emf", "mapping-emf.png"},
                                        std::pair{"shapes.wmf", "shapes-wmf.png"}, std::pair{"clip.emf", "clip-emf.png"}}) {
    SCOPED_TRACE(file);
    TBitmap drawn;
    ASSERT_TRUE(MetafileToBitmap(MetafileFixture(file), drawn));
    TPNGImage expected;
    ASSERT_TRUE(expected.LoadFromStream(MetafileFixture(reference)).Ok());
    // On 192 x 96 pixels this share allows 552 wrong ones, more than the whole line painted out in
    // the test above, so the next check is needed to catch a lost stroke.
    EXPECT_LT(DifferentShare(drawn, expected), 0.03);
    EXPECT_LE(UnexplainedPixels(drawn, expected), kUnexplainedLimit);
    if (::getenv("QLX_DUMP_METAFILES")) {
      TPNGImage dump;
      // Saving may change a picture's depth in place, so a copy is saved and the depth check below
      // still sees the drawing as made.
      static_cast<TBitmap&>(dump) = drawn;
      std::ofstream(std::string("/tmp/") + file + ".png", std::ios::binary) << dump.SaveToStream();
    }
    EXPECT_LE(drawn.BitsPerPixel(), 8) << "few colours are stored with a palette";
  }
}

TEST(Metafile, StretchesTheFrameOntoTheDestination) {
  TBitmap big;
  ASSERT_TRUE(MetafileToBitmap(MetafileFixture("shapes.emf"), big, {384, 192}));
  ASSERT_EQ(big.Width(), 384);
  EXPECT_EQ(big.GetPixel(100, 50), 0xDC0000u) << "inside the red rectangle, doubled";
  EXPECT_EQ(big.GetPixel(5, 5), 0xFFFFFFu);
  const auto header = platform::ReadMetafileHeader(MetafileFixture("shapes.wmf"));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->Kind, platform::TMetafileKind::Windows);
  EXPECT_EQ(platform::MetafileFramePixels(*header), (TSize{192, 96})) << "a placeable file is taken at 96 per inch";
}

TEST(Metafile, BitmapRecordingPlaysBack) {
  TBitmap source;
  ASSERT_TRUE(source.Create(7, 5, 24));
  // Every pixel gets its own colour, so a flipped or shifted picture cannot pass, and only (0, 0)
  // has the transparent colour.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) source.SetPixel(x, y, platform::MakeRgb(x * 30, y * 50, 200));
  source.Transparent = true;
  source.TransparentColor = source.GetPixel(0, 0);
  const Bytes emf = BitmapToMetafile(source);
  TBitmap back;
  ASSERT_TRUE(MetafileToBitmap(emf, back));
  ASSERT_EQ(back.Width(), 7);
  ASSERT_EQ(back.Height(), 5);
  EXPECT_EQ(back.GetPixel(0, 0), 0xFFFFFFu) << "the transparent colour is recorded as white";
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      if (x || y) {
        EXPECT_EQ(back.GetPixel(x, y), source.GetPixel(x, y)) << x << "," << y;
      }
}

TEST(Metafile, HostileFilesNeverCrashAndReportDamage) {
  TBitmap empty;
  EXPECT_FALSE(MetafileToBitmap("", empty));
  EXPECT_EQ(empty.Width(), 1) << "an unreadable frame gives one white pixel";
  for (const char* name : {"shapes.emf", "mapping.emf", "shapes.wmf", "clip.emf"}) {
    SCOPED_TRACE(name);
    const Bytes good = MetafileFixture(name);
    // Steps of five move the cut through all four positions inside a 32-bit field. Even the
    // longest cut file must be reported as damaged.
    for (size_t keep = 0; keep < good.size(); keep += 5) {
      TBitmap bitmap;
      EXPECT_FALSE(MetafileToBitmap(good.substr(0, keep), bitmap)) << keep;
    }
    // Every 32-bit field set to a huge value in turn.
    for (size_t at = 0; at + 4 <= good.size(); at += 4) {
      // The field becomes 0x7FFFFFFF, the largest positive signed value, stored low byte first.
      // The result is not checked, since a changed colour can still be drawn; the call just has to
      // return.
      Bytes bad = good;
      bad[at] = bad[at + 1] = bad[at + 2] = '\xFF';
      bad[at + 3] = '\x7F';
      TBitmap bitmap;
      MetafileToBitmap(bad, bitmap, {64, 32});
    }
  }
}

TEST(Metafile, DrawsText) {
  // EXTCREATEFONTINDIRECTW + SELECTOBJECT + SETTEXTCOLOR + EXTTEXTOUTW, spliced into shapes.emf.
  Bytes emf = MetafileFixture("shapes.emf");
  // The last 20 bytes are the end-of-file record; new records must stand before it to be played.
  const Bytes end = emf.substr(emf.size() - 20);
  emf.resize(emf.size() - 20);
  auto put = [](Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  Bytes font;
  put(font, 82);
  // Type, size and handle take 12 bytes and the font 92: seven 4-byte fields and 64 bytes of face
  // name.
  put(font, 8 + 4 + 92);
  put(font, 3);
  put(font, static_cast<uint32_t>(-20));  // 20 pixels high
  for (int i = 0; i < 3; ++i) put(font, 0);
  put(font, 700);
  put(font, 0);
  put(font, 0);
  const std::u16string face = u"Liberation Sans";
  Bytes faceBytes(64, '\0');
  // Only the low byte of each UTF-16 unit is written, which suffices for ASCII; the zeros after
  // the 15 characters end the name.
  for (size_t i = 0; i < face.size(); ++i) faceBytes[i * 2] = static_cast<char>(face[i]);
  font += faceBytes;
  Bytes select;
  put(select, 37);
  put(select, 12);
  put(select, 3);
  Bytes text;
  put(text, 84);
  // The fixed part of the record is 76 bytes and four UTF-16 letters add 8. The string offset
  // counts from the record's start, so it is 76 too.
  put(text, 76 + 8);
  for (int i = 0; i < 4; ++i) put(text, 0);  // bounds
  put(text, 1);
  put(text, 0);
  put(text, 0);
  put(text, 100);  // reference x, y (top-left alignment)
  put(text, 60);
  put(text, 4);   // characters
  put(text, 76);  // string offset
  for (int i = 0; i < 6; ++i) put(text, 0);  // options, rectangle, dx offset
  text += Bytes("W\0W\0W\0W\0", 8);
  emf += font + select + text + end;
  // Fix the header's size and record count.
  for (int i = 0; i < 4; ++i) emf[48 + i] = static_cast<char>(emf.size() >> (8 * i));
  TBitmap drawn;
  ASSERT_TRUE(MetafileToBitmap(emf, drawn));
  // Only pure black counts, so antialiased grey edges do not help to reach the 60.
  int dark = 0;
  for (int y = 60; y < 80; ++y)
    for (int x = 100; x < 180; ++x) dark += drawn.GetPixel(x, y) == 0;
  EXPECT_GT(dark, 60) << "black text drawn below and right of the reference point";
}

}  // namespace
}  // namespace qlx
