// Where a board list's row hint appears: only for rows whose text does not fit beside the
// scroll bar, laid over the row, and moved back onto the screen only when asked.
#include "foundation/controls/ListRowHint.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(ListRowHint, NeededWhenTheTextAndItsMarginTakeTheRoomBesideTheBar) {
  struct TCase {
    int32_t Text, List, Bar;
    bool Needed;
  };
  const TCase cases[] = {
      {93, 100, 0, false}, {94, 100, 0, true},   // 6 pixels of margin
      {78, 100, 16, true}, {78, 100, 0, false},  // the bar takes its width
      {300, 100, 16, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ListRowNeedsHint(c.Text, c.List, c.Bar), c.Needed) << c.Text << " in " << c.List << " bar " << c.Bar;
}

TEST(ListRowHint, LiesOverTheRowAndStaysOnTheScreenOnlyWhenAsked) {
  const TRect row{500, 200, 700, 218};
  const TRect screen{0, 0, 1024, 768};
  struct TCase {
    int32_t TextWidth;
    bool KeepOnScreen;
    TRect Bounds;
  };
  const TCase cases[] = {
      {300, false, {498, 199, 498 + 308, 219}},
      {600, false, {498, 199, 498 + 608, 219}},         // past the edge: stays over the row
      {600, true, {1024 - 608, 199, 1024, 219}},        // moved left to the screen's edge
      {300, true, {498, 199, 498 + 308, 219}},          // fits: not moved
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ListRowHintBounds(row.Left, row, c.TextWidth, c.KeepOnScreen ? &screen : nullptr), c.Bounds)
        << c.TextWidth << (c.KeepOnScreen ? " kept on screen" : "");
}

// Over a row's text box (a document map's heading): one pixel up and left of the box, the
// text's width and 6 wide, the row's height and 2 high, moved back onto the screen.
TEST(ListRowHint, OverTheTextCoversTheRowsTextBoxAndStaysOnTheScreen) {
  const TRect screen{0, 0, 1024, 768};
  struct TCase {
    TPoint Box;
    int32_t TextWidth;
    TRect Bounds;
  };
  const TCase cases[] = {
      {{40, 100}, 300, {39, 99, 39 + 306, 99 + 20}},
      {{900, 100}, 300, {1024 - 306, 99, 1024, 99 + 20}},  // past the edge: moved left
      {{718, 100}, 300, {717, 99, 1023, 99 + 20}},         // just fits
  };
  for (const TCase& c : cases)
    EXPECT_EQ(RowHintBoundsOverText(c.Box, c.TextWidth, 18, screen), c.Bounds) << c.Box.X << " " << c.TextWidth;
}

}  // namespace
}  // namespace qlx
