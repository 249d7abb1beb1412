// The list commands that act on "the current list" after the program's real start-up: with
// only a caret, the current list is the caret paragraph's, never the first paragraph's.
#include "engine/model/document/BulletPictures.h"
#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

class ListCommandsTest : public testing::Test {
 protected:
  virtual const char* Fixture() const { return "data/rtf/sweep/lists.rtf"; }
  void SetUp() override {
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(Fixture())});
    test::InstallHeadlessBoxes();
    ASSERT_NE(GetActiveDoc(), nullptr);
  }
  void TearDown() override { test::StopTestShell(std::move(Session)); }
  TDoc& Doc() { return *GetActiveDoc(); }
  void CaretAt(int32_t par, int32_t offset) {
    SetSelection(Doc(), par, offset, 0, offset, par);
    Doc().Caret = TDocPos{par, offset};
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// Paragraph 0 is the heading "First heading" (no list); 1 "One", 2 "One a" and 3 "Two" are the
// numbered list; 5 "Bullet" and 6 "Sub bullet" the bulleted one.
TEST_F(ListCommandsTest, WithACaretTheCurrentListIsTheCaretParagraphs) {
  // Converting the numbers to text puts them into the list's paragraphs and leaves the
  // heading alone.
  CaretAt(3, 1);
  const std::string heading = test::DumpTaggedText(Doc().Paragraph(0));
  ASSERT_TRUE(ExecuteCommand(9381));
  EXPECT_EQ(test::DumpTaggedText(Doc().Paragraph(0)), heading) << "the first paragraph changed";
  EXPECT_EQ(Doc().Paragraph(3).PlainText().substr(0, 2), u"2.") << test::DumpTaggedText(Doc().Paragraph(3));
  EXPECT_EQ(GetParFormatField(Doc().Paragraph(3).Format, TParProp::List), 0);
  EXPECT_GT(GetParFormatField(Doc().Paragraph(5).Format, TParProp::List), 0) << "another list went too";
  // Restarting numbering at a bulleted item gives its list a copy, not the heading one.
  CaretAt(6, 1);
  const int32_t bullets = GetParFormatField(Doc().Paragraph(6).Format, TParProp::List);
  ASSERT_TRUE(ExecuteCommand(9350));
  EXPECT_NE(GetParFormatField(Doc().Paragraph(6).Format, TParProp::List), bullets);
  EXPECT_EQ(GetParFormatField(Doc().Paragraph(0).Format, TParProp::List), 0);
}

// Paragraph 0 is a list item whose bullet is a picture; paragraph 1 is plain text.
class PictureBulletCommandsTest : public ListCommandsTest {
 protected:
  const char* Fixture() const override { return "data/rtf/picture_bullets.rtf"; }
};

// Copy Picture Bullet puts the bullet's picture on the clipboard: pasted into the text, it
// is a picture with the bullet's bytes. Outside a list with a picture bullet the command
// says why it does nothing.
TEST_F(PictureBulletCommandsTest, CopyPictureBulletPutsThePictureOnTheClipboard) {
  constexpr int32_t kCopyPictureBullet = 9532, kPaste = 3360;
  constexpr uint8_t kNoPictureBulletReason = 41;
  CaretAt(1, 2);
  EXPECT_FALSE(GetCommandManager()->IsEnabled(kCopyPictureBullet));
  EXPECT_EQ(GetCommandManager()->LastUnavailableReason(), kNoPictureBulletReason);
  CaretAt(0, 3);
  const int32_t list = GetParFormatField(Doc().Paragraph(0).Format, TParProp::List);
  ASSERT_NE(Doc().List(list), nullptr);
  const TObjHandle bullet = Doc().List(list)->Levels[0].PictureBullet;
  ASSERT_NE(Doc().ShapeOf(bullet), nullptr);
  ASSERT_TRUE(ExecuteCommand(kCopyPictureBullet)) << int(GetCommandManager()->LastUnavailableReason());
  const size_t shapesBefore = Doc().ShapesInOrder().size();
  CaretAt(1, 5);
  ASSERT_TRUE(ExecuteCommand(kPaste));
  EXPECT_EQ(Doc().Paragraph(1).PlainText(), std::u16string(u"Plain") + char16_t(10) + u"\x02")
      << test::DumpTaggedText(Doc().Paragraph(1));
  ASSERT_EQ(Doc().ShapesInOrder().size(), shapesBefore + 1);
  const TObjHandle pasted = Doc().HandleOf(Doc().ShapesInOrder().back());
  EXPECT_TRUE(BulletPicturesAlike(Doc(), bullet, pasted));
}

}  // namespace
}  // namespace qlx
