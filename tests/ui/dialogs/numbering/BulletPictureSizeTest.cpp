// The picture-bullet size dialog: the size it proposes for a variable-size picture (the
// smallest font whose 85% reaches the picture's height, bounded at 2000 points), and its
// controls: the fixed size is editable only when chosen, and the size the dialog stores.
#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/shapes/Shape.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "foundation/units/Scaling.h"
#include "ui/dialogs/numbering/BulletPictureSize.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(BulletPictureSizeTest, AVariableSizeProposesTheSmallestFontThatReachesThePicture) {
  struct TCase {
    const char* Name;
    int32_t HeightTwips;
    int32_t PixelsPerInch;
    int32_t Proposed;
  };
  const TCase cases[] = {
      // 20 pixels: an 18-point font is 24 pixels high, 85% of it 20.4; 17 points fall short.
      {"20 pixels at 96 per inch", 300, 96, 18},
      {"the same picture on a 192 per inch screen", 300, 192, 18},
      {"a one-pixel picture takes the smallest size", 15, 96, 2},
      {"nothing up to 2000 points reaches: its own height", 4000 * 20, 96, 4000},
      {"no height", 0, 96, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ProposedBulletPictureSize(c.HeightTwips, c.PixelsPerInch), c.Proposed);
  }
}

class BulletPictureSizeFormTest : public test::THeadlessShellTest {
 protected:
  void SetUp() override {
    test::THeadlessShellTest::SetUp();
    ASSERT_TRUE(ExecuteCommand(100));  // File > New
    ASSERT_NE(GetActiveDoc(), nullptr);
    auto shape = std::make_unique<TShape>(GetActiveDoc());
    shape->Props.NaturalWidth = 300;
    shape->Props.NaturalHeight = 300;
    List = NewAutoList();
    List->SingleLevel = 1;
    List->Levels[0].Style = NumberStyle::Bullet;
    List->Levels[0].PictureBullet = GetActiveDoc()->AddShape(std::move(shape));
  }
  std::unique_ptr<TAutoList> List;
};

TEST_F(BulletPictureSizeFormTest, TheFixedSizeIsEditableOnlyWhenChosen) {
  TBulPicSizeForm variable(*List, 0, *GetActiveDoc());
  platform::TForm& f = variable.Form();
  EXPECT_EQ(f.Value("VarBtn"), 1);
  EXPECT_FALSE(f.Enabled("SizeEdt"));
  EXPECT_EQ(variable.ChosenSize(), kUndefined32);
  f.SetValue("VarBtn", 0);
  f.SetValue("FixedBtn", 1);
  EXPECT_TRUE(f.Enabled("SizeEdt"));
  EXPECT_EQ(variable.ChosenSize(), 2 * ProposedBulletPictureSize(300, ScreenPixelsPerInch()))
      << "the proposal stands in the box";
  f.SetText("SizeEdt", "30");
  EXPECT_EQ(variable.ChosenSize(), 60);

  List->Levels[0].NumberFormat[TCharProp::Size] = 25;  // 12.5 points: shown as 12
  TBulPicSizeForm fixed(*List, 0, *GetActiveDoc());
  EXPECT_EQ(fixed.Form().Value("FixedBtn"), 1);
  EXPECT_TRUE(fixed.Form().Enabled("SizeEdt"));
  EXPECT_EQ(fixed.ChosenSize(), 24);
}

}  // namespace
}  // namespace qlx
