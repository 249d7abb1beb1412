// The Control Board on the display (Xvfb), driven through the X server as a user drives it:
// View > Control Board > Show brings the board up beside the documents, its settings button
// drops its menu down and moves it to the right edge, Full Screen hides it unless the user
// keeps it there, and its close button switches it off. The Selection panel lists the
// ranges Select All of the find panel made and goes to one on a double click.
#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/DisplaySession.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "engine/find/FindSession.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "platform/Unicode.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/FindReplaceForm.h"
#include "ui/panels/selection/SelectionPanel.h"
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

class ControlBoardOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override { SetCaretBlinkInterval(0); }
  void TearDown() override {
    if (Session) test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  void Start(const String& file) { Session = test::StartDisplaySession(file).Session; }
  void AsUser(const std::function<void(test::TXServerInput&)>& steps) { test::RunAsUser(steps); }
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
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  TControlBoard& board = *GetControlBoard();
  // A new user's board opens on its stored current panel, the Clip Library.
  EXPECT_EQ(board.ShownPanel(), BoardPanel::ClipLibrary);
  // Docked at the left, the documents' area gives it its width.
  EXPECT_EQ(board.Bounds().Left, areaBefore.Left);
  EXPECT_EQ(main.DocumentArea().Bounds().Left, board.Bounds().Right);
  EXPECT_EQ(main.DocumentArea().Bounds().Right, areaBefore.Right);
  EXPECT_EQ(board.Bounds().Width(), ControlBoardMinWidth());
  // One tab per built panel (Selection, Find/Replace, Clip Library), the shown one pressed.
  ASSERT_EQ(board.Tabs().Items().size(), 3u);
  EXPECT_EQ(board.Tabs().ItemCheckState(0), 0);
  EXPECT_EQ(board.Tabs().ItemCheckState(1), 0);
  EXPECT_EQ(board.Tabs().ItemCheckState(2), 1);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(main, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "control_board_left", 24));

  // The settings button drops the board's menu down: Position > Right.
  const TPoint settings = board.ClientToScreen(test::CentreOfRect(board.HeaderButtonRect(0)));
  AsUser([settings](test::TXServerInput& user) {
    user.Click(settings);
    Pause();
    user.Key('p');
    Pause();
    user.Key('r');
    Pause();
  });
  ASSERT_TRUE(test::HandleEventsUntil([] { return ViewOptions().ControlBoard[1] == 1; }));
  EXPECT_TRUE(ControlBoardShown());
  EXPECT_EQ(board.Bounds().Right, areaBefore.Right);
  EXPECT_EQ(main.DocumentArea().Bounds().Right, board.Bounds().Left);
  EXPECT_EQ(main.DocumentArea().Bounds().Left, areaBefore.Left);

  // Full Screen hides the board unless its bit keeps it; the board comes back after.
  const uint8_t keptElements = ViewOptions().FS_GUI;
  AsUser([](test::TXServerInput& user) { user.Key(0xFFC6 /* F9 */); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return main.FullScreen(); }));
  EXPECT_TRUE(test::HandleEventsUntil([] { return !ControlBoardShown(); }));
  AsUser([](test::TXServerInput& user) { user.Key(0xFFC6); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return !main.FullScreen(); }));
  EXPECT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  ViewOptions().FS_GUI = static_cast<uint8_t>(keptElements | 0x10);
  AsUser([](test::TXServerInput& user) { user.Key(0xFFC6); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return main.FullScreen(); }));
  test::RunEventsFor(300);
  EXPECT_TRUE(ControlBoardShown());
  AsUser([](test::TXServerInput& user) { user.Key(0xFFC6); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return !main.FullScreen(); }));
  ViewOptions().FS_GUI = keptElements;

  // The close button switches the board off and gives the documents their width back.
  const TPoint close = board.ClientToScreen(test::CentreOfRect(board.HeaderButtonRect(2)));
  AsUser([close](test::TXServerInput& user) { user.Click(close); });
  ASSERT_TRUE(test::HandleEventsUntil([] { return !ControlBoardShown(); }));
  EXPECT_EQ(ViewOptions().ControlBoard[0], 0);
  EXPECT_TRUE(test::HandleEventsUntil([&] { return main.DocumentArea().Bounds() == areaBefore; }));
}

TEST_F(ControlBoardOnDisplayTest, TheSelectionPanelListsTheRangesAndGoesToOne) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  Start(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"));
  const uint32_t keptFlags = EditOptions().Flags;
  EditOptions().Flags |= kEditFlagFindPanelIsSearchTool;
  TDoc& doc = *GetActiveDoc();
  // Ctrl+F brings the find panel up on the board; "by" is found four times and Select All
  // selects every match.
  AsUser([](test::TXServerInput& user) {
    user.Key('f', test::XModifier::Ctrl);
    Pause();
    user.Type(u"by");
  });
  ASSERT_TRUE(test::HandleEventsUntil([] { return FindPanelShown(); }));
  TFindPanel& find = *FindPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { RunFindPanelStep(); return find.Form().Text("StatusLbl") == "Results (4):"; }, 8000))
      << find.Form().Text("StatusLbl");
  const TPoint selectAll = find.ClientToScreen(test::CentreOfRect(find.Form().ControlBounds("SelectAllBtn")));
  AsUser([selectAll](test::TXServerInput& user) { user.Click(selectAll); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return doc.Selection().GetCount() == 4; }));

  // The Selection tab: four numbered items, each the text of its range.
  TControlBoard& board = *GetControlBoard();
  ASSERT_EQ(board.Tabs().Items().size(), 3u);
  const TCommandBar& tabs = board.Tabs();
  const TPoint selectionTab = board.Tabs().ClientToScreen(test::CentreOfRect(tabs.Items()[0].Bounds));
  AsUser([selectionTab](test::TXServerInput& user) { user.Click(selectionTab); });
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardPanelShown(BoardPanel::Selection); }));
  TSelPanel& panel = *SelectionPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ItemTexts().size() == 4; }))
      << platform::Utf16ToUtf8(panel.Caption()) << " " << panel.ItemTexts().size() << " " << doc.Selection().GetCount() << " "
      << int(HoverPreviewState(doc));
  EXPECT_EQ(platform::Utf16ToUtf8(panel.Caption()), "Selected fragments (4):");
  for (const String& text : panel.ItemTexts()) EXPECT_EQ(text, u"by");
  EXPECT_FALSE(FindPanelShown());
  test::RunEventsFor(200);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "control_board_selection", 24));

  // Hover previews are on unless the board's menu switches them off: the pointer resting on
  // an item shows its range alone in the document while the list stays; leaving the list
  // gives the selection back.
  const TDocRange second = doc.Selection().GetRange(1);
  ASSERT_NE(ViewOptions().Flags & kViewFlagHoverPreviews, 0u);
  const TPoint secondItem = panel.List().ClientToScreen(test::CentreOfRect(panel.List().List().ItemRect(1)));
  AsUser([secondItem](test::TXServerInput& user) { user.MoveTo(secondItem); });
  ASSERT_TRUE(test::HandleEventsUntil([&] {
    return doc.Selection().GetCount() == 1 && SamePos(doc.Selection().GetRange(0).Start, second.Start);
  }));
  EXPECT_EQ(panel.ItemTexts().size(), 4u);
  const TPoint away = GetMainForm()->ClientToScreen({GetMainForm()->ClientSize().Width - 20, GetMainForm()->ClientSize().Height / 2});
  AsUser([away](test::TXServerInput& user) { user.MoveTo(away); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return doc.Selection().GetCount() == 4 && HoverPreviewState(doc) == 0; }));

  // A double click on the third item puts the caret at its range, in the document window.
  const TDocRange third = doc.Selection().GetRange(2);
  const TPoint item = panel.List().ClientToScreen(test::CentreOfRect(panel.List().List().ItemRect(2)));
  AsUser([item](test::TXServerInput& user) { user.DoubleClick(item); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return SamePos(doc.Caret, third.Start); }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return GetDocDispatcher()->FormOf(doc)->HasFocus(); }));

  // A selection over three paragraphs is listed by its part in the first one.
  AsUser([](test::TXServerInput& user) {
    user.Key(0xFF50 /* Home */, test::XModifier::Ctrl);
    Pause();
    user.Key(0xFF54 /* Down */, test::XModifier::Shift);
    user.Key(0xFF54, test::XModifier::Shift);
    user.Key(0xFF54, test::XModifier::Shift);
    Pause();
  });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ItemTexts().size() == 1; }));
  ASSERT_GE(doc.Selection().GetRange(0).End.Par, 2);
  EXPECT_EQ(platform::Utf16ToUtf8(panel.ItemTexts()[0]), "Authors");
  EXPECT_EQ(platform::Utf16ToUtf8(panel.Caption()), "Selected fragments (1):");
  EditOptions().Flags = keptFlags;
}

}  // namespace
}  // namespace qlx
