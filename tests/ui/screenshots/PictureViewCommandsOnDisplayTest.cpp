// The view switches and a picture's wrap as a person sees them on a real display (Xvfb):
// table gridlines where the cells have no borders, and text that stops flowing beside a
// picture once it wraps top and bottom. Each window is compared with an expected image.
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/Shape.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/commands/ViewOptionCommands.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <string>

namespace qlx {
namespace {

// A 2 x 2 table whose cells have no borders, then a paragraph.
constexpr const char* kBorderlessTable =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
    "\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx4000\n"
    "\\pard\\intbl\\plain\\f0\\fs20 Name\\cell Value\\cell\\row\n"
    "\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx4000\n"
    "\\pard\\intbl\\plain\\f0\\fs20 A\\cell 1\\cell\\row\n"
    "\\pard\\plain\\f0\\fs20 After the table.\\par}";

int DarkPixels(const platform::TSurface& surface) {
  int count = 0;
  for (int32_t y = 0; y < surface.Height(); ++y)
    for (int32_t x = 0; x < surface.Width(); ++x)
      if ((surface.Row(y)[x] & 0xFF) < 0xC0) ++count;
  return count;
}

class PictureViewCommandsOnDisplayTest : public testing::Test {
 protected:
  void Open(const String& file) {
    SetCaretBlinkInterval(0);
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    test::ResizeFromOutside(*GetMainForm(), 800, 600);
    Form().SetClientSize({420, 300});
    test::SettleEvents();
  }
  void TearDown() override {
    ViewSwitches() = {};
    if (Session) test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  void ExpectWindow(const std::string& name) {
    test::SettleEvents();
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(Form(), shot));
    EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", name, 8));
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(PictureViewCommandsOnDisplayTest, GridlinesShowTheCellsOfABorderlessTable) {
  const String file = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/borderless.rtf");
  ASSERT_TRUE(platform::ReplaceFileAtomically(file, kBorderlessTable));
  Open(file);
  test::SettleEvents();
  platform::TSurface without;
  ASSERT_TRUE(test::CaptureFromScreen(Form(), without));
  ASSERT_TRUE(ExecuteCommand(16100));
  ASSERT_TRUE(ViewSwitches().Gridlines);
  ExpectWindow("view_gridlines");
  // Independently of the expected image: the lines add dark pixels to the white page.
  platform::TSurface with;
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(Form(), with));
  EXPECT_GT(DarkPixels(with), DarkPixels(without) + 100);
}

TEST_F(PictureViewCommandsOnDisplayTest, TopAndBottomWrapPushesTheTextBelowThePicture) {
  Open(test::PrivateFixtureCopy("data/rtf/drawings_floating.rtf"));
  for (TShape* shape : Doc().ShapesInOrder())
    if (shape->AnchorPar && shape->AnchorPar->GetIndex() == 0) Doc().SelectedShapes = {Doc().HandleOf(shape)};
  ASSERT_EQ(Doc().SelectedShapes.size(), 1u);
  ASSERT_TRUE(ExecuteCommand(15083));
  Doc().SelectedShapes.clear();
  Form().RepaintView();
  ExpectWindow("picture_top_and_bottom");
}

}  // namespace
}  // namespace qlx
