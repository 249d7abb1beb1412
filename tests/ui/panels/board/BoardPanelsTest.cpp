// The board state the menus change: panels moved between the two boards, a board closed,
// the boards placed, and the stored keys read back through the program's own mapping.
#include "ui/panels/board/BoardPanels.h"

#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/ui/support/ShellTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr uint16_t Bit(int panel) { return static_cast<uint16_t>(1u << panel); }

TViewOptions TwoBoards(uint16_t second, uint8_t firstTab, uint8_t secondTab) {
  TViewOptions view;
  view.ControlBoard = {1, 2};
  view.SecondBoardPanels = second;
  view.CBTabFirst = firstTab;
  view.CBTabSecond = secondTab;
  return view;
}

TEST(BoardPanelsTest, KeysMapToPanelsAndUnknownKeysToTheDocumentMap) {
  const std::pair<int, int> cases[] = {{0, 0}, {7, 2}, {2, 3}, {9, 6}, {8, 7}, {10, 8}, {6, 10}, {11, 0}, {-1, 0}};
  for (const auto& [key, index] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(PanelIndexFromKey(key), index);
    if (key >= 0 && key <= 10) {
      EXPECT_EQ(BoardPanelInfo(index).Key, key);
    }
  }
}

TEST(BoardPanelsTest, TheFirstBoardsMenuSwitchesAndFetchesPanels) {
  // Off: it comes on on the first board and is selected there.
  TViewOptions view;
  view.DisabledPanels = Bit(7);
  TBoardChange change = ToggleFirstBoardPanel(view, 7);
  EXPECT_FALSE(PanelSwitchedOff(view, 7));
  EXPECT_TRUE(PanelOnFirstBoard(view, 7));
  EXPECT_EQ(change.SelectFirst, 7);

  // On the first board: it goes off, and the current panel moves to the highest one left.
  view = {};
  view.CBTabFirst = 8;
  change = ToggleFirstBoardPanel(view, 8);
  EXPECT_TRUE(PanelSwitchedOff(view, 8));
  EXPECT_EQ(view.CBTabFirst, 10);
  EXPECT_FALSE(change.SelectFirst.has_value());

  // On the second board: it comes over to the first.
  view = TwoBoards(Bit(7) | Bit(8), 0, 8);
  change = ToggleFirstBoardPanel(view, 8);
  EXPECT_TRUE(PanelOnFirstBoard(view, 8));
  EXPECT_EQ(view.SecondBoardPanels, Bit(7));
  EXPECT_EQ(view.CBTabSecond, 7);
  EXPECT_TRUE(change.LayOutSecond);
}

TEST(BoardPanelsTest, MovingTheFirstBoardsLastPanelLeavesOneBoardOnTheRight) {
  TViewOptions view = TwoBoards(0x7FF & ~Bit(8), 8, 3);
  const TBoardChange change = ToggleSecondBoardPanel(view, 8);
  EXPECT_EQ(view.ControlBoard[1], 1);
  EXPECT_EQ(view.SecondBoardPanels, 0);
  EXPECT_EQ(view.CBTabFirst, 8);
  EXPECT_EQ(change.SelectFirst, 8);

  // With more panels on the first board the panel joins the second, which selects it.
  view = TwoBoards(Bit(10), 8, 10);
  const TBoardChange joined = ToggleSecondBoardPanel(view, 8);
  EXPECT_TRUE(PanelOnSecondBoard(view, 8));
  EXPECT_EQ(view.CBTabFirst, 9);
  EXPECT_EQ(joined.SelectSecond, 8);
}

TEST(BoardPanelsTest, ClosingAndPlacingBoards) {
  // Closing the first of two keeps the second board's panels on one board on the right.
  TViewOptions view = TwoBoards(Bit(7) | Bit(8), 0, 7);
  SetBoardExtraWidth(view, 1, 40);
  TBoardChange change = CloseBoard(view, 0);
  EXPECT_EQ(view.ControlBoard[1], 1);
  EXPECT_EQ(view.DisabledPanels, 0x7FF & ~(Bit(7) | Bit(8)));
  EXPECT_EQ(view.CBTabFirst, 7);
  EXPECT_EQ(BoardExtraWidth(view, 0), 40);
  EXPECT_EQ(change.SelectFirst, 7);

  // Closing the second switches its panels off; closing a single board switches it off.
  view = TwoBoards(Bit(7), 0, 7);
  CloseBoard(view, 1);
  EXPECT_EQ(view.ControlBoard[1], 0);
  EXPECT_TRUE(PanelSwitchedOff(view, 7));
  EXPECT_TRUE(CloseBoard(view, 0).SwitchOff);

  // Left and right with nothing switched off: the five highest panels but the current one.
  view = {};
  view.CBTabFirst = 9;
  PlaceBoards(view, 2);
  EXPECT_EQ(view.ControlBoard[1], 2);
  EXPECT_EQ(view.SecondBoardPanels, Bit(10) | Bit(8) | Bit(7) | Bit(6) | Bit(5));
  // With panels switched off, those come on on the second board.
  view = {};
  view.DisabledPanels = Bit(2) | Bit(3);
  PlaceBoards(view, 2);
  EXPECT_EQ(view.SecondBoardPanels, Bit(2) | Bit(3));
  EXPECT_EQ(view.DisabledPanels, 0);
  PlaceBoards(view, 0);
  EXPECT_EQ(view.SecondBoardPanels, 0);
}

// The settings store keys, which the program maps to panels; a bit above the last key names
// no panel and must not switch the document map off.
TEST(BoardPanelsTest, StoredKeysAreReadThroughThePanelTable) {
  test::TFakeHome home;
  const String file = platform::Utf8ToUtf16(home.Home + "/board.ini");
  const std::string ini = "[View]\r\nCBTab=" + std::to_string(7 | (8 << 16)) + "\r\nDisCBTabs=" +
                          std::to_string((1 << 9) | (1 << 12)) + "\r\nCBTabs2=" + std::to_string(1 << 10) +
                          "\r\nControlBoard=" + std::to_string(0x0201) + "\r\n";
  ASSERT_TRUE(platform::ReplaceFileAtomically(file, ini));
  std::unique_ptr<TShellSession> session = test::StartTestShell({u"-sfn", file});
  const TViewOptions& view = ViewOptions();
  EXPECT_EQ(view.CBTabFirst, 2);              // key 7: the index entries
  EXPECT_EQ(view.DisabledPanels, Bit(6));     // key 9: Reveal Formatting; bit 12 names nothing
  EXPECT_EQ(view.SecondBoardPanels, Bit(8));  // key 10: Find/Replace
  EXPECT_EQ(view.CBTabSecond, 8);             // key 8 named Selection, which is not on that board
  const String saved = platform::Utf8ToUtf16(home.Home + "/saved.ini");
  GetOptionsHolder().SaveOptions(GetOptionsHolder().Live, saved);
  test::StopTestShell(std::move(session));
  const std::string text = platform::ReadWholeFile(saved).value_or("");
  EXPECT_NE(text.find("DisCBTabs=" + std::to_string(1 << 9)), std::string::npos) << text;
  EXPECT_NE(text.find("CBTabs2=" + std::to_string(1 << 10)), std::string::npos) << text;
}

}  // namespace
}  // namespace qlx
