// The rules the list dialog keeps while the user edits a level: the level's own number leaves
// its text with "(None)" and comes back in the place a label expects, an outline level
// switched to bulleted and back gets its numbered definition again, and the label positions
// move the text or the label alone. For a style, the style-controlled list formats: one is
// associated with the style and edited in its stead, and the style dissociates again.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/objects/PictureFiles.h"
#include "platform/Surface.h"
#include "tests/support/TestEnvironment.h"
#include "foundation/text/NumberStyles.h"
#include "foundation/units/MeasurementUnits.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/numbering/ListForm.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qlx {
namespace {

class ListFormTest : public test::THeadlessShellTest {
 protected:
  void SetUp() override {
    test::THeadlessShellTest::SetUp();
    ASSERT_TRUE(ExecuteCommand(100));  // File > New
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  // A simple numbered list whose label text is `text`.
  static std::unique_ptr<TAutoList> NumberedList(const String& text) {
    std::unique_ptr<TAutoList> list = CloneAutoList(DefaultGalleryEntry(1));
    list->Levels[0].Style = NumberStyle::Decimal;
    list->Levels[0].LevelText = text;
    return list;
  }
  static TListDialogRequest RequestFor(const TAutoList& list, int32_t level = 0) {
    TListDialogRequest request;
    request.Subject = TListDialogSubject::List;
    request.List = &list;
    request.Level = level;
    return request;
  }
};

// The number style box item of "(None)" is 0 and of "I, II, III, ..." 2.
TEST_F(ListFormTest, TheOwnNumberLeavesWithNoneAndReturnsWhereTheLabelWantsIt) {
  struct TCase {
    String Text, WithoutNumber, Back;
  };
  const TCase cases[] = {
      {String(1, u'\0') + u".", u".", String(1, u'\0') + u"."},
      {u"(" + String(1, u'\0') + u")", u"()", u"(" + String(1, u'\0') + u")"},
      {u"Item " + String(1, u'\0'), u"Item ", u"Item " + String(1, u'\0')},
      {u"x" + String(1, u'\0') + u"-", u"x-", u"x-" + String(1, u'\0')},
  };
  for (const TCase& c : cases) {
    const std::unique_ptr<TAutoList> list = NumberedList(c.Text);
    TListForm form(RequestFor(*list), *GetActiveDoc());
    form.Form().SetValue("NumStyleCmbBx", 0);
    EXPECT_FALSE(form.Form().Enabled("StartAtUpDnEdt"));
    form.Form().SetValue("NumStyleCmbBx", 2);
    EXPECT_TRUE(form.Form().Enabled("StartAtUpDnEdt"));
    const TListDialogResult result = form.TakeResult();
    ASSERT_NE(result.List, nullptr);
    EXPECT_EQ(result.List->Levels[0].Style, NumberStyle::UpperRoman);
    EXPECT_EQ(result.List->Levels[0].LevelText, c.Back);
    EXPECT_EQ(list->Levels[0].LevelText, c.Text) << "the caller's list is not edited";
  }
}

TEST_F(ListFormTest, AnOutlineLevelSwitchedToBulletedAndBackKeepsItsNumbering) {
  std::unique_ptr<TAutoList> outline = CloneAutoList(DefaultGalleryEntry(2));
  TListLevel& second = outline->Levels[1];
  second.Style = NumberStyle::LowerLetter;
  second.LevelText = String(1, u'\1') + u")";
  second.Start = 4;
  TListForm form(RequestFor(*outline, 1), *GetActiveDoc());
  ASSERT_EQ(form.CurrentKind(), 2);
  form.Form().SetValue("BulLvlRadBtn", 1);
  EXPECT_TRUE(form.Form().Visible("BulPntBx"));
  EXPECT_FALSE(form.Form().Visible("NumStyleCmbBx"));
  form.Form().SetValue("NumLvlRadBtn", 1);
  const TListDialogResult result = form.TakeResult();
  ASSERT_NE(result.List, nullptr);
  EXPECT_EQ(result.Level, 1);
  const TListLevel& back = result.List->Levels[1];
  EXPECT_EQ(back.Style, NumberStyle::LowerLetter);
  EXPECT_EQ(back.LevelText, second.LevelText);
  EXPECT_EQ(back.Start, 4);
}

// Moving the text keeps the label where it stands; moving the label keeps the text.
TEST_F(ListFormTest, ThePositionEditsMoveTheTextOrTheLabelAlone) {
  const std::unique_ptr<TAutoList> list = NumberedList(String(1, u'\0') + u".");
  SetParFormatField(list->Levels[0].LevelFormat, TParProp::LeftIndent, 720);
  SetParFormatField(list->Levels[0].LevelFormat, TParProp::FirstIndent, -360);
  TListForm form(RequestFor(*list), *GetActiveDoc());
  form.Form().SetText("IndentParTextUpDnEdt", FormatMeasurement(1440));
  form.Form().SetText("NumAlignUpDnEdt", FormatMeasurement(720));
  const TListDialogResult result = form.TakeResult();
  ASSERT_NE(result.List, nullptr);
  // The label stayed at 360 while the text went to 1440; then the label went to 720.
  EXPECT_EQ(GetParFormatField(result.List->Levels[0].LevelFormat, TParProp::LeftIndent), 1440);
  EXPECT_EQ(GetParFormatField(result.List->Levels[0].LevelFormat, TParProp::FirstIndent), -720);
}

// Two lists other styles use: the style tab shows them; associating the numbered one makes a
// copy of it the list edited (with a word of caution naming the style), and OK hands back the
// association; dissociating goes back to the gallery.
TEST_F(ListFormTest, AStyleIsAssociatedWithAStyleControlledFormatAndDissociated) {
  TDoc& doc = *GetActiveDoc();
  const TObjHandle bulleted = doc.AddList(CloneAutoList(DefaultGalleryEntry(0)));
  const TObjHandle numbered = doc.AddList(NumberedList(u"(" + String(1, u'\0') + u")"));
  TListDialogRequest request;
  request.Flags = ListDialogFlag::ShowGallery | ListDialogFlag::GalleryNoListItem;
  request.StyleName = "Steps";
  request.StyleLinkedLists = {bulleted, numbered};
  test::TScriptedBoxes boxes;
  TListForm form(request, doc);
  platform::TForm& f = form.Form();
  ASSERT_TRUE(f.HasControl("GalleryTabCtrl"));
  EXPECT_FALSE(form.StyleTabShown());
  EXPECT_NE(f.Text("NoListPanel").find("three ways"), std::string::npos);
  f.SetValue("GalleryTabCtrl", 1);
  ASSERT_TRUE(form.StyleTabShown());
  EXPECT_EQ(form.GalleryItemCount(), 2);
  EXPECT_TRUE(f.Visible("AssocBtn"));
  EXPECT_FALSE(f.Visible("LoadBtn"));
  EXPECT_FALSE(f.Enabled("DissocBtn"));

  form.HighlightGalleryItem(1);
  ASSERT_TRUE(f.Enabled("AssocBtn"));
  f.Click("AssocBtn");
  EXPECT_EQ(form.AssociatedList(), numbered);
  EXPECT_EQ(form.CurrentKind(), 1);
  EXPECT_FALSE(f.Enabled("AssocBtn")) << "the associated format is associated already";
  EXPECT_TRUE(f.Enabled("DissocBtn"));
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_EQ(boxes.Boxes->Shown[0].Text.rfind("A word of caution. You have associated the \"Steps\" style", 0), 0u);
  f.Click("DissocBtn");
  EXPECT_EQ(form.AssociatedList(), kNoObject);
  EXPECT_FALSE(form.StyleTabShown());
  EXPECT_TRUE(f.Visible("LoadBtn"));

  f.SetValue("GalleryTabCtrl", 1);
  form.HighlightGalleryItem(1);
  f.Click("AssocBtn");
  const TListDialogResult result = form.TakeResult();
  EXPECT_EQ(result.Associated, numbered);
  ASSERT_NE(result.List, nullptr);
  EXPECT_TRUE(result.List->IsEqualTo(*doc.List(numbered), 0));
}

TEST_F(ListFormTest, AStyleWithoutStyleControlledFormatsHasNoStyleTab) {
  TListDialogRequest request;
  request.Flags = ListDialogFlag::ShowGallery;
  request.StyleName = "Steps";
  TListForm form(request, *GetActiveDoc());
  EXPECT_FALSE(form.Form().HasControl("GalleryTabCtrl"));
  EXPECT_TRUE(form.Form().HasControl("GalleryLbl"));
  EXPECT_NE(form.Form().Text("NoListPanel").find("in two ways"), std::string::npos);
}

// A bulleted list whose bullet is the picture of `bytes`, made as a new shape of the document.
std::unique_ptr<TAutoList> PictureBulletList(TDoc& doc, const std::string& bytes) {
  std::unique_ptr<TAutoList> list = NewAutoList();
  list->SingleLevel = 1;
  list->Levels[0].Style = NumberStyle::Bullet;
  list->Levels[0].PictureBullet = CreatePictureShapeFromBytes(doc, bytes, u"bullet.png", PictureType::Detect, 0);
  EXPECT_NE(list->Levels[0].PictureBullet, kNoObject);
  return list;
}

// The bytes of a one-pixel PNG of the colour.
std::string OnePixelPng(uint32_t rgb) {
  platform::TSurface pixel;
  EXPECT_TRUE(pixel.Allocate(1, 1));
  pixel.Row(0)[0] = rgb;
  const std::string path = test::MakeScratchFolder() + "/pixel.png";
  EXPECT_TRUE(platform::SaveSurfaceAsPng(pixel, path));
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A picture-bullet definition applied again finds the list the first made, though its bullet
// is a new shape of the same picture; the shape made for nothing is freed. Another picture
// makes another list.
TEST_F(ListFormTest, EqualPictureBulletDefinitionsShareOneList) {
  TDoc& doc = *GetActiveDoc();
  const std::string red = OnePixelPng(0xFF0000), blue = OnePixelPng(0x0000FF);
  const std::unique_ptr<TAutoList> first = PictureBulletList(doc, red);
  const TObjHandle list = ListForDefinition(doc, *first);
  struct TCase {
    const char* Name;
    const std::string& Picture;
    bool SameList;
  } cases[] = {{"the same picture again", red, true}, {"another picture", blue, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::unique_ptr<TAutoList> again = PictureBulletList(doc, c.Picture);
    const TObjHandle bullet = again->Levels[0].PictureBullet;
    const TObjHandle found = ListForDefinition(doc, *again);
    EXPECT_EQ(found == list, c.SameList);
    EXPECT_EQ(doc.ShapeOf(bullet) != nullptr, !c.SameList) << "a copy nobody names is freed";
    ASSERT_NE(doc.List(found), nullptr);
    EXPECT_NE(doc.ShapeOf(doc.List(found)->Levels[0].PictureBullet), nullptr);
  }
}

}  // namespace
}  // namespace qlx
