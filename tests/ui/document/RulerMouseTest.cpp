#include "ui/document/RulerMouse.h"

#include "foundation/TabTables.h"
#include "ui/document/Ruler.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// A 4-inch page 10 pixels in, 1-inch margins, a first-line indent of half an inch and a stop
// at 1.5 inches, at 96 pixels per inch: text from x 106, first-line marker at 154, left
// markers at 106, right marker at 298, the stop at 250.
TEST(RulerMouseTest, MarkersAndStopsAreFoundWhereTheyArePainted) {
  TRulerState state;
  state.HasPage = true;
  state.PageLeft = 10;
  state.PageWidth = 5760;
  state.LeftMargin = state.RightMargin = 1440;
  state.FirstIndent = 720;
  state.TabStops = {EncodeTabStop(2160, 0, 0)};
  const TRulerLayout layout = LayoutHorizontalRuler(state, 600);
  struct Case {
    TPoint point;
    uint8_t code;
    int32_t offset, tab;
  };
  const Case cases[] = {
      {{154, 4}, RulerHit::FirstIndent, 0, -1},   {{157, 7}, RulerHit::FirstIndent, 3, -1},
      {{106, 14}, RulerHit::HangingIndent, 0, -1}, {{105, 19}, RulerHit::LeftIndentBox, -1, -1},
      {{298, 14}, RulerHit::RightIndent, 0, -1},   {{250, 15}, RulerHit::TabStop, 0, 0},
      {{200, 8}, RulerHit::TextBand, 0, -1},       {{50, 8}, RulerHit::Nothing, 0, -1},
      {{200, 22}, RulerHit::Nothing, 0, -1},      {{104, 10}, RulerHit::LeftMarginEdge, -2, -1},
      {{299, 10}, RulerHit::RightMarginEdge, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.X << "," << c.point.Y);
    const TRulerHit hit = HitTestHorizontalRuler(state, layout, c.point);
    EXPECT_EQ(int(hit.Code), int(c.code));
    if (c.code != RulerHit::TextBand && c.code != RulerHit::Nothing) {
      EXPECT_EQ(hit.Offset, c.offset);
    }
    EXPECT_EQ(hit.TabIndex, c.tab);
  }
  // The margin boundaries are only Print Layout's.
  EXPECT_EQ(int(HitTestHorizontalRuler(state, layout, {104, 10}, false).Code), int(RulerHit::Nothing));
}

}  // namespace
}  // namespace qlx
