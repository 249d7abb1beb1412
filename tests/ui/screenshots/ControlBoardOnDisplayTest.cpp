// The Control Board on the display (Xvfb), driven through the X server as a user drives it:
// a new user's board is open at the start on the document map, beside the documents at any
// size the main window starts at or is given, its tabs answering clicks; its close button
// switches it off and View > Control Board > Show brings it back beside the documents, its
// settings button drops its menu down and moves it to the right edge, Full Screen hides it
// unless the user keeps it there, and its close button switches it off. Its edge beside the
// documents is dragged to size it, each of two boards on its own. The Selection panel lists the
// ranges Select All of the find panel made and goes to one on a double click. The Reveal
// Formatting panel reports the document's formatting, selects a reported fragment on a
// click and walks the Compare Formatting dialogue.
#include "engine/model/document/Doc.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Screens.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DisplaySession.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "engine/find/FindSession.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/selection/ViewStates.h"
#include "platform/Unicode.h"
#include "ui/panels/board/BoardSizingEdge.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/find/FindPanel.h"
#include "ui/panels/find/FindReplaceForm.h"
#include "engine/operations/formatting/RevealState.h"
#include "foundation/controls/HyperBox.h"
#include "ui/panels/HyperBoxWindow.h"
#include "ui/panels/reveal/RevealPanel.h"
#include "ui/panels/selection/SelectionPanel.h"
#include "ui/shell/bars/CommandBar.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/startup/ShellStartup.h"
#include "ui/shell/window/MainForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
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
  // Pressed, moved in steps and let go, as a hand drags: each step returns once the program
  // handled it, so a loaded machine never sees the press and the release at once.
  void DragByHand(TPoint from, TPoint to) {
    AsUser([from, to](test::TXServerInput& user) {
      user.MoveTo(from);
      user.Press(1);
      for (int part = 1; part <= 5; ++part) {
        user.MoveTo({from.X + (to.X - from.X) * part / 5, from.Y + (to.Y - from.Y) * part / 5});
      }
      user.Release(1);
    });
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

TEST_F(ControlBoardOnDisplayTest, TheBoardIsShownMovedAndClosedFromItsMenusAndButtons) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  Start(test::PrivateFixtureCopy("data/rtf/find_replace.rtf"));
  TMainForm& main = *GetMainForm();
  // A new user's board is open at the start, docked at the left on its stored current panel,
  // the document map.
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  TControlBoard& board = *GetControlBoard();
  EXPECT_TRUE(test::HandleEventsUntil([&] { return board.ShownPanel() == BoardPanel::DocumentMap; }));
  // One tab per panel, the shown one pressed.
  const std::vector<int> tabs{BoardPanel::DocumentMap, BoardPanel::Bookmarks,   BoardPanel::Index,
                              BoardPanel::Sections,    BoardPanel::Styles,      BoardPanel::Lists,
                              BoardPanel::Reveal,      BoardPanel::Selection,   BoardPanel::FindReplace,
                              BoardPanel::FormatPalette, BoardPanel::ClipLibrary};
  ASSERT_EQ(test::BoardTabPanels(board), tabs);
  for (int tab = 0; tab < int(tabs.size()); ++tab)
    EXPECT_EQ(board.Tabs().ItemCheckState(tab), tabs[size_t(tab)] == BoardPanel::DocumentMap ? 1 : 0) << tab;

  // Its close button switches it off: the documents' area then has the whole width.
  const TPoint closeAtStart = board.ClientToScreen(test::CentreOfRect(board.HeaderButtonRect(2)));
  AsUser([closeAtStart](test::TXServerInput& user) { user.Click(closeAtStart); });
  ASSERT_TRUE(test::HandleEventsUntil([] { return !ControlBoardShown(); }));
  EXPECT_EQ(ViewOptions().ControlBoard[0], 0);
  test::SettleEvents();
  const TRect areaBefore = main.DocumentArea().Bounds();

  // View > Control Board > Show brings it back on the same panel.
  test::ShowControlBoardByMenuKeys();
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  EXPECT_EQ(board.ShownPanel(), BoardPanel::DocumentMap);
  // Docked at the left, the documents' area gives it its width.
  EXPECT_EQ(board.Bounds().Left, areaBefore.Left);
  EXPECT_EQ(main.DocumentArea().Bounds().Left, board.Bounds().Right);
  EXPECT_EQ(main.DocumentArea().Bounds().Right, areaBefore.Right);
  EXPECT_EQ(board.Bounds().Width(), ControlBoardMinWidth());
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(main, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "control_board_left", 24));

  // The settings button drops the board's menu down: Position > Right.
  const TPoint settings = board.ClientToScreen(test::CentreOfRect(board.HeaderButtonRect(0)));
  AsUser([settings](test::TXServerInput& user) {
    user.Click(settings);
    user.Key('p');
    user.Key('r');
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
  test::WaitForIdle();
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

// A new user's board, open at the start on the document map, stands at the left of the
// documents below the toolbars, as tall as they are, at the size the main window starts at
// and at whatever size the window manager gives it later; its tabs answer clicks at every
// size. The window is left at the size it has before anything is shown, so showing it
// resizes nothing.
TEST_F(ControlBoardOnDisplayTest, TheBoardOpenAtTheStartStandsBesideTheDocumentsAndItsTabsAnswer) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/find_replace.rtf")}, platform::ApplicationMode::Windowed);
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  TMainForm& main = *GetMainForm();
  ASSERT_TRUE(test::WaitExposed(main));
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  TControlBoard& board = *GetControlBoard();
  struct TSizeCase {
    const char* When;
    TSize Client;  // empty: as the window started
    int Tab;       // the panel whose tab is clicked at that size
  };
  const TSizeCase cases[] = {
      {"at the size it starts at", {}, BoardPanel::Bookmarks},
      {"made small by the window manager", {640, 480}, BoardPanel::DocumentMap},
      {"made large by the window manager", {980, 620}, BoardPanel::Styles},
  };
  for (const TSizeCase& sized : cases) {
    SCOPED_TRACE(sized.When);
    if (sized.Client.Width > 0) {
      test::ResizeFromOutside(main, sized.Client.Width, sized.Client.Height);
      ASSERT_TRUE(test::HandleEventsUntil([&] { return main.ClientSize() == sized.Client; }));
    }
    test::SettleEvents();
    const TRect placed = board.Bounds(), documents = main.DocumentArea().Bounds();
    // A board left where it was made (over the menu bar) would take clicks meant for the menus.
    ASSERT_EQ(placed.Left, 0) << placed.Top << " " << placed.Right << " " << placed.Bottom;
    ASSERT_GE(placed.Top, main.Band().Bounds().Bottom);
    EXPECT_EQ(placed.Top, documents.Top);
    EXPECT_EQ(placed.Bottom, documents.Bottom);
    EXPECT_EQ(placed.Right, documents.Left);
    EXPECT_EQ(placed.Width(), board.ContentWidth());
    if (sized.Client.Width == 0) {
      TSurface shot;
      ASSERT_TRUE(test::CaptureFromScreen(main, shot));
      std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
      test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/control_board_at_start.png");
    }
    const TPoint tab = test::BoardTabOnScreen(board, sized.Tab);
    AsUser([tab](test::TXServerInput& user) { user.Click(tab); });
    EXPECT_TRUE(test::HandleEventsUntil([&] { return ControlBoardPanelShown(sized.Tab); }));
  }
}

// The board's edge beside the documents sizes it: the pointer shows the sideways shape over
// it, a drag sets the width live (the documents give way), never below the board's least width
// nor above half the screen; with two boards each edge sizes its own board. The widths are
// kept in the settings' value and the boards come back at them.
TEST_F(ControlBoardOnDisplayTest, TheBoardsEdgeBesideTheDocumentsIsDraggedToSizeIt) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  const String file = test::PrivateFixtureCopy("data/rtf/find_replace.rtf");
  Start(file);
  TMainForm& main = *GetMainForm();
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  test::SettleEvents();
  TControlBoard& board = *GetControlBoard();
  const int32_t least = ControlBoardMinWidth();
  const int32_t most = platform::WorkAreaOf(board).Width() / 2;
  ASSERT_EQ(board.Bounds().Width(), least);
  // The middle of the inner edge's strip, on the screen.
  const auto innerEdge = [](TControlBoard& shown) {
    const TRect strip = shown.SizingEdge().Bounds();
    return shown.ClientToScreen({(strip.Left + strip.Right) / 2, strip.Top + strip.Height() / 2});
  };
  const TPoint edge = innerEdge(board);
  AsUser([edge](test::TXServerInput& user) { user.MoveTo(edge); });
  EXPECT_TRUE(test::HandleEventsUntil([&] { return board.SizingEdge().ShowsCursor(platform::TCursorShape::SizeWE); }));

  struct TDragCase {
    const char* What;
    int32_t By;      // pixels to the right
    int32_t Width;   // the board's width after
  };
  const TDragCase drags[] = {
      {"wider by 90 pixels", 90, least + 90},
      {"back narrower by 40", -40, least + 50},
      {"far past half the screen", 2000, most},
      {"far past its least width", -2000, least},
      {"wider by 60 again", 60, least + 60},
  };
  for (const TDragCase& drag : drags) {
    SCOPED_TRACE(drag.What);
    const TPoint from = innerEdge(board);
    const TPoint to{from.X + drag.By, from.Y};
    DragByHand(from, to);
    ASSERT_TRUE(test::HandleEventsUntil([&] { return board.Bounds().Width() == drag.Width && !board.SizingEdge().Sizing(); }))
        << board.Bounds().Width();
    test::SettleEvents();
    EXPECT_EQ(main.DocumentArea().Bounds().Left, board.Bounds().Right);
    EXPECT_EQ(BoardExtraWidth(ViewOptions(), 0), drag.Width - least);
  }
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(main, shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/control_board_dragged_wider.png");

  // Left && Right from the board's menu: the second board stands at the right, its edge at
  // its left; dragging it to the left widens that board alone.
  const TPoint settings = board.ClientToScreen(test::CentreOfRect(board.HeaderButtonRect(0)));
  AsUser([settings](test::TXServerInput& user) {
    user.Click(settings);
    user.Key('p');
    user.Key('e');
  });
  ASSERT_TRUE(test::HandleEventsUntil([] { return GetSecondControlBoard() && GetSecondControlBoard()->IsVisible(); }));
  test::SettleEvents();
  TControlBoard& second = *GetSecondControlBoard();
  ASSERT_EQ(second.Bounds().Width(), least);
  const TPoint secondEdge = innerEdge(second);
  DragByHand(secondEdge, {secondEdge.X - 70, secondEdge.Y});
  ASSERT_TRUE(test::HandleEventsUntil([&] { return second.Bounds().Width() == least + 70; })) << second.Bounds().Width();
  test::SettleEvents();
  EXPECT_EQ(main.DocumentArea().Bounds().Right, second.Bounds().Left);
  EXPECT_EQ(board.Bounds().Width(), least + 60);
  EXPECT_EQ(BoardExtraWidth(ViewOptions(), 1), 70);
  EXPECT_EQ(ViewOptions().CB_cx, 60 | 70 << 16);
  ASSERT_TRUE(test::CaptureFromScreen(main, shot));
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/control_boards_dragged_wider.png");

  // Switched off and on again, the boards come back at the widths they keep.
  AsUser([](test::TXServerInput& user) {
    user.Key('v', test::XModifier::Alt);
    user.Key('a');
    user.Key('s');
  });
  ASSERT_TRUE(test::HandleEventsUntil([] { return !ControlBoardShown(); }));
  test::ShowControlBoardByMenuKeys();
  ASSERT_TRUE(test::HandleEventsUntil([] { return GetSecondControlBoard() && GetSecondControlBoard()->IsVisible(); }));
  test::SettleEvents();
  EXPECT_EQ(GetControlBoard()->Bounds().Width(), least + 60);
  EXPECT_EQ(GetSecondControlBoard()->Bounds().Width(), least + 70);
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
    user.Type(u"by");
  });
  ASSERT_TRUE(test::HandleEventsUntil([] { return FindPanelShown(); }));
  TFindPanel& find = *FindPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { RunFindPanelStep(); return find.Form().Text("StatusLbl") == "Results (4):"; }))
      << find.Form().Text("StatusLbl");
  const TPoint selectAll = find.ClientToScreen(test::CentreOfRect(find.Form().ControlBounds("SelectAllBtn")));
  AsUser([selectAll](test::TXServerInput& user) { user.Click(selectAll); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return doc.Selection().GetCount() == 4; }));

  // The Selection tab: four numbered items, each the text of its range.
  TControlBoard& board = *GetControlBoard();
  const TPoint selectionTab = test::BoardTabOnScreen(board, BoardPanel::Selection);
  AsUser([selectionTab](test::TXServerInput& user) { user.Click(selectionTab); });
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardPanelShown(BoardPanel::Selection); }));
  TSelPanel& panel = *SelectionPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ItemTexts().size() == 4; }))
      << platform::Utf16ToUtf8(panel.Caption()) << " " << panel.ItemTexts().size() << " " << doc.Selection().GetCount() << " "
      << int(HoverPreviewState(doc));
  EXPECT_EQ(platform::Utf16ToUtf8(panel.Caption()), "Selected fragments (4):");
  for (const String& text : panel.ItemTexts()) EXPECT_EQ(text, u"by");
  EXPECT_FALSE(FindPanelShown());
  test::WaitForIdle();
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
    user.Key(0xFF54 /* Down */, test::XModifier::Shift);
    user.Key(0xFF54, test::XModifier::Shift);
    user.Key(0xFF54, test::XModifier::Shift);
  });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.ItemTexts().size() == 1; }));
  ASSERT_GE(doc.Selection().GetRange(0).End.Par, 2);
  EXPECT_EQ(platform::Utf16ToUtf8(panel.ItemTexts()[0]), "Authors");
  EXPECT_EQ(platform::Utf16ToUtf8(panel.Caption()), "Selected fragments (1):");
  EditOptions().Flags = keptFlags;
}

TEST_F(ControlBoardOnDisplayTest, TheRevealPanelReportsSelectsAndCompares) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  Start(test::PrivateFixtureCopy("data/rtf/reveal_formatting.rtf"));
  TDoc& doc = *GetActiveDoc();
  const uint32_t keptFlags = ViewOptions().Flags;
  // Hover previews would change the selection under the pointer on its way to a link.
  ViewOptions().Flags &= ~kViewFlagHoverPreviews;
  // View > Control Board > Show, then the Reveal Formatting tab, the first of the built panels.
  test::ShowControlBoardByMenuKeys();
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  TControlBoard& board = *GetControlBoard();
  const TPoint revealTab = test::BoardTabOnScreen(board, BoardPanel::Reveal);
  AsUser([revealTab](test::TXServerInput& user) { user.Click(revealTab); });
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardPanelShown(BoardPanel::Reveal); }));
  TRevealPanel& panel = *RevealPanelIfMade();
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Report().Text().find(u"Font formatting") != String::npos; }));
  EXPECT_EQ(panel.Form().Text("ScopeCmbBx"), "of whole document");
  test::WaitForIdle();
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "control_board_reveal", 24));

  // "1 fragment formatted with bold": the fragment link selects the bold word.
  // The fragment link stands just before its description link ("bold"): "1 fragment",
  // " formatted with ", then the description. The user scrolls the report down to it.
  auto boldFragmentPoint = [&](TPoint& point) {
    const String& text = panel.Report().Text();
    const std::size_t description = text.find(u"\x03" u"bold\x01");
    if (description == String::npos) return false;
    std::size_t start = String::npos;
    for (const THyperBoxHLink& link : panel.Report().Box().Links())
      if (link.Id == 200 && link.EndPos < description) start = link.StartPos;
    return start != String::npos &&
           test::HyperBoxLinkPoint(panel.Report(), [&](const THyperBoxHLink& link, const String&) { return link.StartPos == start; }, point);
  };
  TPoint boldFragment;
  const TPoint reportCentre = panel.Report().ClientToScreen(test::CentreOfRect({0, 0, panel.Report().ClientSize().Width, panel.Report().ClientSize().Height}));
  for (int notch = 0; notch < 12 && !boldFragmentPoint(boldFragment); ++notch)
    AsUser([reportCentre](test::TXServerInput& user) { user.Click(reportCentre, test::XModifier::None, 5); });
  ASSERT_TRUE(boldFragmentPoint(boldFragment)) << platform::Utf16ToUtf8(panel.Report().Text());
  AsUser([boldFragment](test::TXServerInput& user) { user.Click(boldFragment); });
  ASSERT_TRUE(test::HandleEventsUntil([&] {
    return doc.Selection().GetCount() == 1 && SamePos(doc.Selection().GetRange(0).Start, TDocPos{1, 16}) &&
           SamePos(doc.Selection().GetRange(0).End, TDocPos{1, 20});
  }));

  // Compare Formatting from the panel's bar with one range selected records it and asks for
  // the second; the scope row gives way to the dialogue's caption.
  const TCommandBar& commands = board.PanelCommands();
  TPoint compare{};
  for (const auto& item : commands.Items())
    if (item.Command == 17005) compare = commands.ClientToScreen(test::CentreOfRect(item.Bounds));
  AsUser([compare](test::TXServerInput& user) { user.Click(compare); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return RevealStateOf(doc).Compare == CompareStep::WaitingForSecond; }));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Report().Text().find(u"has been recorded.") != String::npos; }));
  EXPECT_TRUE(panel.Form().Visible("CompareLbl"));
  EXPECT_FALSE(panel.Form().Visible("ScopeCmbBx"));
  // The second fragment: "Plain" at the start of the same paragraph, then OK.
  AsUser([](test::TXServerInput& user) {
    user.Key(0xFF50 /* Home */);
    for (int i = 0; i < 5; ++i) user.Key(0xFF53 /* Right */, test::XModifier::Shift);
  });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return HasSelection(doc); }));
  TPoint ok;
  ASSERT_TRUE(test::HandleEventsUntil([&] { return test::HyperBoxLinkPoint(panel.Report(), 20000, u"OK", ok); }));
  AsUser([ok](test::TXServerInput& user) { user.Click(ok); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return RevealStateOf(doc).Compare == CompareStep::Result; }));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return panel.Report().Text().find(u"Formatting differences:") != String::npos; }));
  test::WaitForIdle();
  ASSERT_TRUE(test::CaptureFromScreen(board, shot));
  EXPECT_TRUE(test::MatchesExpectedImage(shot, "ui/screenshots/expected", "control_board_reveal_compare", 24));
  // Close ends the dialogue and the report comes back.
  TPoint close;
  ASSERT_TRUE(test::HandleEventsUntil([&] { return test::HyperBoxLinkPoint(panel.Report(), 20001, u"Close", close); }));
  AsUser([close](test::TXServerInput& user) { user.Click(close); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return RevealStateOf(doc).Compare == CompareStep::Off; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return panel.Form().Visible("ScopeCmbBx"); }));
  ViewOptions().Flags = keptFlags;
}

// Pixels of the rectangle (inside its frame) that differ from its face, the colour of its
// corner: a blank button has none.
int MarkedPixelsOf(const TSurface& shot, const TRect& rect) {
  const int32_t inset = 3;
  if (rect.Width() <= 2 * inset || rect.Height() <= 2 * inset) return 0;
  const platform::TPixel face = shot.PixelAt(rect.Left + inset, rect.Top + inset);
  int count = 0;
  for (int32_t y = rect.Top + inset; y < rect.Bottom - inset && y < shot.Height(); ++y)
    for (int32_t x = rect.Left + inset; x < rect.Right - inset && x < shot.Width(); ++x) count += shot.PixelAt(x, y) != face;
  return count;
}

// The bottom bars of the panels: no button is blank. Each shows its picture, else its
// caption, within the board's width.
TEST_F(ControlBoardOnDisplayTest, NoButtonOfThePanelBarsIsBlank) {
  ASSERT_TRUE(test::TXServerInput().Ok());
  Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/find_replace.rtf")}, platform::ApplicationMode::Windowed);
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  TMainForm& main = *GetMainForm();
  ASSERT_TRUE(test::WaitExposed(main));
  ASSERT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
  TControlBoard& board = *GetControlBoard();
  for (const int panel : {BoardPanel::ClipLibrary, BoardPanel::DocumentMap, BoardPanel::Styles, BoardPanel::Sections}) {
    SCOPED_TRACE(BoardPanelInfo(panel).TabHint);
    const TPoint tab = test::BoardTabOnScreen(board, panel);
    AsUser([tab](test::TXServerInput& user) { user.Click(tab); });
    ASSERT_TRUE(test::HandleEventsUntil([&] { return ControlBoardPanelShown(panel); }));
    test::SettleEvents();
    TCommandBar& bar = board.PanelCommands();
    TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(bar, shot));
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/control_board_bar_" + std::to_string(panel) + ".png");
    ASSERT_FALSE(bar.Items().empty());
    size_t shown = 0;
    for (const TBarItem& item : bar.Items()) {
      EXPECT_GT(MarkedPixelsOf(shot, item.Bounds), 20) << "command " << item.Command << " is blank";
      EXPECT_LE(item.Bounds.Right, bar.ClientSize().Width) << "command " << item.Command << " stands outside the bar";
      ++shown;
    }
    // What does not fit opens above the bar while the mouse rests on it, on the screen.
    TCommandBar* overflow = bar.OverflowBar();
    if (overflow && !overflow->Items().empty()) {
      const TPoint over = bar.ClientToScreen({bar.ClientSize().Width - 2, bar.ClientSize().Height / 2});
      AsUser([over](test::TXServerInput& user) { user.MoveTo(over); });
      ASSERT_TRUE(test::HandleEventsUntil([&] { return bar.Expanded(); })) << "the rest of the bar did not open";
      test::SettleEvents();
      TSurface rest;
      ASSERT_TRUE(test::CaptureFromScreen(*overflow, rest));
      EXPECT_LE(overflow->Bounds().Bottom, bar.ClientToScreen({0, 0}).Y);
      for (const TBarItem& item : overflow->Items()) {
        EXPECT_GT(MarkedPixelsOf(rest, item.Bounds), 20) << "command " << item.Command << " is blank";
        ++shown;
      }
      AsUser([&](test::TXServerInput& user) { user.MoveTo(main.ClientToScreen({main.ClientSize().Width - 20, main.ClientSize().Height / 2})); });
      ASSERT_TRUE(test::HandleEventsUntil([&] { return !bar.Expanded(); }));
    }
    size_t listed = 0;
    for (int32_t id : BoardPanelInfo(panel).Commands) listed += id != 0;
    EXPECT_EQ(shown, listed);
  }
}

}  // namespace
}  // namespace qlx
