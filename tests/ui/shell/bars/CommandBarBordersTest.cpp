#include "ui/shell/bars/CommandBarLayout.h"
#include "ui/shell/bars/ToolbarManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr int kBandAtTop = 0, kBandAtLeft = 1, kBandAtRight = 2;
constexpr uint32_t kWithDocumentBarToolbar = 1u << kDocumentBarToolbar;

// Each place gives its own lines: shared left and right lines side by side at the top, a
// closing line below a floating band, shared top and bottom lines down a side with the line
// on the inner edge; the Help toolbar ends a side column without a line below unless the
// document-bar toolbar follows it.
TEST(CommandBarBordersTest, LinesFollowTheBandsPlace) {
  using namespace BarBorder;
  const struct {
    int Toolbar, Position;
    bool AutoHide;
    uint32_t Shown;
    uint8_t Sides;
  } cases[] = {
      {0, kBandAtTop, false, 0, Left | Right},
      {0, kBandAtTop, true, 0, Left | Right | Bottom},
      {kHelpToolbar, kBandAtTop, false, 0, Left | Right},
      {kHelpToolbar, kBandAtTop, true, 0, Left | Right | Bottom},
      {0, kBandAtLeft, false, 0, Right | Top | Bottom},
      {0, kBandAtLeft, true, 0, Right | Top | Bottom},
      {0, kBandAtRight, false, 0, Left | Top | Bottom},
      {5, kBandAtRight, true, kWithDocumentBarToolbar, Left | Top | Bottom},
      {kHelpToolbar, kBandAtLeft, false, 0, Right | Top},
      {kHelpToolbar, kBandAtRight, true, 0xFFFFu, Left | Top},
      {kHelpToolbar, kBandAtLeft, false, kWithDocumentBarToolbar, Right | Top | Bottom},
      {kHelpToolbar, kBandAtRight, false, kWithDocumentBarToolbar, Left | Top | Bottom},
      {kDocumentBarToolbar, kBandAtLeft, false, 0, Right | Top | Bottom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "toolbar " << c.Toolbar << " at " << c.Position << " auto-hide " << c.AutoHide
                                    << " shown " << std::hex << c.Shown);
    EXPECT_EQ(ToolbarBorderSides(c.Toolbar, c.Position, c.AutoHide, c.Shown), c.Sides);
  }
}

// Only a change of the left, right or top line moves the items; the line below alone does not.
TEST(CommandBarBordersTest, OnlyLinesBesideOrAboveTheItemsMoveThem) {
  using namespace BarBorder;
  const struct {
    uint8_t Before, After;
    bool Moves;
  } cases[] = {
      {Left | Right, Left | Right | Bottom, false},        // top, into auto-hide
      {Left | Right | Bottom, Left | Right, false},        // and out again
      {Right | Top | Bottom, Right | Top, false},          // the Help toolbar at a side
      {Left | Right, Right | Top | Bottom, true},          // top to left
      {Right | Top | Bottom, Left | Top | Bottom, true},   // left to right
      {Left | Top | Bottom, Left | Right | Bottom, true},  // right to a floating top band
      {Left | Right, Left | Right, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Before) << " -> " << int(c.After));
    EXPECT_EQ(BorderChangeMovesItems(c.Before, c.After), c.Moves);
  }
}

}  // namespace
}  // namespace qlx
