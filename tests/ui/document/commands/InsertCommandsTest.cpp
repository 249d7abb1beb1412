// Inserting from files after the program's real start-up: a picture file goes in no wider than
// the column at the caret (and no taller than the page's text), at its own size when it fits.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/selection/SelectionModel.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/commands/InsertCommands.h"
#include "ui/document/files/DocDispatcher.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

String WritePicturePng(int32_t width, int32_t height) {
  platform::TSurface picture;
  EXPECT_TRUE(picture.Allocate(width, height));
  for (int32_t y = 0; y < height; ++y) std::fill(picture.Row(y), picture.Row(y) + width, 0x3060C0);
  const std::string path = test::MakeScratchFolder() + "/picture.png";
  EXPECT_TRUE(platform::SaveSurfaceAsPng(picture, path));
  return platform::Utf8ToUtf16(path);
}

// The fixture's page is 8000 twips wide with margins of 720: a column of 6560 twips.
TEST(InsertCommandsTest, APictureFileIsShrunkToTheRoomAtTheCaret) {
  struct TCase {
    const char* Name;
    int32_t Width, Height;  // pixels
    bool Shrunk;
  } cases[] = {{"4000 pixels wide", 4000, 100, true}, {"taller than the page", 40, 2000, true},
               {"small enough", 200, 100, false}};
  test::TFakeHome home;
  std::unique_ptr<TShellSession> session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/sweep/fonts.rtf")});
  test::InstallHeadlessBoxes();
  TDoc& doc = *GetActiveDoc();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetSelection(doc, 0, 5, 0, 5, 0);
    doc.Caret = TDocPos{0, 5};
    const int32_t before = doc.ShapeCount();
    ASSERT_TRUE(InsertPictureFile(doc, WritePicturePng(c.Width, c.Height)));
    ASSERT_EQ(doc.ShapeCount(), before + 1);
    const TShape& shape = *doc.ShapesInOrder().back();
    const int32_t shownWidth = shape.Props.NaturalWidth * shape.Props.ScaleX / 100;
    const int32_t shownHeight = shape.Props.NaturalHeight * shape.Props.ScaleY / 100;
    EXPECT_LE(shownWidth, 6560);
    EXPECT_LE(shownHeight, 8000 - 2 * 720);
    EXPECT_EQ(shape.Props.ScaleX, shape.Props.ScaleY) << "the picture keeps its proportions";
    EXPECT_EQ(shape.Props.ScaleX < 100, c.Shrunk);
  }
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
