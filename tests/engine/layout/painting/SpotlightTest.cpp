// The Spotlight: its options, the rectangle it keeps clear for a range, the greying and
// blurring of the pixels outside it, and the view painter applying it.
#include "engine/layout/painting/Spotlight.h"

#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/layout/view/ViewScrolling.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/ViewStates.h"
#include "tests/engine/layout/CaretTestDocument.h"
#include "tests/support/StandInPagePainter.h"

#include <gtest/gtest.h>

namespace qlx::test {
namespace {

using platform::TPixel;
using platform::TSurface;

// Bit 0 turns the blur on. Among bits 1 to 4 the highest one set gives the level: 0x0A sets bits 1
// and 3 and gives 3, 0x16 sets bits 1, 2 and 4 and gives 4. The two bits of 0x60 together turn on
// the whole paragraph and centring.
TEST(Spotlight, OptionsFromBits) {
  struct {
    uint32_t Bits;
    bool Blur;
    int32_t Level;
    bool Paragraph;
    bool Centre;
  } cases[] = {{0x00, false, 0, false, false}, {0x01, true, 0, false, false}, {0x06, false, 2, false, false},
               {0x16, false, 4, false, false}, {0x0A, false, 3, false, false}, {0x61, true, 0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bits);
    // The second argument is the least height; a negative one, here -3, has to come out as 0.
    const TSpotlightOptions o = TSpotlightOptions::FromBits(c.Bits, -3);
    EXPECT_EQ(c.Blur, o.Blur);
    EXPECT_EQ(c.Level, o.Level);
    EXPECT_EQ(c.Paragraph, o.WholeParagraph);
    EXPECT_EQ(c.Centre, o.Centre);
    EXPECT_EQ(0, o.MinHeight);
  }
}

// One row of 30 white pixels with one black pixel at x = 10, the spotlight on x = 25..26.
std::vector<int32_t> GreyRow(bool blur) {
  TSurface s(30, 1);
  s.Canvas().FillRect(s.Bounds(), 0xFFFFFF);
  s.Row(0)[10] = 0;
  TSpotlightOptions o;
  o.Level = 2;
  o.Blur = blur;
  // The rectangle includes its right and bottom edges: {25, 0, 26, 0} keeps columns 25 and 26 of
  // row 0 clear, and column 27 is the first to turn grey again.
  ApplySpotlight(s, s.Bounds(), {25, 0, 26, 0}, o, 0, 0);
  std::vector<int32_t> out;
  // One byte is enough, because the row starts as black and white and greying leaves the three
  // channels equal.
  for (int32_t x = 0; x < 30; ++x) out.push_back(static_cast<int32_t>(s.PixelAt(x, 0) & 0xFF));
  return out;
}

// The blur averages eleven columns, five on either side of the pixel, before greying. At x 10 that
// is 10 x 765 / 11, about 695, and 4 x 695 / 18 gives 154. At x 0 and 27 the window runs past an
// end of the row, yet the result stays 170, so columns that do not exist must not count as black.
TEST(Spotlight, OutsidePixelsTurnGreyAndBlurAlongTheRow) {
  const std::vector<int32_t> plain = GreyRow(false);
  const std::vector<int32_t> blurred = GreyRow(true);
  struct {
    int32_t X;
    int32_t Plain;
    int32_t Blurred;
  } cases[] = {
      {0, 170, 170},   // white at level 2: 4 x 765 / 18
      {10, 0, 154},    // the black pixel, and blurred: ten whites of eleven
      {15, 170, 154},  // five columns on, still in the window
      {16, 170, 170},  // out of it
      {25, 255, 255},  // inside the spotlight nothing changes
      {26, 255, 255},
      {27, 170, 170},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.X);
    EXPECT_EQ(c.Plain, plain[static_cast<std::size_t>(c.X)]);
    EXPECT_EQ(c.Blurred, blurred[static_cast<std::size_t>(c.X)]);
  }
}

TEST_F(CaretTestDocument, SpotlightRectangleSpansTheColumnOrTheCell) {
  Build();
  TCaretPoint first, cell, after;
  TDocPos a{First, 2}, b{Cell[1], 2}, c{After, 2};
  ASSERT_TRUE(PosToPoint(*View, a, first));
  ASSERT_TRUE(PosToPoint(*View, b, cell));
  ASSERT_TRUE(PosToPoint(*View, c, after));
  const TRect page = View->PageRect(0);
  struct {
    const char* Name;
    TDocRange Range;
    int32_t MinHeight;
    bool Found;
    TRect Expected;
  } cases[] = {
      {"a line: the column's width", {{First, 2}, {First, 4}}, 0, true,
       {page.Left - 1, first.Top - 1, page.Right, first.Bottom + 1}},
      {"a cell: the cell's width", {{Cell[1], 2}, {Cell[1], 4}}, 0, true, {153, cell.Top - 1, 250, cell.Bottom + 1}},
      {"text into a table: the whole area", {{First, 2}, {Cell[1], 2}}, 0, true,
       {0, first.Top - 1, View->Area.Width - 1, cell.Bottom + 1}},
      {"text to text past a table: the column", {{First, 2}, {After, 2}}, 0, true,
       {page.Left - 1, first.Top - 1, page.Right, after.Bottom + 1}},
      {"grown to the least height about its middle", {{First, 2}, {First, 4}}, 41, true,
       {page.Left - 1, first.Top - 1 + (first.Bottom - first.Top + 2 - 41) / 2, page.Right,
        first.Top - 1 + (first.Bottom - first.Top + 2 - 41) / 2 + 41}},
      {"ends in two stories: none", {{First, 2}, {Note, 1}}, 0, false, {}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.Name);
    TSpotlightOptions o;
    o.Level = 1;
    o.MinHeight = t.MinHeight;
    TRect r;
    ASSERT_EQ(t.Found, SpotlightRect(*View, t.Range, o, r));
    // The rectangle is compared only when one was found; its contents after a false result are
    // left open.
    if (t.Found) { EXPECT_EQ(t.Expected, r); }
  }
}

// The caret's coordinates are used directly as surface coordinates, which relies on the view
// standing unscrolled after Build. Column 200 has to be blank paper in all three probed rows,
// since a glyph there would give another value.
TEST_F(CaretTestDocument, ThePainterGreysAllButTheSpotlight) {
  Build();
  TStandInPagePainter pages(Fonts);
  TViewPainter painter(*View, pages);
  painter.SpotlightOn = true;
  painter.SpotlightRange = {{Short, 0}, {Short, 3}};
  painter.Spotlight.Level = 3;
  ASSERT_TRUE(painter.Paint(nullptr));
  TCaretPoint caret;
  TDocPos pos{Short, 0};
  ASSERT_TRUE(PosToPoint(*View, pos, caret));
  TSurface& s = painter.Surface();
  // Paper inside the spotlight's row stays white; paper elsewhere is grey 3 x 765 / 18.
  EXPECT_EQ(0xFFFFFFu, s.PixelAt(200, caret.Top + 1));
  // The multiplier falls as the level rises, 4 at level 2 and 3 here, and 3 x 765 / 18 = 127.5 is
  // cut to 127, or 0x7F.
  EXPECT_EQ(0x7F7F7Fu, s.PixelAt(200, caret.Top - 20));
  EXPECT_EQ(0x7F7F7Fu, s.PixelAt(200, caret.Bottom + 20));
}

// Two mode flags take part. ScrollToCaret raises the scroll request and returns false without
// moving the view; the centre request is what makes Paint scroll. Paint clears the centre request
// as it handles it, so later paints do not pull the view back.
TEST_F(CaretTestDocument, ACentringSpotlightAsksAndTheCentreRequestCentresItOnce) {
  Build();
  TStandInPagePainter pages(Fonts);
  TViewPainter painter(*View, pages);
  painter.SpotlightOn = true;
  painter.Spotlight.Level = 1;
  painter.Spotlight.Centre = true;
  painter.SpotlightRange = {{OnPage2, 0}, {OnPage2, 3}};
  TCaretPoint caret;
  TDocPos pos{OnPage2, 0};
  ASSERT_TRUE(PosToPoint(*View, pos, caret));
  const TPoint start = View->Scroll;
  // Bringing the caret into view only asks.
  TCaretScrollExtras extras;
  extras.SpotlightCentres = true;
  EXPECT_FALSE(ScrollToCaret(*View, caret, ShowMode::Plain, extras));
  EXPECT_TRUE(Doc->ModeFlag(ViewFlag::SpotlightScrollRequest));
  ASSERT_TRUE(painter.Paint(nullptr));
  EXPECT_EQ(start, View->Scroll) << "a scroll request alone moves nothing";
  // The centre request: the paint scrolls the spotlight's line to the middle of the area.
  Doc->SetModeFlag(ViewFlag::SpotlightCentreRequest, true);
  ASSERT_TRUE(painter.Paint(nullptr));
  EXPECT_FALSE(Doc->ModeFlag(ViewFlag::SpotlightCentreRequest));
  // The tolerance of 2 leaves room for the halvings, each of which can drop half a pixel.
  EXPECT_NEAR((caret.Top + caret.Bottom) / 2 - View->Scroll.Y, View->Area.Height / 2, 2);
  // Without the centre option the request is only taken.
  const TPoint centred = View->Scroll;
  painter.Spotlight.Centre = false;
  // The range moves to the first paragraph, far from the current scroll position, so a centring
  // that still took place would show as a changed scroll.
  painter.SpotlightRange = {{First, 0}, {First, 3}};
  Doc->SetModeFlag(ViewFlag::SpotlightCentreRequest, true);
  ASSERT_TRUE(painter.Paint(nullptr));
  EXPECT_FALSE(Doc->ModeFlag(ViewFlag::SpotlightCentreRequest));
  EXPECT_EQ(centred, View->Scroll);
}

TEST_F(CaretTestDocument, WithoutASelectionTheSpotlightTakesTheCaretsLineOrItsParagraph) {
  Build();
  const TPar& par = Doc->Paragraph(First);
  // Fatal because the next step dereferences Lines[1].
  ASSERT_GT(par.Lines.size(), 1u) << "the fixture's first paragraph wraps";
  const TLine& second = *par.Lines[1];
  const struct {
    const char* Name;
    bool WholeParagraph;
    bool LaidOut;
    TDocRange Expected;
  } cases[] = {
      {"line mode: the caret's line", false, true, {{First, second.Start}, {First, second.Start + second.Count}}},
      {"paragraph mode: the whole paragraph", true, true, {{First, 0}, {First, par.Length}}},
      {"a caret outside the laid-out lines: the paragraph", false, false, {{First, 0}, {First, par.Length}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // SpotlightWholeParagraphs returns a reference to a setting that outlives the test. The checks
    // in this loop are EXPECTs, so a failure still reaches the reset after it; an ASSERT would
    // return early and leave the setting changed for later tests.
    SpotlightWholeParagraphs() = c.WholeParagraph;
    Doc->Selection().Clear();
    Doc->Caret = TDocPos{First, second.Start + 1};
    // The offset stays inside the second line in every case. Only the line index changes, and
    // Lines.size() is one past the last valid index, which stands for a caret outside the laid-out
    // lines.
    Doc->Caret.Line = c.LaidOut ? 1 : static_cast<int32_t>(par.Lines.size());
    const TDocRange r = SpotlightRange(*Doc);
    EXPECT_TRUE(SamePos(r.Start, c.Expected.Start) && SamePos(r.End, c.Expected.End))
        << r.Start.Offset << ".." << r.End.Offset;
  }
  SpotlightWholeParagraphs() = false;
}

}  // namespace
}  // namespace qlx::test
