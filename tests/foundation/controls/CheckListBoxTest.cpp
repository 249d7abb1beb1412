/*
 * Checks a list whose items are unchecked, checked or grayed, and the optional box beside it that
 * ticks them together. Clicks arrive as an item index, a flag for the check column, the modifiers
 * and an anchor, so no window is needed. Changes by the user are counted through OnClickCheck,
 * while the companion box derives its tick from the items' states.
 */
#include "foundation/controls/CheckListBox.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using platform::ShiftState::Ctrl;
using platform::ShiftState::Shift;

struct CheckListFixture : ::testing::Test {
  CheckListFixture() : List(13, 13) {
    List.SetItemCount(8);
    List.OnClickCheck = [this] { ++Clicks; };
  }
  std::vector<uint8_t> States() const {
    std::vector<uint8_t> states;
    // Read one by one through GetState, so a whole row of states can be compared at once.
    for (int32_t i = 0; i < List.ItemCount(); ++i) states.push_back(List.GetState(i));
    return states;
  }
  TCheckListBox List;
  int Clicks = 0;
};

TEST_F(CheckListFixture, StatesByIndexReadUncheckedUntilSet) {
  EXPECT_EQ(List.GetState(5), CheckState::Unchecked);
  // An index outside the list, below 0 or past the end, reads as unchecked and is no error.
  EXPECT_EQ(List.GetState(-1), CheckState::Unchecked);
  List.SetState(5, CheckState::Grayed);
  EXPECT_EQ(List.GetState(5), CheckState::Grayed);
  EXPECT_EQ(List.GetState(4), CheckState::Unchecked);
  EXPECT_EQ(List.GetState(100), CheckState::Unchecked);
  EXPECT_EQ(Clicks, 0);  // the owner's changes are no user clicks
  // The check width of 13 and 2 more.
  EXPECT_EQ(List.CheckColumnWidth(), 15);
}

TEST_F(CheckListFixture, ClicksAsTable) {
  struct Case {
    const char* What;
    int32_t Index;
    bool InCheck;
    platform::TShiftState ShiftState;
    int32_t Anchor;
    std::vector<uint8_t> Expected;
    int Clicks;
  };
  // Before each click: item 3 checked, item 4 grayed.
  const Case cases[] = {
      {"text click", 2, false, 0, 1, {0, 0, 0, 1, 2, 0, 0, 0}, 0},
      {"check click", 2, true, 0, 1, {0, 0, 1, 1, 2, 0, 0, 0}, 1},
      {"grayed toggles off", 4, true, 0, 1, {0, 0, 0, 1, 0, 0, 0, 0}, 1},
      {"shift range checks", 5, false, Shift, 2, {0, 0, 1, 1, 1, 1, 0, 0}, 1},
      {"shift range backwards", 2, false, Shift, 5, {0, 0, 1, 1, 1, 1, 0, 0}, 1},
      {"ctrl shift inverts", 5, false, Shift | Ctrl, 2, {0, 0, 1, 0, 1, 1, 0, 0}, 1},
      {"ctrl click toggles one", 3, false, Ctrl, 1, {0, 0, 0, 0, 2, 0, 0, 0}, 1},
      {"shift without anchor", 6, false, Shift, -1, {0, 0, 0, 1, 2, 0, 1, 0}, 1},
      {"no item", -1, true, 0, 1, {0, 0, 0, 1, 2, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TCheckListBox list(13, 13);
    list.SetItemCount(8);
    list.SetState(3, CheckState::Checked);
    list.SetState(4, CheckState::Grayed);
    int clicks = 0;
    list.OnClickCheck = [&] { ++clicks; };
    list.MouseDown(c.Index, c.InCheck, c.ShiftState, c.Anchor);
    std::vector<uint8_t> states;
    for (int32_t i = 0; i < 8; ++i) states.push_back(list.GetState(i));
    EXPECT_EQ(states, c.Expected);
    EXPECT_EQ(clicks, c.Clicks);
  }
}

TEST_F(CheckListFixture, SpaceAndCtrlA) {
  List.KeySpace(1);
  EXPECT_EQ(List.GetState(1), CheckState::Checked);
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(List.SelectAll());  // only with the companion box
  List.AddSelectAllBox();
  ASSERT_TRUE(List.SelectAll());
  EXPECT_EQ(States(), std::vector<uint8_t>(8, CheckState::Checked));
  // With everything checked, the second call unchecks it all.
  ASSERT_TRUE(List.SelectAll());
  EXPECT_EQ(States(), std::vector<uint8_t>(8, CheckState::Unchecked));
  // Still the one from the space key: SelectAll does not report a click.
  EXPECT_EQ(Clicks, 1);
}

TEST_F(CheckListFixture, SelectAllBoxFollowsTheItems) {
  std::vector<bool> changes;
  List.OnSelectAllBoxChange = [&](bool ticked) { changes.push_back(ticked); };
  List.AddSelectAllBox();
  EXPECT_FALSE(List.SelectAllTicked());
  for (int32_t i = 0; i < 8; ++i) List.SetState(i, CheckState::Checked);
  EXPECT_TRUE(List.SelectAllTicked());
  List.MouseDown(3, true, 0, -1);
  EXPECT_FALSE(List.SelectAllTicked());
  // Eight SetState calls give a single change, when the last item is checked; unchecking item 3
  // gives the other.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  List.SelectAllBoxClick(true);
  EXPECT_EQ(States(), std::vector<uint8_t>(8, CheckState::Checked));
  EXPECT_TRUE(List.SelectAllTicked());
  List.SelectAllBoxClick(false);
  EXPECT_EQ(States(), std::vector<uint8_t>(8, CheckState::Unchecked));
  // The click on item 3 and two on the companion box, which count once each and not per item.
  EXPECT_EQ(Clicks, 3);

  // Grayed items do not count as checked.
  List.SelectAllBoxClick(true);
  List.SetState(0, CheckState::Grayed);
  EXPECT_FALSE(List.SelectAllTicked());
}

TEST(CheckListBox, EmptyListTicksTheCompanion) {
  TCheckListBox list(13, 13);
  list.AddSelectAllBox();
  // With no items there is none left unchecked, so the box is ticked.
  EXPECT_TRUE(list.SelectAllTicked());
  // x is 10 + 5, and y is the list's bottom plus the gap, 120 + 4.
  EXPECT_EQ(TCheckListBox::SelectAllBoxPosition({10, 20, 110, 120}, 4), (TPoint{15, 124}));
}

}  // namespace
}  // namespace qlx
