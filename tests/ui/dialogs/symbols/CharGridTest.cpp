// The character grid's rules: keyboard moves at the edges of the grid and of its pages, the
// scroll that brings a cell (and a hint cell) into view, and the nearest existing cell for a
// click past the last character.
#include "ui/dialogs/symbols/CharGrid.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qlx {
namespace {

namespace Vk = platform::Vk;

// 16 columns, 5 visible rows; 100 characters make 7 rows, the last holding 4.
TCharGrid GridOf(int32_t count, int32_t visibleRows = 5) {
  TCharGrid grid(visibleRows);
  std::vector<uint16_t> codes(static_cast<size_t>(count));
  std::iota(codes.begin(), codes.end(), uint16_t(32));
  grid.SetCells(std::move(codes));
  return grid;
}

TEST(CharGridTest, KeysMoveWithinTheGridAndItsPages) {
  struct TCase {
    const char* What;
    int32_t Selected, Top;
    platform::TVirtualKey Key;
    bool Moves;
    int32_t Index, Hint;
  };
  const TCase cases[] = {
      {"Left stops at the first cell", 0, 0, Vk::Left, true, 0, -1},
      {"Right stops at the last cell", 99, 2, Vk::Right, true, 99, -1},
      {"Up from the first row does nothing", 5, 0, Vk::Up, false, 0, -1},
      {"Up goes one row up", 21, 0, Vk::Up, true, 5, -1},
      {"Down goes one row down", 5, 0, Vk::Down, true, 21, -1},
      {"Down into the short last row reaches the last cell", 90, 2, Vk::Down, true, 99, -1},
      {"Down on the last row stays at the last cell", 97, 2, Vk::Down, true, 99, -1},
      {"Home", 50, 1, Vk::Home, true, 0, -1},
      {"End always reaches the last character", 3, 0, Vk::End, true, 99, -1},
      {"Page Down selects the first cell a page below the top row", 3, 0, Vk::Next, true, 32, 99},
      {"Page Down on the last page selects nothing new", 99, 2, Vk::Next, false, 0, -1},
      {"Page Up goes a page above the top row", 40, 2, Vk::Prior, true, 0, -1},
      {"Enter is not a grid key", 40, 2, Vk::Return, false, 0, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TCharGrid grid = GridOf(100);
    grid.SetTopRow(c.Top);
    grid.Select(c.Selected);
    ASSERT_EQ(grid.TopRow(), c.Top);
    TCharGrid::TMove move;
    ASSERT_EQ(grid.MoveForKey(c.Key, move), c.Moves);
    if (!c.Moves) continue;
    EXPECT_EQ(move.Index, c.Index);
    EXPECT_EQ(move.ScrollHint, c.Hint);
  }
}

TEST(CharGridTest, SelectingScrollsTheCellAndItsHintIntoView) {
  TCharGrid grid = GridOf(300);  // 19 rows
  EXPECT_EQ(grid.TotalRows(), 19);
  EXPECT_TRUE(grid.Select(100));  // row 6 comes in as the bottom row
  EXPECT_EQ(grid.TopRow(), 2);
  // A block's first code with its last code as hint: as much of the block as fits, its first
  // row at the top.
  grid.Select(16 * 10, 16 * 30);
  EXPECT_EQ(grid.TopRow(), 10);
  // The hint cannot push the selected cell out of view, and the top row never passes the
  // last page.
  grid.Select(299, 0);
  EXPECT_EQ(grid.TopRow(), 14);
  EXPECT_FALSE(grid.SetTopRow(40));
  EXPECT_EQ(grid.SelectedCode(), 32 + 299);
}

TEST(CharGridTest, APointPastTheLastCharacterTakesTheNearestOne) {
  TCharGrid grid = GridOf(100);  // the last row (6) holds columns 0-3
  grid.SetTopRow(2);
  struct TCase {
    int32_t Column, Row, Index;
  };
  const TCase cases[] = {{2, 6, 98}, {3, 6, 99}, {15, 6, 95}, {10, 6, 90}, {5, 3, 53}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Column) + "," + std::to_string(c.Row));
    EXPECT_EQ(grid.CellAt(c.Column, c.Row), c.Index);
  }
  // A font without characters: an empty grid that moves nowhere and has no cell.
  TCharGrid empty = GridOf(0);
  TCharGrid::TMove move;
  EXPECT_FALSE(empty.MoveForKey(Vk::End, move));
  EXPECT_EQ(empty.CellAt(0, 0), -1);
  EXPECT_EQ(empty.TotalRows(), empty.VisibleRows());
}

TEST(CharGridTest, FavouritesTellTheSameCodeInTwoFontsApart) {
  TCharGrid favourites(1);
  favourites.SetCells({65, 65, 0x263A}, {u"DejaVu Sans", u"Liberation Serif", u"DejaVu Sans"});
  EXPECT_EQ(favourites.IndexOf(65, u"Liberation Serif"), 1);
  EXPECT_EQ(favourites.IndexOf(65, u"DejaVu Sans"), 0);
  EXPECT_EQ(favourites.IndexOf(0x263A, u"Liberation Serif"), -1);
  favourites.Select(1);
  EXPECT_EQ(favourites.SelectedFont(), u"Liberation Serif");
}

}  // namespace
}  // namespace qlx
