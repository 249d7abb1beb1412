// The List Gallery inside the program's own start-up: the built-in gallery's lists by kind,
// its edits and what the settings keep of them (a stored gallery comes back in the same order
// and with the same defaults; an unreadable or incomplete one gives way to the built-in one),
// and the Bullets, Numbering and Outline commands applying the kinds' defaults.
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "tests/support/FakeHome.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/units/Scaling.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/interop/OfficeInteropSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/OfficeText.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/dialogs/numbering/ListPreview.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qlx {
namespace {

class ListGalleryTest : public test::THeadlessShellTest {
 protected:
  void SetUp() override {
    test::THeadlessShellTest::SetUp();
    FreeListGallery();
  }
  // The list ids of a kind in gallery order.
  static std::vector<int32_t> IdsOf(int kind) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < GalleryEntryCount(kind); ++i) ids.push_back(GalleryEntry(kind, i)->ListId);
    return ids;
  }
  // What the settings save writes, read back at the next start.
  static void ReloadAsSaved() {
    const std::optional<Bytes> rtf = ListGalleryRtf();
    ASSERT_TRUE(rtf.has_value());
    GetOptionsHolder().Components.ListGallery = *rtf;
    FreeListGallery();
    LoadListGallery();
  }
  static String FontOf(const TListLevel& level) {
    const TRegFont* font = GetFontManager()->Font(level.NumberFormat[TCharProp::Font]);
    return font ? font->Name : String();
  }
};

TEST_F(ListGalleryTest, TheBuiltInGalleryHoldsItsListsByKindInOrder) {
  EXPECT_EQ(IdsOf(0), (std::vector<int32_t>{65536, 65537, 65538, 65539, 65555, 65540, 65541, 65542}));
  EXPECT_EQ(IdsOf(1), (std::vector<int32_t>{65543, 65544, 65545, 65546, 65547, 65548, 65549}));
  EXPECT_EQ(IdsOf(2), (std::vector<int32_t>{65550, 65551, 65552, 65553, 65554}));
  EXPECT_FALSE(IsListGalleryChanged());

  struct TLevelCase {
    int Kind;
    int32_t Index;
    int Level;
    int32_t Style;
    String Text;
    String Font;
    int32_t Left, First;
    uint8_t Alignment;
  };
  const std::vector<TLevelCase> cases = {
      {0, 0, 0, NumberStyle::Bullet, u"\u00B7", u"Symbol", 720, -360, 0},
      {0, 3, 0, NumberStyle::Bullet, u"q", u"Wingdings", 720, -360, 0},
      {1, 0, 0, NumberStyle::Decimal, String(1, u'\0') + u".", u"", 720, -360, 0},
      {1, 2, 0, NumberStyle::UpperRoman, String(1, u'\0') + u".", u"", 720, -360, 2},
      {2, 0, 4, NumberStyle::LowerLetter, u"(" + String(1, u'\4') + u")", u"", 1800, -360, 0},
      {2, 1, 2, NumberStyle::Decimal, String(u"\0.\1.\2.", 6), u"", 1224, -504, 0},
      {2, 2, 3, NumberStyle::Bullet, u"\u00B7", u"Symbol", 1440, -360, 0},
      {2, 3, 1, NumberStyle::DecimalLeadingZero, u"Section " + String(u"\0.\1", 3), u"", 0, 0, 0},
      {2, 4, 8, NumberStyle::LowerRoman, u"(" + String(1, u'\10') + u")", u"", 5760, 0, 0},
  };
  for (const TLevelCase& c : cases) {
    const TListLevel& level = GalleryEntry(c.Kind, c.Index)->Levels[static_cast<size_t>(c.Level)];
    SCOPED_TRACE(testing::Message() << c.Kind << "/" << c.Index << "/" << c.Level);
    EXPECT_EQ(level.Style, c.Style);
    EXPECT_TRUE(level.LevelText == c.Text);
    if (!c.Font.empty()) { EXPECT_TRUE(FontOf(level) == c.Font); }
    EXPECT_EQ(GetParFormatField(level.LevelFormat, TParProp::LeftIndent), c.Left);
    EXPECT_EQ(GetParFormatField(level.LevelFormat, TParProp::FirstIndent), c.First);
    EXPECT_EQ(level.Alignment, c.Alignment);
  }
  EXPECT_EQ(GalleryEntry(2, 3)->Levels[1].Legal, 1);
}

TEST_F(ListGalleryTest, EditsSurviveTheSettingsAndRestoreGivesTheBuiltInGalleryBack) {
  // The default entry cannot go; another can, and the default follows the entries that move.
  EXPECT_FALSE(DeleteGalleryEntry({1, 0}));
  EXPECT_FALSE(IsListGalleryChanged());
  SetDefaultGalleryEntry({1, 2});
  ASSERT_TRUE(MoveGalleryEntry({1, 2}, -1));
  EXPECT_EQ(DefaultGalleryIndex(1), 1);
  EXPECT_FALSE(MoveGalleryEntry({1, 0}, -1));
  ASSERT_TRUE(DeleteGalleryEntry({1, 0}));
  EXPECT_EQ(DefaultGalleryIndex(1), 0);
  EXPECT_EQ(DefaultGalleryEntry(1).ListId, 65545);
  std::unique_ptr<TAutoList> added = CloneAutoList(*GalleryEntry(2, 1));
  added->Levels[0].Start = 7;
  const TGalleryPlace place = AddGalleryEntry(*added);
  EXPECT_EQ(place.Kind, 2);
  EXPECT_EQ(place.Index, 5);
  EXPECT_TRUE(IsListGalleryChanged());

  const std::vector<int32_t> numbered = IdsOf(1);
  ReloadAsSaved();
  EXPECT_TRUE(IsListGalleryChanged());
  EXPECT_EQ(IdsOf(1).size(), numbered.size());
  EXPECT_EQ(DefaultGalleryEntry(1).Levels[0].Style, NumberStyle::UpperRoman);
  ASSERT_EQ(GalleryEntryCount(2), 6);
  EXPECT_TRUE(GalleryEntry(2, 5)->IsEqualTo(*added, 0));
  EXPECT_EQ(GalleryEntry(2, 5)->Levels[0].Start, 7);
  for (int kind = 0; kind < kGalleryKindCount; ++kind)
    for (int32_t i = 0; i < GalleryEntryCount(kind); ++i)
      EXPECT_EQ(static_cast<int>(GalleryEntry(kind, i)->GetListKind()), kind);

  RestoreListGallery();
  EXPECT_FALSE(IsListGalleryChanged());
  EXPECT_EQ(GalleryEntryCount(1), 7);
  EXPECT_EQ(DefaultGalleryIndex(1), 0);
}

TEST_F(ListGalleryTest, AStoredGalleryThatCannotServeGivesWayToTheBuiltInOne) {
  // A gallery of bulleted lists only (no numbered or outline list) and a damaged text.
  std::unique_ptr<TAutoList> bullets = CloneAutoList(*GalleryEntry(0, 0));
  for (int32_t i = GalleryEntryCount(2) - 1; i > 0; --i) SetDefaultGalleryEntry({2, i});
  FreeListGallery();
  for (const Bytes& stored : {Bytes("{\\rtf1 x}"), Bytes("{\\rtf1{\\*\\listtable{\\list\\listsimple1{\\listlevel"
                                                           "\\levelnfc23{\\leveltext\\'01-;}}\\listid9}}}"),
                              Bytes("not rtf at all")}) {
    GetOptionsHolder().Components.ListGallery = stored;
    GeneralOptions().DefOutlList = 4;
    GeneralOptions().DefBulList = 99;
    LoadListGallery();
    EXPECT_EQ(IdsOf(2).size(), 5u);
    EXPECT_EQ(DefaultGalleryIndex(0), 0);
    EXPECT_FALSE(IsListGalleryChanged());
    FreeListGallery();
  }
  // A stored default past its kind's entries becomes 0; one within them stays.
  GetOptionsHolder().Components.ListGallery.clear();
  GeneralOptions().DefBulList = 8;
  GeneralOptions().DefNumList = 6;
  LoadListGallery();
  EXPECT_EQ(DefaultGalleryIndex(0), 0);
  EXPECT_EQ(DefaultGalleryIndex(1), 6);
}

TEST_F(ListGalleryTest, BulletsNumberingAndOutlineApplyTheDefaultEntryOfTheirKind) {
  ASSERT_TRUE(ExecuteCommand(100));  // File > New
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  SetDefaultGalleryEntry({1, 3});
  struct TCommandCase {
    int32_t Command;
    int Kind;
  };
  for (const TCommandCase c : {TCommandCase{9320, 0}, TCommandCase{9321, 1}, TCommandCase{9322, 2}}) {
    SCOPED_TRACE(c.Command);
    ASSERT_TRUE(ExecuteCommand(c.Command));
    const int32_t handle = GetParFormatField(doc->Paragraph(0).Format, TParProp::List);
    ASSERT_NE(doc->List(handle), nullptr);
    EXPECT_TRUE(doc->List(handle)->IsEqualTo(DefaultGalleryEntry(c.Kind), 0));
  }
}

// The clip library's bullet pictures join the built-in gallery after its bulleted lists (a file
// that is no picture is skipped), their hanging indents widened to fit, and they come back from
// the settings with their pictures; the preview draws the picture where the bullet stands.
TEST_F(ListGalleryTest, TheClipLibrarysBulletPicturesBecomePictureBulletLists) {
  const std::filesystem::path folder =
      std::filesystem::path(platform::Utf16ToUtf8(GetAppFolder(TAppFolder::UserFolder))) / "Clip Library/Images/Bullets";
  std::filesystem::create_directories(folder);
  struct TRemoveFolder {
    std::filesystem::path Path;
    ~TRemoveFolder() { std::filesystem::remove_all(Path); }
  } cleanUp{folder};
  for (const auto& [name, width] : {std::pair{"a-wide.png", 120}, std::pair{"b-small.png", 8}}) {
    platform::TSurface picture;
    ASSERT_TRUE(picture.Allocate(width, 8));
    picture.Canvas().FillRect(picture.Bounds(), 0x0000FF);  // red (colours are 0x00BBGGRR)
    ASSERT_TRUE(platform::SaveSurfaceAsPng(picture, (folder / name).string()));
  }
  test::WriteFile((folder / "c-broken.png").string(), "not a picture");
  FreeListGallery();
  LoadListGallery(true);
  ASSERT_EQ(GalleryEntryCount(0), 10);
  EXPECT_FALSE(IsListGalleryChanged());
  for (const auto& [index, pictureTwips] : {std::pair{8, 120 * 15}, std::pair{9, 8 * 15}}) {
    const TListLevel& level = GalleryEntry(0, index)->Levels[0];
    ASSERT_NE(ListGalleryDocument().ShapeOf(level.PictureBullet), nullptr) << index;
    const int32_t hanging = -GetParFormatField(level.LevelFormat, TParProp::FirstIndent);
    EXPECT_GE(hanging * 100, pictureTwips * 105) << index;
    // Widened no further than the first step that fits.
    EXPECT_TRUE(hanging == 360 || (hanging - 90) * 100 < pictureTwips * 105) << index << ": " << hanging;
    EXPECT_EQ(GetParFormatField(level.LevelFormat, TParProp::LeftIndent) + GetParFormatField(level.LevelFormat, TParProp::FirstIndent), 360)
        << index;
  }

  // Drawn where the bullet stands, in the picture's colour, no wider than its proportions allow.
  TListPreviewRequest request;
  request.List = GalleryEntry(0, 9);
  platform::TSurface preview;
  ASSERT_TRUE(preview.Allocate(120, 170));
  GenerateListPreview(request, ListGalleryDocument(), nullptr, preview.Bounds(), preview.Canvas());
  preview.Flush();
  int32_t redLeft = 120, redRight = -1;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 120; ++x)
      if ((preview.PixelAt(x, y) & 0xFFFFFF) == 0xFF0000) redLeft = std::min(redLeft, x), redRight = std::max(redRight, x + 1);
  const int32_t ppi = ScreenPixelsPerInch();
  EXPECT_EQ(redLeft, 720 * ppi / 1440 / 5 + -360 * ppi / 1440 / 5 + 7);
  EXPECT_GT(redRight, redLeft);

  SetDefaultGalleryEntry({0, 9});
  ReloadAsSaved();
  ASSERT_EQ(GalleryEntryCount(0), 10);
  const TListLevel& reloaded = GalleryEntry(0, 9)->Levels[0];
  const TShape* shape = ListGalleryDocument().ShapeOf(reloaded.PictureBullet);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->GetPictureSize(96).Width, 8);
}

// The gallery's lists applied to a document, saved, and read by the office suite: its text
// shows the labels the definitions make (numbers continued, a legal outline's text around them).
TEST(ListGalleryOfficeTest, TheOfficeSuiteReadsTheLabelsOfTheGallerysLists) {
  test::TFakeHome home;
  const String file = test::PrivateFixtureCopy("data/rtf/command_formats.rtf");
  std::unique_ptr<TShellSession> session = test::StartTestShell({u"-dss", file});
  test::InstallHeadlessBoxes();
  TDoc* doc = GetActiveDoc();
  ASSERT_NE(doc, nullptr);
  FreeListGallery();
  SetDefaultGalleryEntry({1, 2});  // "I."
  SetDefaultGalleryEntry({2, 3});  // "Article I." over "Section 1.01"
  const auto select = [doc](int32_t from, int32_t to) {
    SetSelection(*doc, from, 0, 0, doc->Paragraph(to).Length - 1, to);
  };
  select(0, 1);
  ASSERT_TRUE(ExecuteCommand(9321));
  select(2, 2);
  ASSERT_TRUE(ExecuteCommand(9322));
  ASSERT_TRUE(ExecuteCommand(180));
  const test::TOfficeText office(doc->FileName);
  ASSERT_GE(office.Lines.size(), 3u);
  const std::vector<std::string> expected = {"I. Plain words", "II. First line indented", "Article I. Hanging indent"};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(test::TrimmedFront(office.Lines[i]).rfind(expected[i], 0), 0u) << office.Lines[i];
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
