#include "ui/document/PictureSaving.h"

#include "engine/model/Doc.h"
#include "engine/model/DocGraphic.h"
#include "engine/model/Shape.h"
#include "engine/readers/PlainTextReader.h"
#include "engine/operations/SelectionModel.h"
#include "engine/operations/ShapeOperations.h"
#include "foundation/JpegImage.h"
#include "foundation/OptionsHolder.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/ClipLibrary.h"
#include "ui/document/DocDispatcher.h"
#include "ui/shell/ShellStartup.h"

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

// Each type: the picture's own PNG bytes unchanged, a BMP or JPEG converted from its pixels
// (read back with the decoders), and the types it cannot become leave no file.
TEST_F(PictureSavingTest, EachTypeIsWrittenAsItsOwnFileOrNotAtAll) {
  TShape* picture = SoleSelectedPicture(*Doc);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(OwnPictureFileType(*picture), TPictureFileType::Png);
  const struct {
    TPictureFileType Type;
    bool Written;
  } cases[] = {{TPictureFileType::Png, true},  {TPictureFileType::Bmp, true},  {TPictureFileType::Jpeg, true},
               {TPictureFileType::Gif, false}, {TPictureFileType::Emf, false}, {TPictureFileType::Wmf, false}};
  for (const auto& c : cases) {
    const String name = Folder + u"/out" + String(PictureFileExtension(c.Type));
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    EXPECT_EQ(WritePictureFile(*picture, name, c.Type), c.Written);
    const std::optional<Bytes> bytes = platform::ReadWholeFile(name);
    ASSERT_EQ(bytes.has_value(), c.Written);
    if (!c.Written) continue;
    if (c.Type == TPictureFileType::Png) {
      EXPECT_EQ(*bytes, Png);
      continue;
    }
    std::optional<platform::TBitmap> back;
    if (c.Type == TPictureFileType::Bmp) {
      back = platform::ReadBmp(*bytes);
    } else {
      platform::TBitmap decoded;
      if (DecodeJpeg(*bytes, decoded).Ok()) back = std::move(decoded);
    }
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Width(), 40);
    EXPECT_EQ(back->Height(), 30);
    // Exact for BMP; JPEG is lossy, so only which colour dominates is compared.
    for (const auto& [x, colour] : {std::pair{5, kLeftColour}, std::pair{35, kRightColour}}) {
      const platform::TRgb pixel = back->GetPixel(x, 15);
      if (c.Type == TPictureFileType::Bmp) {
        EXPECT_EQ(pixel, colour);
      } else {
        EXPECT_EQ(platform::RedOf(pixel) > platform::BlueOf(pixel), colour == kLeftColour);
      }
    }
  }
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
