// Collapse All on the display (Xvfb): the text under the headings goes from the window and
// only the headings stay, as the captured window shows.
#include "engine/model/document/Doc.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// Rows of the picture that hold dark (text) pixels.
int DarkRowsOf(const platform::TSurface& shot) {
  int rows = 0;
  for (int32_t y = 0; y < shot.Height(); ++y)
    for (int32_t x = 0; x < shot.Width(); ++x) {
      const uint32_t pixel = shot.Row(y)[x];
      const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      // The three channels sum to at most 765, so only quite dark pixels pass: grey 60,60,60 gives
      // 180 and counts, while 70,70,70 gives 210 and does not, nor does pure blue at 255.
      if (r + g + b < 200) {
        ++rows;
        // One dark pixel settles the row, so a row adds at most 1 however much text it holds.
        break;
      }
    }
  return rows;
}

TEST(EditPlaceCommandsOnDisplayTest, CollapseAllLeavesOnlyTheHeadings) {
  test::TFakeHome home;
  SetCaretBlinkInterval(0);
  const String file = test::PrivateFixtureCopy("data/rtf/browse_kinds.rtf");
  auto session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
  test::CloseControlBoardAtStart();  // the documents need the room
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  test::SettleEvents();
  TDoc& doc = *GetActiveDoc();
  TDocForm& form = *GetDocDispatcher()->FormOf(doc);
  // Both captures and the expected image depend on this size, so it is set before the first
  // capture.
  form.SetClientSize({520, 360});
  test::SettleEvents();
  // The captures read the screen, so the window has to be showing there first.
  ASSERT_TRUE(test::WaitExposed(form));
  platform::TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  ASSERT_TRUE(ExecuteCommand(5812));
  // Pending events are handled before the second capture, so that it does not show the window as
  // it was before the command.
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  // This checks the document's own state; the two checks after it look at the picture.
  EXPECT_TRUE(IsParagraphHidden(doc, 1));
  EXPECT_LT(DarkRowsOf(after), DarkRowsOf(before)) << "the body text is gone from the window";
  EXPECT_TRUE(test::MatchesExpectedImage(after, "ui/screenshots/expected", "collapse_all_headings", 8));
  ASSERT_TRUE(ExecuteCommand(5813));
  test::StopTestShell(std::move(session));
  SetCaretBlinkInterval(530);
}

}  // namespace
}  // namespace qlx
