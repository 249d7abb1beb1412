#include "ui/document/files/PictureSaving.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/shapes/Shape.h"
#include "engine/readers/plaintext/PlainTextReader.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "foundation/pictures/GifImage.h"
#include "foundation/pictures/GraphicsUtilities.h"
#include "foundation/pictures/JpegImage.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Metafile.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/clipboard/ClipLibrary.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <memory>

namespace qlx {
namespace {

constexpr uint32_t kLeftColour = 0xFF2020u, kRightColour = 0x2020FFu;

// A document holding one 40 x 30 PNG picture, left half red, right half blue, selected.
class PictureSavingTest : public testing::Test {
 protected:
  void SetUp() override {
    Session = test::StartTestShell({u"-dss"});
    platform::TSurface surface;
    ASSERT_TRUE(surface.Allocate(40, 30));
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 40; ++x) surface.Row(y)[x] = x < 20 ? kLeftColour : kRightColour;
    const std::string source = platform::Utf16ToUtf8(Folder) + "/source.png";
    ASSERT_TRUE(platform::SaveSurfaceAsPng(surface, source));
    Png = platform::ReadWholeFile(platform::Utf8ToUtf16(source)).value_or("");
    Owned = NewDoc();
    ASSERT_TRUE(LoadPlainTextFromMemory(*Owned, "text", {}).Read.Ok);
    Doc = Owned.get();
    Doc->Caret = TDocPos{0, 0};
    ASSERT_TRUE(InsertPictureFromBytes(*Doc, Png, u"source.png", {}));
    SetSelection(*Doc, 0, 0, SelectFlag::ForgetOld, 1, 0);
  }
  void TearDown() override {
    Owned.reset();
    test::StopTestShell(std::move(Session));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  String Folder = platform::Utf8ToUtf16(test::MakeScratchFolder());
  Bytes Png;
  std::unique_ptr<TDoc> Owned;
  TDoc* Doc = nullptr;
};

// A saved picture file read back: BMP and JPEG by their decoders, GIF by the GIF codec,
// metafiles drawn at their frame's size.
std::optional<platform::TBitmap> ReadSavedPicture(TPictureFileType type, const Bytes& bytes) {
  platform::TBitmap decoded;
  switch (type) {
    case TPictureFileType::Bmp: return platform::ReadBmp(bytes);
    case TPictureFileType::Jpeg:
      if (!DecodeJpeg(bytes, decoded).Ok()) return std::nullopt;
      return decoded;
    case TPictureFileType::Gif: {
      TGIFImage gif;
      if (!gif.LoadFromStream(bytes).Ok() || !gif.CurrentBitmap()) return std::nullopt;
      return *gif.CurrentBitmap();
    }
    case TPictureFileType::Emf:
    case TPictureFileType::Wmf: {
      const auto header = platform::ReadMetafileHeader(bytes);
      if (!header || header->Kind != (type == TPictureFileType::Emf ? platform::TMetafileKind::Enhanced
                                                                     : platform::TMetafileKind::Windows))
        return std::nullopt;
      if (!MetafileToBitmap(bytes, decoded)) return std::nullopt;
      return decoded;
    }
    default: return std::nullopt;
  }
}

// Each type: the picture's own PNG bytes unchanged, every other type converted from its
// pixels and read back at the picture's size with its colours (only the dominant channel
// for lossy JPEG).
TEST_F(PictureSavingTest, EachTypeIsWrittenAsItsOwnFile) {
  TShape* picture = SoleSelectedPicture(*Doc);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(OwnPictureFileType(*picture), TPictureFileType::Png);
  for (const TPictureFileType type : {TPictureFileType::Png, TPictureFileType::Bmp, TPictureFileType::Jpeg,
                                      TPictureFileType::Gif, TPictureFileType::Emf, TPictureFileType::Wmf}) {
    const String name = Folder + u"/out" + String(PictureFileExtension(type));
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    EXPECT_TRUE(WritePictureFile(*picture, name, type));
    const std::optional<Bytes> bytes = platform::ReadWholeFile(name);
    ASSERT_TRUE(bytes.has_value());
    if (type == TPictureFileType::Png) {
      EXPECT_EQ(*bytes, Png);
      continue;
    }
    const std::optional<platform::TBitmap> back = ReadSavedPicture(type, *bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Width(), 40);
    EXPECT_EQ(back->Height(), 30);
    for (const auto& [x, colour] : {std::pair{5, kLeftColour}, std::pair{35, kRightColour}}) {
      const platform::TRgb pixel = back->GetPixel(x, 15);
      if (type == TPictureFileType::Jpeg) {
        EXPECT_EQ(platform::RedOf(pixel) > platform::BlueOf(pixel), colour == kLeftColour);
      } else {
        EXPECT_EQ(pixel, colour);
      }
    }
  }
}

// A metafile picture: saved as its own kind the stored bytes are copied; as the other kind
// it is drawn and recorded as a bitmap, which reads back with the picture's colours.
TEST_F(PictureSavingTest, MetafilePictureIsCopiedOrRedrawnAsTheOtherKind) {
  platform::TBitmap source;
  ASSERT_TRUE(source.Create(40, 30, 32));
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) source.SetPixel(x, y, x < 20 ? kLeftColour : kRightColour);
  for (const bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "EMF" : "WMF");
    const Bytes stored =
        enhanced ? platform::RecordBitmapMetafile(source) : platform::RecordBitmapWindowsMetafile(source);
    Doc->SelectedShapes.clear();
    SetSelection(*Doc, 0, 0, SelectFlag::ForgetOld, 0, 0);
    Doc->Caret = TDocPos{0, 0};
    ASSERT_TRUE(InsertPictureFromBytes(*Doc, stored, enhanced ? u"pic.emf" : u"pic.wmf", {}));
    SetSelection(*Doc, 0, 0, SelectFlag::ForgetOld, 1, 0);
    TShape* picture = SoleSelectedPicture(*Doc);
    ASSERT_NE(picture, nullptr);
    const TPictureFileType own = enhanced ? TPictureFileType::Emf : TPictureFileType::Wmf;
    const TPictureFileType other = enhanced ? TPictureFileType::Wmf : TPictureFileType::Emf;
    ASSERT_EQ(OwnPictureFileType(*picture), own);
    const String same = Folder + u"/same" + String(PictureFileExtension(own));
    ASSERT_TRUE(WritePictureFile(*picture, same, own));
    EXPECT_EQ(platform::ReadWholeFile(same), stored);
    const String converted = Folder + u"/converted" + String(PictureFileExtension(other));
    ASSERT_TRUE(WritePictureFile(*picture, converted, other));
    const std::optional<Bytes> bytes = platform::ReadWholeFile(converted);
    ASSERT_TRUE(bytes.has_value());
    const std::optional<platform::TBitmap> back = ReadSavedPicture(other, *bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->GetPixel(5, 15), kLeftColour);
    EXPECT_EQ(back->GetPixel(back->Width() - 5, 15), kRightColour);
  }
}

// A picture of more than 256 colours becomes a GIF of at most 256 that the codec reads.
TEST_F(PictureSavingTest, ManyColouredPictureIsReducedForGif) {
  platform::TSurface surface;
  ASSERT_TRUE(surface.Allocate(64, 64));
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) surface.Row(y)[x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80;
  const std::string source = platform::Utf16ToUtf8(Folder) + "/ramp.png";
  ASSERT_TRUE(platform::SaveSurfaceAsPng(surface, source));
  SetSelection(*Doc, 0, 0, SelectFlag::ForgetOld, 0, 0);
  Doc->Caret = TDocPos{0, 0};
  ASSERT_TRUE(InsertPictureFromBytes(*Doc, platform::ReadWholeFile(platform::Utf8ToUtf16(source)).value_or(""),
                                     u"ramp.png", {}));
  SetSelection(*Doc, 0, 0, SelectFlag::ForgetOld, 1, 0);
  TShape* picture = SoleSelectedPicture(*Doc);
  ASSERT_NE(picture, nullptr);
  const String name = Folder + u"/ramp.gif";
  ASSERT_TRUE(WritePictureFile(*picture, name, TPictureFileType::Gif));
  TGIFImage gif;
  ASSERT_TRUE(gif.LoadFromStream(platform::ReadWholeFile(name).value_or("")).Ok());
  ASSERT_NE(gif.CurrentBitmap(), nullptr);
  EXPECT_EQ(gif.Width(), 64);
  EXPECT_LE(gif.Frame(0).Item->Table.Count, 256);
  // Dithering keeps each pixel near its colour: a corner stays dark red-free, the other red.
  EXPECT_LT(platform::RedOf(gif.CurrentBitmap()->GetPixel(0, 0)), 40);
  EXPECT_GT(platform::RedOf(gif.CurrentBitmap()->GetPixel(63, 0)), 200);
}

// Names chosen in the dialog set the numbering of the next ones.
TEST(PictureNamingTest, ChosenNamesContinueTheNumbering) {
  const struct {
    const char16_t* Chosen;
    bool Several;
    const char16_t* Next;
  } cases[] = {
      {u"Holiday007", false, u"Holiday008"},  // digits and their count carry on
      {u"Scan9", false, u"Scan10"},
      {u"Cover", false, u"Cover2"},           // no digits: the name with the counter from 1
      {u"Cover", true, u"Picture"},           // several pictures: the default template
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Chosen));
    TPictureNaming naming;
    naming.Counter = 41;
    naming.LearnFrom(c.Chosen, c.Several);
    const String next = naming.NextName();
    if (c.Several)
      EXPECT_TRUE(next.starts_with(c.Next));
    else
      EXPECT_EQ(next, c.Next);
  }
  TPictureNaming fresh;
  EXPECT_EQ(fresh.NextName(), u"Picture1");
}

// A picture clip is proposed as "Clip 1" with the picture's own extension in Images; a name
// outside the library is refused and asked again; the clip holds the picture's bytes.
TEST_F(PictureSavingTest, PictureClipGoesIntoTheLibrarysImagesFolder) {
  test::TScriptedBoxes boxes;
  TShape* picture = SoleSelectedPicture(*Doc);
  ASSERT_NE(picture, nullptr);
  const String library = platform::ExcludeTrailingSeparator(GetOptionsHolder().ClipLib.Folder);
  std::vector<String> proposed;
  int asked = 0;
  const bool added = AddPictureClipToLibrary(*picture, [&](const TPictureSaveRequest& request) {
    proposed.push_back(request.FileName);
    const String name = ++asked == 1 ? Folder + u"/outside.png" : request.FileName;
    return std::optional<TPictureSaveAnswer>(TPictureSaveAnswer{name, request.Type});
  });
  ASSERT_TRUE(added);
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[0], library + u"/Images/Clip 1.png");
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_EQ(boxes.Boxes->Shown[0].Text,
            "Clips must be saved to the \"" + platform::Utf16ToUtf8(library) + "\" folder, or any of its subfolders.");
  EXPECT_EQ(platform::ReadWholeFile(library + u"/Images/Clip 1.png").value_or(""), Png);
  EXPECT_FALSE(platform::FileExists(Folder + u"/outside.png"));
  EXPECT_EQ(GetOptionsHolder().ClipLib.RecentClip, library + u"/Images/Clip 1.png");
  EXPECT_EQ(GetOptionsHolder().ClipLib.AddGraphicClip_RecentFolder, u"Images");
}

}  // namespace
}  // namespace qlx
