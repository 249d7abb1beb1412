// Linked pictures after a load: which references lead where, local files read only when
// they are regular files, downloads only over https with the user's option on (and once per
// address), nothing fetched for previews, and stored pictures kept in place of their links.
#include "engine/readers/loader/PictureFixups.h"

#include "engine/model/shapes/Shape.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/pictures/PngImage.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/engine/readers/RtfReaderTestSupport.h"
#include "tests/support/HexText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace qlx {
namespace {

using TKind = TLinkedPictureSource::TKind;

Bytes RedPixelPng(int32_t size) {
  platform::TBitmap bitmap;
  EXPECT_TRUE(bitmap.Create(size, size, 24));
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) bitmap.SetPixel(x, y, platform::MakeRgb(255, 0, 0));
  return EncodePng(bitmap);
}


// Builds an RTF field whose instruction names the picture and whose result is the RTF passed in.
// The reference goes in unescaped, so a backslash or brace in it would be read as RTF; callers
// pass forward-slash paths and plain addresses. The doubled backslash before the star is RTF's
// escape for a single one in the field code.
std::string IncludePicture(const std::string& reference, const std::string& result = "") {
  return "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + reference + "\" \\\\* MERGEFORMAT}{\\fldrslt " + result + "}}";
}

// The option flags and the downloader outlive a single test, so the fixture saves and resets them
// around each one.
class PictureFixups : public test::RtfReaderTest {
 protected:
  void SetUp() override {
    Folder = test::MakeScratchFolder();
    SavedFlags = LoadSaveOptions().Flags;
  }
  // Runs even when an ASSERT leaves the test early. Without it a downloader holding references to
  // the dead locals of that test could still be called by a later load.
  void TearDown() override {
    LoadSaveOptions().Flags = SavedFlags;
    SetLinkedPictureDownloader({});
  }

  // Loads from memory with extra opening flags added to the default ones. The options receive only
  // a pointer and a size, so the text has to stay alive until LoadDocument returns.
  static TLoaded LoadWithFlags(const std::string& rtf, uint32_t flags) {
    TLoaded loaded;
    loaded.Doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
    options.Flags |= flags;
    loaded.Result.Ok = LoadDocument(*loaded.Doc, options);
    return loaded;
  }

  // INCLUDEPICTURE fields whose marks are still in the text (an unlinked field loses them).
  static int IncludePictureFields(const TDoc& doc) {
    int n = 0;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
      const TPar& par = doc.Paragraph(i);
      ForEachTextItem(
          par.Text.Data(), par.Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
          [&](std::size_t, const TTag& tag, int32_t) {
            // Counting only the begin mark makes a field count once, although it also has an end.
            if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return true;
            // The tag carries just a handle. The object behind it may be absent or of another
            // kind, such as a bookmark, so both are checked before the field type is read.
            const TField* field = doc.RangeObjectOf(tag.Value);
            if (field && field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::IncludePicture) ++n;
            return true;
          });
    }
    return n;
  }

  // Pictures that came from the linked file: the one-pixel white stand-in of an empty result
  // does not count.
  static int LinkedPictures(const TDoc& doc) {
    int n = 0;
    for (TShape* shape : doc.ShapesInOrder()) {
      platform::TBitmap bitmap;
      const bool standIn = shape->Graphic().CreateBitmap(bitmap) && bitmap.Width() == 1 && bitmap.Height() == 1 &&
                           (bitmap.GetPixel(0, 0) & 0xFFFFFF) == 0xFFFFFF;
      n += standIn ? 0 : 1;
    }
    return n;
  }

  std::string Folder;
  // Flags as they were before the test, put back by TearDown.
  uint32_t SavedFlags = 0;
};

// The scheme is matched without regard to case, and an address with a space is refused. A file
// address may name no host or localhost, but no other server. A relative path needs a base folder
// and has its backslashes turned into slashes; a drive letter is refused even with a base.
TEST(LinkedPictureSource, OnlyLocalFilesAndHttpsLeadAnywhere) {
  const struct {
    const char* Reference;
    const char16_t* Base;
    TKind Kind;
    const char16_t* Path;
  } cases[] = {
      {"https://example.test/a.png", u"", TKind::Https, u""},
      {"HTTPS://example.test/a.png", u"", TKind::Https, u""},
      {"https://example.test/a b.png", u"", TKind::Refused, u""},
      {"http://example.test/a.png", u"", TKind::Refused, u""},
      {"ftp://example.test/a.png", u"", TKind::Refused, u""},
      {"data:image/png;base64,AAAA", u"", TKind::Refused, u""},
      {"file:///srv/pictures/a.png", u"", TKind::LocalFile, u"/srv/pictures/a.png"},
      {"file://localhost/srv/a.png", u"", TKind::LocalFile, u"/srv/a.png"},
      {"file://server/share/a.png", u"", TKind::Refused, u""},
      {"/srv/pictures/a.png", u"", TKind::LocalFile, u"/srv/pictures/a.png"},
      {"pictures\\a.png", u"/home/u/docs", TKind::LocalFile, u"/home/u/docs/pictures/a.png"},
      {"pictures/a.png", u"", TKind::Refused, u""},
      {"C:\\pictures\\a.png", u"/home/u/docs", TKind::Refused, u""},
      {"", u"/home/u/docs", TKind::Refused, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reference);
    const String reference = platform::Utf8ToUtf16(c.Reference);
    const TLinkedPictureSource source = ClassifyLinkedPicture(reference, c.Base);
    EXPECT_EQ(source.Kind, c.Kind);
    // Path and address are compared only for the kind that uses them; the empty paths in the other
    // rows are fillers.
    if (c.Kind == TKind::LocalFile) {
      EXPECT_EQ(source.Path, String(c.Path));
    }
    if (c.Kind == TKind::Https) {
      // The address must come through as written, so the row with the upper-case scheme keeps its
      // capitals.
      EXPECT_EQ(source.Url, c.Reference);
    }
  }
}

TEST_F(PictureFixups, ALocalPictureReplacesItsLink) {
  const Bytes png = RedPixelPng(3);
  const std::string path = Folder + "/linked.png";
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), png));
  TLoaded loaded = Load("{\\rtf1 a" + IncludePicture(path) + "b\\par}");
  ASSERT_TRUE(loaded.Result.Ok);
  EXPECT_EQ(IncludePictureFields(*loaded.Doc), 0) << "the link is gone, the picture stays";
  ASSERT_EQ(loaded.Doc->ShapeCount(), 1);
  TShape& shape = *loaded.Doc->FirstShape();
  // Equal bytes show that the file is stored as it is, not decoded and encoded again.
  EXPECT_EQ(shape.Graphic().ReadStoredBytes(), png);
  // The natural size is in twips: 3 pixels at 15 twips each make 45.
  EXPECT_EQ(shape.Props.NaturalWidth, 45);
  EXPECT_EQ(loaded.Doc->Paragraph(0).PlainText().size(), 4u) << "a, the picture in place of the placeholder, b and the mark";
}

// Each case must leave the field in the text and the load successful. Opening a pipe without a
// writer would block and the zero device never ends, so a loader that read either one would hang
// here instead of failing an expectation.
TEST_F(PictureFixups, LinksThatMustNotBeFollowedStayAsTheyAre) {
  const Bytes png = RedPixelPng(2);
  // A valid picture, used only by the preview case, so that the flag alone can be what keeps it
  // out.
  const std::string regular = Folder + "/linked.png";
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(regular), png));
  const std::string fifo = Folder + "/pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* Name;
    std::string Reference;
    uint32_t OpenFlags;
  } cases[] = {
      {"named pipe", fifo, 0},
      {"device", "/dev/zero", 0},
      {"folder", Folder, 0},
      {"missing file", Folder + "/none.png", 0},
      {"a preview reads nothing", regular, kOpenPreview},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoaded loaded = LoadWithFlags("{\\rtf1 " + IncludePicture(c.Reference) + "\\par}", c.OpenFlags);
    ASSERT_TRUE(loaded.Result.Ok);
    EXPECT_EQ(IncludePictureFields(*loaded.Doc), 1);
    EXPECT_EQ(LinkedPictures(*loaded.Doc), 0);
    EXPECT_EQ(loaded.Doc->ShapeCount(), 1) << "the placeholder of the empty result stays";
  }
}

TEST_F(PictureFixups, DownloadsNeedHttpsTheOptionAndHappenOncePerAddress) {
  const Bytes png = RedPixelPng(2);
  int calls = 0;
  // Stands in for the network: it counts its calls, checks that the address is https and the
  // limits are positive, and returns the same picture each time. It captures locals by reference,
  // so it must be removed before they go out of scope.
  SetLinkedPictureDownloader([&](const std::string& url, const TLinkedPictureLimits& limits) -> std::optional<Bytes> {
    ++calls;
    EXPECT_EQ(url.rfind("https://", 0), 0u);
    EXPECT_GT(limits.MaxBytes, 0u);
    EXPECT_GT(limits.TimeoutMs, 0);
    return png;
  });
  // Both fields name the same address, so a single call has to serve two shapes.
  const std::string twice = "{\\rtf1 " + IncludePicture("https://example.test/p.png") + " and " +
                            IncludePicture("https://example.test/p.png") + "\\par}";
  const struct {
    const char* Name;
    std::string Rtf;
    bool OptionOn;
    int Calls, Shapes, FieldsLeft;
  } cases[] = {
      {"option on: one fetch for two links", twice, true, 1, 2, 0},
      {"option off: nothing fetched", twice, false, 0, 0, 2},
      {"plain http is never fetched", "{\\rtf1 " + IncludePicture("http://example.test/p.png") + "\\par}", true, 0,
       0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The downloader is shared by all rows, so the count starts again for each.
    calls = 0;
    // The flag is set or cleared explicitly because it carries over from the row before.
    if (c.OptionOn)
      LoadSaveOptions().Flags |= kLoadSaveFlagsDownloadImages;
    else
      LoadSaveOptions().Flags &= ~kLoadSaveFlagsDownloadImages;
    TLoaded loaded = Load(c.Rtf);
    ASSERT_TRUE(loaded.Result.Ok);
    EXPECT_EQ(calls, c.Calls);
    EXPECT_EQ(LinkedPictures(*loaded.Doc), c.Shapes);
    EXPECT_EQ(IncludePictureFields(*loaded.Doc), c.FieldsLeft);
  }
  // Without a network service, https links are refused the same way.
  SetLinkedPictureDownloader({});
  // With the option on, the absent downloader is the only thing left that can stop the fetch,
  // whatever the last row of the table did.
  LoadSaveOptions().Flags |= kLoadSaveFlagsDownloadImages;
  TLoaded offline = Load(twice);
  EXPECT_EQ(LinkedPictures(*offline.Doc), 0);
  EXPECT_EQ(IncludePictureFields(*offline.Doc), 2);
}

// Two loads of the same link differ only in the field result: a red picture is kept, an all-white
// one gives way to the file. In both the field itself goes away.
TEST_F(PictureFixups, AStoredPictureIsKeptAndOnlyABlankOneIsReplaced) {
  const std::string path = Folder + "/linked.png";
  // 4 pixels wide against 6 for the stored picture, so the two encodings can't be equal and the
  // byte comparisons below are decisive.
  const Bytes linked = RedPixelPng(4);
  ASSERT_TRUE(platform::ReplaceFileAtomically(platform::Utf8ToUtf16(path), linked));
  platform::TBitmap white;
  ASSERT_TRUE(white.Create(6, 6, 24));
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 6; ++x) white.SetPixel(x, y, platform::MakeRgb(255, 255, 255));
  // Big enough to have rows outside the middle third, which decide whether it is blank.
  const Bytes stored = RedPixelPng(6);
  // Writes the PNG as hex digits in a picture group. The goal size is in twips, so 30 means 2
  // pixels at 15 twips each, independent of the bitmap's own size.
  const auto pict = [](const Bytes& png) { return "{\\pict\\pngblip\\picwgoal30\\pichgoal30 " + test::HexText(png) + "}"; };

  TLoaded kept = Load("{\\rtf1 " + IncludePicture(path, pict(stored)) + "\\par}");
  EXPECT_EQ(IncludePictureFields(*kept.Doc), 0);
  ASSERT_EQ(kept.Doc->ShapeCount(), 1);
  EXPECT_EQ(kept.Doc->FirstShape()->Graphic().ReadStoredBytes(), stored) << "the stored picture wins";

  TLoaded replaced = Load("{\\rtf1 " + IncludePicture(path, pict(EncodePng(white))) + "\\par}");
  EXPECT_EQ(IncludePictureFields(*replaced.Doc), 0);
  ASSERT_EQ(replaced.Doc->ShapeCount(), 1) << "the blank placeholder is freed";
  EXPECT_EQ(replaced.Doc->FirstShape()->Graphic().ReadStoredBytes(), linked);
  EXPECT_EQ(replaced.Doc->Paragraph(0).PlainText().size(), 2u) << "one picture and the mark";
}

}  // namespace
}  // namespace qlx
