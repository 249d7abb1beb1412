/*
 * Checks how one picture is recognised, stored in a file of its own, loaded, converted and dropped
 * again under a shared memory budget. Bytes go in through StorePicture, StoreData or AdoptFile and
 * end up in a file under the picture folder; Load brings the picture into memory from there, and
 * destroying the TDocGraphic removes the file. The picture folder and the budget of
 * PictureMemory() are shared by the graphics of the process, so the fixture sets the folder before
 * a test and puts both back afterwards. Most budget checks rest on loaded pictures costing three
 * bytes a pixel.
 */
#include "engine/model/shapes/DocGraphic.h"

#include "foundation/pictures/GifImage.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Metafile.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace qlx {
namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

// A picture with some structure, so that codecs have something to keep.
platform::TBitmap Gradient(int32_t w, int32_t h) {
  platform::TBitmap b;
  // EXPECT rather than ASSERT, because ASSERT macros return without a value and so do not compile
  // in a function that returns a bitmap.
  EXPECT_TRUE(b.Create(w, h, 24));
  // Up to 64 pixels a side the three channels stay within a byte: the pixel at 63, 63 gets 252,
  // 252 and 252.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) b.SetPixel(x, y, platform::MakeRgb(x * 4, y * 4, (x + y) * 2));
  return b;
}

class DocGraphicTest : public testing::Test {
 protected:
  void SetUp() override {
    Folder = Utf8ToUtf16(test::MakeScratchFolder()) + u"/pictures";
    ASSERT_TRUE(platform::MakePrivateFolder(Folder));
    SetPictureFolder(Folder);
  }
  // Both settings outlive the fixture. Some tests lower the budget to as little as 16 bytes, and
  // without this reset the tests that run after them would see their pictures unloaded early.
  void TearDown() override {
    SetPictureFolder({});
    PictureMemory().SetBudget(TPictureMemory::kDefaultBudget);
  }
  // Kept so that tests can check that a stored file lies in this folder, or place a file there
  // themselves.
  String Folder;
};

// Detection needs only bytes, so this test does without the fixture and its folder. The good
// samples come from the encoders applied to one small picture; the bad ones include a PNG
// signature cut to six of its eight bytes, which must not pass as a PNG.
TEST(PictureFormat, IsDetectedFromTheFirstBytes) {
  const platform::TBitmap picture = Gradient(8, 6);
  TGIFImage gif;
  gif.AddFrame(picture);
  const struct {
    const char* Name;
    Bytes Data;
    TPictureFormat Expected;
  } cases[] = {
      {"png", EncodePng(picture), TPictureFormat::Png},
      {"jpeg", EncodeJpeg(picture), TPictureFormat::Jpeg},
      {"gif", gif.SaveToStream(), TPictureFormat::Gif},
      {"emf", platform::RecordBitmapMetafile(picture), TPictureFormat::Emf},
      {"bmp", platform::WriteBmp(picture), TPictureFormat::Bmp},
      {"dib", platform::WritePackedDib(picture), TPictureFormat::Dib},
      // A placeable metafile header alone (no records) is not enough to call it one.
      {"bare placeable key", Bytes("\xD7\xCD\xC6\x9A", 4), TPictureFormat::Unknown},
      {"text", "{\\rtf1 hello}", TPictureFormat::Unknown},
      {"empty", "", TPictureFormat::Unknown},
      {"png signature cut", Bytes("\x89PNG\r\n", 6), TPictureFormat::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DetectPictureFormat(c.Data), c.Expected);
  }
}

TEST_F(DocGraphicTest, PictureIsKeptInAPrivateFileAndReloadsByteIdentical) {
  const platform::TBitmap picture = Gradient(40, 30);
  TGIFImage gif;
  gif.AddFrame(picture);
  const struct {
    const char* Name;
    Bytes Data;
    TPictureKind Kind;
    bool StoredAsGiven;  // other formats are converted to PNG once
  } cases[] = {
      {"png", EncodePng(picture), TPictureKind::Png, true},
      {"jpeg", EncodeJpeg(picture), TPictureKind::Jpeg, true},
      {"emf", platform::RecordBitmapMetafile(picture), TPictureKind::Metafile, true},
      {"gif", gif.SaveToStream(), TPictureKind::Png, false},
      {"bmp", platform::WriteBmp(picture), TPictureKind::Png, false},
      {"dib", platform::WritePackedDib(picture), TPictureKind::Png, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Declared outside the inner block, because the file is looked for once more after the graphic
    // has been destroyed.
    String path;
    {
      TDocGraphic graphic;
      ASSERT_TRUE(graphic.StorePicture(c.Data));
      EXPECT_EQ(graphic.Kind(), c.Kind);
      // Storing only writes the file; nothing counts as loaded until Load is called.
      EXPECT_FALSE(graphic.IsLoaded());
      path = graphic.FileName();
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the path begins with the folder.
      ASSERT_EQ(path.rfind(Folder + u"/", 0), 0u);
      struct stat info {};
      ASSERT_EQ(::stat(Utf16ToUtf8(path).c_str(), &info), 0);
      // The mask keeps the permission bits alone; 0600 lets the owner read and write and gives
      // nobody else access.
      EXPECT_EQ(info.st_mode & 0777, 0600u);

      const auto stored = graphic.ReadStoredBytes();
      ASSERT_TRUE(stored);
      if (c.StoredAsGiven) {
        EXPECT_EQ(*stored, c.Data);
      }
      // Load, unload and load again: the picture comes back from its file each time.
      for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(graphic.Load());
        EXPECT_GT(graphic.MemorySize(), 0);
        EXPECT_EQ(graphic.NaturalPixelSize(), (TSize{40, 30}));
        platform::TBitmap shown;
        ASSERT_TRUE(graphic.CreateBitmap(shown));
        EXPECT_EQ(shown.Width(), 40);
        EXPECT_EQ(shown.Height(), 30);
        ASSERT_TRUE(graphic.SetUnloaded(true));
        EXPECT_EQ(graphic.MemorySize(), 0);
      }
      // Two rounds of loading, drawing and unloading must leave the stored file as it was, also
      // for the formats that were converted to PNG on the way in.
      EXPECT_EQ(*graphic.ReadStoredBytes(), *stored);
      EXPECT_EQ(PictureMemory().Loaded(), 0);
    }
    EXPECT_FALSE(platform::FileExists(path)) << "freeing the picture deletes its file";
  }
}

// A refusal has to leave the graphic as empty as a new one, so that a later Load fails instead of
// finding half a picture.
TEST_F(DocGraphicTest, RefusedBytesStoreNothing) {
  TDocGraphic graphic;
  EXPECT_FALSE(graphic.StorePicture("not a picture at all"));
  EXPECT_FALSE(graphic.HasData());
  EXPECT_FALSE(graphic.Load());
}

// Load must notice that the file is no longer the one that was stored. A failed Load leaves
// nothing counted in the shared memory total.
TEST_F(DocGraphicTest, APictureWhoseFileWasChangedDoesNotLoad) {
  const struct {
    const char* Name;
    bool Remove;
    Bytes Replacement;
  } cases[] = {
      {"removed", true, {}},
      {"shortened", false, "\x89PNG"},
      {"same size, damaged", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDocGraphic graphic;
    ASSERT_TRUE(graphic.StorePicture(EncodePng(Gradient(16, 16))));
    if (c.Remove) {
      ASSERT_TRUE(platform::DeleteFileAt(graphic.FileName()));
    } else {
      Bytes replacement = c.Replacement;
      // An empty replacement in the table stands for damage that keeps the length: the file is
      // filled with as many x bytes as were stored, so comparing sizes alone would let it through.
      if (replacement.empty()) replacement.assign(graphic.StoredSize(), 'x');
      ASSERT_TRUE(platform::ReplaceFileAtomically(graphic.FileName(), replacement));
    }
    EXPECT_FALSE(graphic.Load());
    EXPECT_FALSE(graphic.IsLoaded());
    EXPECT_EQ(PictureMemory().Loaded(), 0);
    // Without a readable picture the natural size is a fixed 1440 by 1440, not the 16 by 16 of the
    // picture that was stored.
    EXPECT_EQ(graphic.NaturalPixelSize(), (TSize{1440, 1440}));
  }
}

TEST_F(DocGraphicTest, MemoryStaysWithinTheBudgetAcrossThousandsOfPictures) {
  const Bytes png = EncodePng(Gradient(64, 64));  // 64 * 64 * 3 bytes when loaded
  const int64_t one = 64 * 64 * 3;
  // One loaded picture takes 12288 bytes, so the budget is 61540: five pictures need 61440 and
  // fit, a sixth would bring the total to 73728.
  PictureMemory().SetBudget(one * 5 + 100);
  std::vector<std::unique_ptr<TDocGraphic>> pictures;
  for (int i = 0; i < 2000; ++i) {
    pictures.push_back(std::make_unique<TDocGraphic>());
    ASSERT_TRUE(pictures.back()->StoreData(png));
    // StoreData is given plain bytes, so the kind is set by hand here; after StorePicture it
    // already follows from the content.
    pictures.back()->SetKind(TPictureKind::Png);
  }
  // Picture 0 is drawn often, so it is never the least drawn one.
  for (int i = 0; i < 2000; ++i) {
    // Picture 0 is drawn again in each round while the others get a single draw, so making room
    // has to fall on the others. The budget is checked after each draw, not just at the end.
    for (int p : {0, i}) {
      ASSERT_TRUE(pictures[static_cast<std::size_t>(p)]->Load());
      pictures[static_cast<std::size_t>(p)]->NoteDrawn();
      ASSERT_LE(PictureMemory().Loaded(), PictureMemory().Budget()) << "after drawing picture " << p;
    }
  }
  EXPECT_TRUE(pictures[0]->IsLoaded());
  EXPECT_LE(PictureMemory().LoadedCount(), 5u);
  // Destroying loaded graphics must also take them out of the shared totals, or the memory count
  // would creep up as documents are closed.
  pictures.clear();
  EXPECT_EQ(PictureMemory().Loaded(), 0);
  EXPECT_EQ(PictureMemory().LoadedCount(), 0u);
}

TEST_F(DocGraphicTest, APictureLargerThanTheBudgetIsUnloadedAfterItsDraw) {
  TDocGraphic small;
  TDocGraphic large;
  ASSERT_TRUE(small.StorePicture(EncodePng(Gradient(8, 8))));
  ASSERT_TRUE(large.StorePicture(EncodePng(Gradient(100, 100))));
  // At three bytes a pixel the small picture needs 192 bytes and fits, while the large one needs
  // 30000 and can never fit. It still has to load, since otherwise it could not be drawn at all,
  // and it is let go once NoteDrawn reports the draw.
  PictureMemory().SetBudget(1000);
  ASSERT_TRUE(small.Load());
  ASSERT_TRUE(large.Load());
  EXPECT_FALSE(small.IsLoaded()) << "loading made room first";
  large.NoteDrawn();
  EXPECT_FALSE(large.IsLoaded());
  EXPECT_EQ(PictureMemory().Loaded(), 0);
}

TEST_F(DocGraphicTest, AdoptedFilesAreTakenOnlyFromThePictureFolder) {
  const Bytes png = EncodePng(Gradient(4, 4));
  // A file made in the picture folder becomes the picture's own and goes with it.
  const auto own = platform::CreateTempFileIn(Folder, u"~Qor", u".png");
  ASSERT_TRUE(own);
  ASSERT_TRUE(platform::ReplaceFileAtomically(*own, png));
  // A file elsewhere is copied: the picture never deletes what is not its own.
  const String outside = Utf8ToUtf16(test::MakeScratchFolder()) + u"/user.png";
  ASSERT_TRUE(platform::ReplaceFileAtomically(outside, png));
  {
    TDocGraphic adopted;
    TDocGraphic copied;
    ASSERT_TRUE(adopted.AdoptFile(*own));
    ASSERT_TRUE(copied.AdoptFile(outside));
    // The kind is set by hand before loading, as it is after StoreData.
    adopted.SetKind(TPictureKind::Png);
    copied.SetKind(TPictureKind::Png);
    EXPECT_EQ(adopted.FileName(), *own);
    EXPECT_NE(copied.FileName(), outside);
    EXPECT_TRUE(adopted.Load());
    EXPECT_TRUE(copied.Load());
  }
  // Both graphics are gone by now: the adopted file went with its owner, while the outside file is
  // untouched because only its copy was deleted.
  EXPECT_FALSE(platform::FileExists(*own));
  EXPECT_TRUE(platform::FileExists(outside));
}

TEST_F(DocGraphicTest, PngDataAndColourCountOfAMetafile) {
  platform::TBitmap twoColours;
  ASSERT_TRUE(twoColours.Create(10, 10, 24));
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) twoColours.SetPixel(x, y, x < 5 ? 0xFF0000 : 0xFFFFFF);
  TDocGraphic graphic;
  ASSERT_TRUE(graphic.StorePicture(platform::RecordBitmapMetafile(twoColours)));
  EXPECT_EQ(graphic.GetColorCount(), 2);
  const Bytes png = graphic.GetPngData();
  ASSERT_FALSE(png.empty());
  auto decoded = CreatePNGImage();
  ASSERT_TRUE(decoded->LoadFromStream(png).Ok());
  // One pixel is taken from each half, as the colours change at x 5. The colours must survive the
  // way from bitmap to metafile to PNG exactly.
  EXPECT_EQ(decoded->GetPixel(1, 1), 0xFF0000u);
  EXPECT_EQ(decoded->GetPixel(8, 8), 0xFFFFFFu);
  EXPECT_EQ(graphic.GetPngData(), png) << "made once, then kept while loaded";

  // With memory high, conversions leave nothing loaded behind them.
  PictureMemory().SetBudget(16);
  // Unloading first means the next GetPngData cannot answer from memory and has to convert again;
  // the result must be the same bytes. A 10 by 10 picture needs 300 bytes, far over the budget of
  // 16, so nothing may stay loaded afterwards.
  graphic.SetUnloaded(true);
  EXPECT_EQ(graphic.GetPngData(), png);
  platform::TBitmap shown;
  EXPECT_TRUE(graphic.CreateBitmap(shown));
  EXPECT_FALSE(graphic.IsLoaded());
  EXPECT_EQ(PictureMemory().Loaded(), 0);
}

}  // namespace
}  // namespace qlx
