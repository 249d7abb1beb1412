// How long drop-downs fill their columns, and the room they have beside their button.
#include "ui/shell/bars/PaletteDropDown.h"

#include "foundation/units/Scaling.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(PaletteDropDownColumns, RowsFollowTheRoomAndTheColumnsShareTheItems) {
  const int32_t row = 28, margin = ScaleDesignPixels(6);
  const struct {
    int32_t Count;
    int32_t Room;
    int32_t PerColumn;
  } cases[] = {
      {5, 1000, 5},                // one column: fewer than twelve
      {12, 1000, 12},              // twelve fill one column
      {13, 1000, 7},               // two columns, shared 7 and 6
      {22, 1000, 11},
      {25, 1000, 9},               // three columns of 9, 9 and 7
      {22, margin + 3 * row, 3},   // three rows fit: eight columns of at most 3
      {22, margin + 3 * row - 1, 2},
      {4, 10, 1},                  // not even one row fits: one item a column
      {0, 1000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << " items, room " << c.Room);
    EXPECT_EQ(MenuItemsPerColumn(c.Count, c.Room, row), c.PerColumn);
  }
}

TEST(PaletteDropDownColumns, TheRoomIsTheLargerSideOfTheButton) {
  const TRect screen{0, 0, 1024, 740};
  const struct {
    TRect Button;
    TRect WorkArea;
    int32_t Room;
  } cases[] = {
      {{10, 100, 40, 124}, screen, 740 - 124},  // below
      {{10, 600, 40, 624}, screen, 600},        // above
      {{10, 600, 40, 624}, {0, 50, 1024, 740}, 550},
  };
  for (const auto& c : cases) EXPECT_EQ(DropDownRoom(c.Button, c.WorkArea), c.Room);
  // Without a desktop nothing bounds the rows.
  EXPECT_EQ(MenuItemsPerColumn(30, DropDownRoom({0, 0, 30, 24}, {}), 28), 10);
}

}  // namespace
}  // namespace qlx
