// The Control Board on the display (Xvfb), driven through the X server as a user drives it:
// View > Control Board > Show brings the board up beside the documents, its settings button
// drops its menu down and moves it to the right edge, Full Screen hides it unless the user
// keeps it there, and its close button switches it off.
#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qlx {
namespace {

using platform::TSurface;

bool BoardWaitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done() && std::chrono::steady_clock::now() < until) test::RunEventsFor(20);
  return done();
}

TPoint BoardCentreOf(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

class ControlBoardOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override { SetCaretBlinkInterval(0); }
  void TearDown() override {
    if (Session) test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  void Start(const String& file) {
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    GetMainForm()->SetClientSize({980, 620});
    test::SettleEvents();
    TDocForm& form = *GetDocDispatcher()->FormOf(*GetActiveDoc());
    form.SetClientSize({400, 250});
    test::SettleEvents();
    EXPECT_TRUE(test::WaitExposed(form));
    GetMainForm()->Activate();
    form.SetFocus();
    test::RunEventsFor(200);
  }
  // The user's steps run on a thread of their own with a connection of their own, since a
  // menu they open runs its loop inside this thread's event handling.
  void AsUser(const std::function<void(test::TXServerInput&)>& steps) {
    std::atomic<bool> done{false};
    const uint32_t main = test::TopLevelWindowOf(*GetMainForm());
    std::thread user([&] {
      test::TXServerInput input;
      input.Focus(main);
      steps(input);
      done = true;
    });
    while (!done.load()) test::RunEventsFor(20);
    user.join();
    test::RunEventsFor(200);
  }
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(ControlBoardOnDisplayTest, TheBoardIsShownMovedAndClosedFromItsMenusAndButtons) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  Start(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"));
  TMainForm& main = *GetMainForm();
  // The document map, the board's first panel, is not built: a new user's board waits for
  // the user to show it.
  EXPECT_FALSE(ControlBoardShown());
  const TRect areaBefore = main.DocumentArea().Bounds();

  // View > Control Board > Show.
  AsUser([](test::TXServerInput& user) {
    user.Key('v', test::XModifier::Alt);
    Pause();
    user.Key('a');
    Pause();
    user.Key('s');
    Pause();
  });
  ASSERT_TRUE(BoardWaitUntil([] { return ControlBoardShown(); }));
  TControlBoard& board = *GetControlBoard();
  EXPECT_EQ(board.ShownPanel(), BoardPanel::FindReplace);
  // Docked at the left, the documents' area gives it its width.
  EXPECT_EQ(board.Bounds().Left, areaBefore.Left);
  EXPECT_EQ(main.DocumentArea().Bounds().Left, board.Bounds().Right);
  EXPECT_EQ(main.DocumentArea().Bounds().Right, areaBefore.Right);
  EXPECT_EQ(board.Bounds().Width(), ControlBoardMinWidth());
  // One tab per built panel, the shown one pressed.
  ASSERT_EQ(board.Tabs().Items().size(), 1u);
  EXPECT_EQ(board.Tabs().ItemCheckState(0), 1);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(main, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "control_board_left", 24));

  // The settings button drops the board's menu down: Position > Right.
  const TPoint settings = board.ClientToScreen(BoardCentreOf(board.HeaderButtonRect(0)));
  AsUser([settings](test::TXServerInput& user) {
    user.Click(settings);
    Pause();
    user.Key('p');
    Pause();
    user.Key('r');
    Pause();
  });
  ASSERT_TRUE(BoardWaitUntil([] { return ViewOptions().ControlBoard[1] == 1; }));
  EXPECT_TRUE(ControlBoardShown());
  EXPECT_EQ(board.Bounds().Right, areaBefore.Right);
  EXPECT_EQ(main.DocumentArea().Bounds().Right, board.Bounds().Left);
  EXPECT_EQ(main.DocumentArea().Bounds().Left, areaBefore.Left);

  // Full Screen hides the board unless its bit keeps it; the board comes back after.
  const uint8_t keptElements = ViewOptions().FS_GUI;
  AsUser([](test::TXServerInput& user) { user.Key(0xFFC6 /* F9 */); });
  ASSERT_TRUE(BoardWaitUntil([&] { return main.FullScreen(); }));
  EXPECT_TRUE(BoardWaitUntil([] { return !ControlBoardShown(); }));
  AsUser([](test::TXServerInput& user) { user.Key(0xFFC6); });
  ASSERT_TRUE(BoardWaitUntil([&] { return !main.FullScreen(); }));
  EXPECT_TRUE(BoardWaitUntil([] { return ControlBoardShown(); }));
  ViewOptions().FS_GUI = static_cast<uint8_t>(keptElements | 0x10);
  AsUser([](test::TXServerInput& user) { user.Key(0xFFC6); });
  ASSERT_TRUE(BoardWaitUntil([&] { return main.FullScreen(); }));
  test::RunEventsFor(300);
  EXPECT_TRUE(ControlBoardShown());
  AsUser([](test::TXServerInput& user) { user.Key(0xFFC6); });
  ASSERT_TRUE(BoardWaitUntil([&] { return !main.FullScreen(); }));
  ViewOptions().FS_GUI = keptElements;

  // The close button switches the board off and gives the documents their width back.
  const TPoint close = board.ClientToScreen(BoardCentreOf(board.HeaderButtonRect(2)));
  AsUser([close](test::TXServerInput& user) { user.Click(close); });
  ASSERT_TRUE(BoardWaitUntil([] { return !ControlBoardShown(); }));
  EXPECT_EQ(ViewOptions().ControlBoard[0], 0);
  EXPECT_TRUE(BoardWaitUntil([&] { return main.DocumentArea().Bounds() == areaBefore; }));
}

}  // namespace
}  // namespace qlx
