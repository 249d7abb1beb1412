/*
 * Checks the geometry of floating shapes: where a shape lands on the page, how that is turned back
 * into stored offsets, which area it denies to text, and how its resize handles behave. LetterPage
 * and Positioned build the two inputs of CalcPlacedRect, the frame and the shape's properties, and
 * most placement tests vary only a few fields of them. The wrap tests go from a polygon to band
 * rectangles and on to the free spans of a line. Expected values are written out in twips, so a
 * change to the shared frame changes many of them.
 */
#include "engine/model/shapes/FloatingShapes.h"

#include "engine/model/shapes/Shape.h"
#include "tests/engine/layout/shapes/CrescentPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qlx {
namespace {

using test::Crescent;

// A letter page whose left and right margins differ, so that mirroring shows.
TPlacementFrame LetterPage(int32_t pageIndex, bool mirror) {
  // The margins leave 12240 - 1800 - 1440 = 9000 twips for the body. The column is 360 narrower,
  // so results measured from the right margin and from the column's right edge differ. PageIndex
  // counts from 0, and with mirroring an odd index swaps 1800 and 1440.
  TPlacementFrame f;
  f.PageWidth = 12240;
  f.PageHeight = 15840;
  f.PageIndex = pageIndex;
  f.LeftMargin = 1800;
  f.RightMargin = 1440;
  f.MirrorMargins = mirror;
  f.TopMargin = 1440;
  f.BottomMargin = 1440;
  f.BodyTop = 1440;
  f.BodyBottomMargin = 1440;
  f.ColumnWidth = 8640;
  f.ParRightIndent = 360;
  f.BoxOffset = {1800, 1440};
  f.AnchorLineTop = 3000;
  return f;
}

// The position values select an alignment: 0 keeps the stored offset, 1 is left or top, 2 centre,
// 3 right or bottom. The rel values choose the frame it is measured from. The order is horizontal
// pair first, then vertical pair.
TShapeProps Positioned(int32_t posh, int32_t posrelh, int32_t posv, int32_t posrelv) {
  TShapeProps p;
  p.Placement = TPlacementKind::Square;
  p.SetProp(ShapeProp::PosH, posh);
  p.SetProp(ShapeProp::PosRelH, posrelh);
  p.SetProp(ShapeProp::PosV, posv);
  p.SetProp(ShapeProp::PosRelV, posrelv);
  return p;
}

const TRect kStored{100, 200, 2100, 1200};  // 2000 x 1000 twips

// With alignment 0 the stored offset is added to the frame's origin: 1800 + 100 = 1900 from the
// left margin, 1440 + 100 = 1540 once mirrored, and 1440 + 3000 + 200 = 4640 down from the line.
// With any other alignment the stored offset has no effect and only the size counts: right of the
// margin is 12240 - 1440 - 2000 = 8800. The right indent matters for right alignment in the
// column, 1800 + 8640 - 360 - 2000 = 8080, but not for centring.
TEST(FloatingShapes, PlacementFollowsAlignmentAndFrame) {
  const struct {
    const char* Name;
    int32_t PosH, RelH, PosV, RelV, Page;
    bool Mirror;
    TPoint Expected;
  } cases[] = {
      {"centred on the page whatever the margins", 2, 1, 2, 1, 1, true, {5120, 7420}},
      {"absolute from the margins", 0, 0, 0, 0, 0, false, {1900, 1640}},
      {"absolute from the mirrored margin of an odd page", 0, 0, 0, 0, 1, true, {1540, 1640}},
      {"right of the margin", 3, 0, 3, 0, 0, false, {8800, 13400}},
      {"right of the mirrored margin", 3, 0, 3, 0, 1, true, {8440, 13400}},
      {"left of the page puts the right edge on the margin", 1, 1, 1, 1, 0, false, {-200, 0}},
      {"right of the page puts the left edge on the margin", 3, 1, 0, 1, 0, false, {10800, 200}},
      {"inside margin area of an even page is the right one", 1, 6, 0, 1, 0, false, {10800, 200}},
      {"inside margin area of an odd page is the left one", 1, 6, 0, 1, 1, false, {0, 200}},
      {"inside margin area of an odd mirrored page", 1, 6, 0, 1, 1, true, {0, 200}},
      {"centred in the column, down from the line", 2, 2, 0, 2, 0, false, {5120, 4640}},
      {"right of the column less the indent", 3, 3, 0, 3, 0, false, {8080, 4640}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPlacement placed =
        CalcPlacedRect(kStored, LetterPage(c.Page, c.Mirror), Positioned(c.PosH, c.RelH, c.PosV, c.RelV));
    EXPECT_EQ(placed.Rect.Left, c.Expected.X);
    EXPECT_EQ(placed.Rect.Top, c.Expected.Y);
    EXPECT_EQ(placed.Rect.Width(), 2000);
    EXPECT_EQ(placed.Rect.Height(), 1000);
    // Outside Draft view no substitute alignment is chosen, which is reported as 0.
    EXPECT_EQ(placed.DraftAlignment, 0);
  }
}

// The vertical alignment is taken relative to the margin in these calls, yet a header shape at the
// top lands at 0, not 1440. Only the header gets this treatment; the same properties in a footer
// give the top margin.
TEST(FloatingShapes, HeaderAnchorsAlignToThePageOrTheTopMarginArea) {
  TPlacementFrame f = LetterPage(0, false);
  f.Area = TAnchorArea::Header;
  EXPECT_EQ(CalcPlacedRect(kStored, f, Positioned(0, 0, 1, 0)).Rect.Top, 0) << "top margin area";
  EXPECT_EQ(CalcPlacedRect(kStored, f, Positioned(0, 0, 2, 0)).Rect.Top, 7420) << "centred on the page";
  f.Area = TAnchorArea::Footer;
  EXPECT_EQ(CalcPlacedRect(kStored, f, Positioned(0, 0, 1, 0)).Rect.Top, 1440) << "a footer keeps the margin";
}

// Draft ignores the stored position except to pick an alignment, weighing the stored x against a
// column from 0 to 8640. The shape at 3300 to 5300 has its middle 20 from the column's middle, so
// top-and-bottom wrap centres it. Square wrap may only choose a side: 3300 from the left beats
// 8640 - 5300 = 3340 from the right. The right indent plays no part, so right alignment gives 1800
// + 6640.
TEST(FloatingShapes, DraftViewsShowTheNearestAlignment) {
  const struct {
    const char* Name;
    TRect Stored;
    TPlacementKind Kind;
    int32_t Alignment;
    int32_t Left;
  } cases[] = {
      {"near the left", {100, 500, 2100, 1500}, TPlacementKind::Square, 1, 1800},
      {"near the right", {6600, 500, 8600, 1500}, TPlacementKind::Square, 3, 1800 + 6640},
      {"centred, top and bottom", {3300, 500, 5300, 1500}, TPlacementKind::TopAndBottom, 2, 1800 + 3320},
      {"centred does not count for square wrap", {3300, 500, 5300, 1500}, TPlacementKind::Square, 1, 1800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlacementFrame f = LetterPage(0, false);
    f.View = TLayoutView::Draft;
    TShapeProps props = Positioned(0, 1, 0, 1);
    props.Placement = c.Kind;
    const TPlacement placed = CalcPlacedRect(c.Stored, f, props);
    EXPECT_EQ(placed.DraftAlignment, c.Alignment);
    EXPECT_EQ(placed.Rect.Left, c.Left);
    EXPECT_EQ(placed.Rect.Top, 1440 + 3000) << "moved to the top of its line";
  }
}

// A shape 2000 wide dropped in a Draft view takes the alignment whose edge (or middle) is
// nearest in the column 1800..10440; the x kept is measured from that edge. Stored with the
// column frame, layout then shows it at that alignment in Draft and in Print Layout (where
// the paragraph's right indent of 360 still counts).
TEST(FloatingShapes, ADraftDropTakesTheNearestAlignmentOfTheColumn) {
  const struct {
    const char* Name;
    int32_t Left;
    int32_t Alignment;
    int32_t X;
    int32_t DraftLeft;
    int32_t PrintLeft;
  } cases[] = {
      {"near the column's left", 2000, 1, 200, 1800, 1800},
      {"in the left margin", 500, 1, -1300, 1800, 1800},
      {"near the middle", 5000, 2, -1120, 1800 + 3320, 1800 + 3320},
      {"near the right", 8300, 3, -2140, 1800 + 6640, 1800 + 6640 - 360},
      {"past the right edge", 9000, 3, -1440, 1800 + 6640, 1800 + 6640 - 360},
      {"as near the left as the middle", 1800 + 1660, 1, 1660, 1800, 1800},
      {"as near the middle as the right", 1800 + 4980, 2, 660, 1800 + 3320, 1800 + 3320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect dropped{c.Left, 4000, c.Left + 2000, 5000};
    // The shape's left edge is compared with the column's left, its middle with 1800 + 4320 =
    // 6120, and its right edge with 10440. A tie goes to the lower alignment: at 3460 the left is
    // 1660 away and the middle, 4460 against 6120, is 1660 away too, so the result is 1.
    const int32_t alignment = NearestDraftAlignment(dropped, 1800, 8640);
    EXPECT_EQ(alignment, c.Alignment);
    // The kept x is the distance of the shape's left edge from the reference, even for centre and
    // right: 5000 - 6120 = -1120 and 8300 - 10440 = -2140.
    const int32_t x = DraftAlignedX(alignment, c.Left, 1800, 8640);
    EXPECT_EQ(x, c.X);
    // The alignment is stored as the horizontal position itself. A centre stored this way holds in
    // Draft even for square wrap, unlike a centre that Draft would have to derive from an absolute
    // position.
    TShapeProps props = Positioned(alignment, RefFrame::Column, 0, RefFrame::Column);
    TPlacementFrame f = LetterPage(0, false);
    f.View = TLayoutView::Draft;
    EXPECT_EQ(CalcPlacedRect({x, 0, x + 2000, 1000}, f, props).Rect.Left, c.DraftLeft);
    f.View = TLayoutView::PrintLayout;
    EXPECT_EQ(CalcPlacedRect({x, 0, x + 2000, 1000}, f, props).Rect.Left, c.PrintLeft);
  }
  // A frame layout could not measure (no width) still gives an alignment and an x.
  EXPECT_EQ(NearestDraftAlignment({0, 0, 100, 100}, 0, 0), 1);
  // With the width taken as 0, the right edge falls on the column's left at 0, so x stays 500.
  EXPECT_EQ(DraftAlignedX(3, 500, 0, -20), 500) << "a negative width counts as none";
}

TEST(FloatingShapes, TheInverseGivesBackTheStoredOffsets) {
  for (int32_t relh : {0, 1, 2, 3, 4, 5, 6, 7})
    for (int32_t relv : {0, 1, 2, 3, 4, 5, 6, 7})
      for (int32_t page : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "h " << relh << " v " << relv << " page " << page);
        const TPlacementFrame f = LetterPage(page, true);
        // The properties are built afresh for each combination because CalcRelativeRect may
        // rewrite the frames in them. A character frame, 3, comes back changed, and the last check
        // places the shape with the rewritten properties to prove that they describe the same
        // spot.
        TShapeProps props = Positioned(0, relh, 0, relv);
        const TRect placed = CalcPlacedRect(kStored, f, props).Rect;
        const TRelativePlacement back = CalcRelativeRect(placed, f, props);
        EXPECT_EQ(back.Stored, kStored);
        EXPECT_NE(props.GetProp(ShapeProp::PosRelH), 3) << "a character frame is stored as the column";
        EXPECT_NE(props.GetProp(ShapeProp::PosRelV), 3);
        EXPECT_EQ(CalcPlacedRect(back.Stored, f, props).Rect, placed);
      }
}

// The default distances are 180 on the left and right and nothing above or below: 3000 - 180 =
// 2820 and 5000 + 180 = 5180. To keep text on one side only, the excluded area is stretched to the
// box edge on the other side. For the larger side, 2820 twips are free on the left and 9000 - 5180
// = 3820 on the right, so the left is closed off.
TEST(FloatingShapes, WrapDistancesAndSides) {
  const TRect shape{3000, 2000, 5000, 3000};
  const struct {
    const char* Name;
    TPlacementKind Kind;
    TWrapSide Side;
    std::optional<TRect> Expected;
  } cases[] = {
      {"square grows by the default distances", TPlacementKind::Square, TWrapSide::Both, TRect{2820, 2000, 5180, 3000}},
      {"top and bottom spans the box", TPlacementKind::TopAndBottom, TWrapSide::Both, TRect{0, 2000, 9000, 3000}},
      {"text on the left only", TPlacementKind::Square, TWrapSide::LeftOnly, TRect{2820, 2000, 9000, 3000}},
      {"text on the right only", TPlacementKind::Square, TWrapSide::RightOnly, TRect{0, 2000, 5180, 3000}},
      {"the larger side is the right", TPlacementKind::Tight, TWrapSide::Larger, TRect{0, 2000, 5180, 3000}},
      {"no wrap excludes nothing", TPlacementKind::None, TWrapSide::Both, std::nullopt},
      {"inline excludes nothing", TPlacementKind::Inline, TWrapSide::Both, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TShapeProps props;
    props.WrapSide = c.Side;
    // The kind is passed separately from the properties, whose Placement is not set here.
    EXPECT_EQ(ApplyWrapDistances(shape, 9000, props, c.Kind), c.Expected);
  }
}

TEST(FloatingShapes, TightWrapKeepsTextOutOfTheCrescentsHollow) {
  // The shape is 4320 twips square for a polygon range of 21600, so five polygon units make one
  // twip. The line at y 1400 therefore meets the polygon at (1400 - 1000) x 5 = 2000, while the
  // hollow's floor at 14000 lies at 1000 + 2800 = 3800.
  const TRect placed{1000, 1000, 1000 + 4320, 1000 + 4320};
  const struct {
    TPlacementKind Kind;
    bool TextInHollow;
  } cases[] = {{TPlacementKind::Tight, false}, {TPlacementKind::Through, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Kind));
    TShapeProps props;
    props.Placement = c.Kind;
    props.WrapPolygon = WrapPolygonToBytes(Crescent());
    // The side distances are cleared because the defaults would widen the horns and shift the
    // edges that the spans are checked against.
    props.SetProp(ShapeProp::WrapDistLeft, 0);
    props.SetProp(ShapeProp::WrapDistRight, 0);
    TFloatingExclusions exclusions;
    exclusions.AddShape(props, c.Kind, placed, 12000);
    // A line across the horns: the hollow lies between x 1774 and 4545 there.
    const auto spans = exclusions.FreeSpans(1400, 1640, 0, 12000);
    bool inHollow = false;
    for (const TBandSpan& s : spans) {
      SCOPED_TRACE(testing::Message() << s.Left << ".." << s.Right);
      EXPECT_TRUE(s.Right <= placed.Left + 100 || s.Left >= placed.Right - 100 ||
                  (s.Left > placed.Left + 400 && s.Right < placed.Right - 400))
          << "text never overlaps the crescent's horns";
      // A span strictly between the shape's outer edges can only lie in the hollow. Tight must
      // produce none, Through must produce one.
      if (s.Left > placed.Left && s.Right < placed.Right) inHollow = true;
    }
    EXPECT_EQ(inHollow, c.TextInHollow);
    // Below the hollow the crescent is solid from side to side whatever the wrap.
    EXPECT_EQ(exclusions.FreeSpans(5000, 5100, 0, 12000).size(), 2u);
  }
}

TEST(FloatingShapes, ThePolygonsBandsCoverItOnce) {
  // A square polygon of 10 units gives one rectangle; a triangle gives narrowing bands.
  EXPECT_EQ(PolygonToBandRects({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), (std::vector<TRect>{{0, 0, 10, 10}}));
  // Row y holds the unit columns whose middles lie left of x = y + 0.5: none in row 0.
  const auto triangle = PolygonToBandRects({{0, 0}, {8, 8}, {0, 8}});
  // Row 0 contributes nothing, so eight rows give seven rectangles, and index 0 belongs to row 1,
  // which is one unit wide. The size is asserted so that the loop compares exactly these rows.
  ASSERT_EQ(triangle.size(), 7u);
  for (std::size_t i = 0; i < triangle.size(); ++i) {
    const auto row = static_cast<int32_t>(i) + 1;
    EXPECT_EQ(triangle[i], (TRect{0, row, row, row + 1}));
  }
  // Two points enclose no area, so there are no bands, not one empty band.
  EXPECT_TRUE(PolygonToBandRects({{0, 0}, {5, 5}}).empty());
  // Placed at its own size, the default square gives the whole rectangle in 8-twip units.
  EXPECT_EQ(GetWrapRects(TShapeProps{}, {0, 0, 800, 400}, TPlacementKind::Tight),
            (std::vector<TRect>{{0, 0, 100, 50}}));
}

TEST(FloatingShapes, HostilePolygonsAndRectanglesStayBounded) {
  // A saw-tooth of the most vertices allowed: over a shape a few inches tall it gives a
  // band per tooth; over the largest shape it wraps as its bounding box.
  std::vector<TPoint> saw;
  // The x alternates between 0 and 21600 while y creeps down, giving long thin teeth. Two of the
  // allowed vertices are held back for the corners at x -21600, which close the outline on the
  // left, outside the usual range.
  for (int32_t i = 0; i < kMaxWrapPolygonVertices - 2; ++i) saw.push_back({i % 2 ? 21600 : 0, i * 21600 / 4094});
  saw.push_back({-21600, 21600});
  saw.push_back({-21600, 0});
  TShapeProps props;
  props.WrapPolygon = WrapPolygonToBytes(saw);
  // The width is 4294967294, beyond a 32-bit signed integer, where it would wrap to -2. Sizes of
  // such rectangles have to be worked out in a wider type or limited first.
  const TRect huge{INT32_MIN + 1, INT32_MIN + 1, INT32_MAX, INT32_MAX};
  for (const TRect& shape : {TRect{0, 0, 2880, 40000}, huge}) {
    const auto rects = GetWrapRects(props, shape, TPlacementKind::Tight);
    ASSERT_FALSE(rects.empty());
    // The bound limits the cost of a single shape, since the rectangles feed the free-span search
    // for lines of text.
    EXPECT_LE(rects.size(), 1u << 15);
    for (const TRect& r : rects) EXPECT_FALSE(r.IsEmpty());
  }
  EXPECT_EQ(GetWrapRects(props, huge, TPlacementKind::Tight).size(), 1u);

  // Extreme vertices and rectangles neither overflow nor hang.
  props.WrapPolygon = WrapPolygonToBytes({{INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}});
  TFloatingExclusions exclusions;
  exclusions.AddShape(props, TPlacementKind::Through, huge, 12000);
  EXPECT_FALSE(exclusions.All().empty());
  EXPECT_TRUE(exclusions.NextClearTop(0, 240).has_value());
  const TPlacement placed = CalcPlacedRect(huge, LetterPage(0, false), Positioned(2, 2, 2, 2));
  // A wrapped width would be negative, so a positive one shows that centring coped with the
  // extreme rectangle.
  EXPECT_GT(placed.Rect.Width(), 0);
}

// Handles are numbered row by row from the top left: 1 to 3 along the top, 4 and 5 at the sides, 6
// to 8 along the bottom. Middle handles need room for three handles, 3 x 8 = 24 pixels, in their
// direction: 100 by 10 keeps 2 and 7 but loses 4 and 5, and 20 by 20 keeps only the corners.
TEST(FloatingShapes, ResizeHandlesDependOnTheSize) {
  const struct {
    const char* Name;
    TRect View;
    bool Editing;
    std::vector<int32_t> Numbers;
  } cases[] = {
      {"large", {100, 100, 200, 160}, false, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"smaller than three handles", {100, 100, 120, 120}, false, {1, 3, 6, 8}},
      {"wide but flat", {100, 100, 200, 110}, false, {1, 2, 3, 6, 7, 8}},
      {"while the wrap outline is edited", {100, 100, 200, 160}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<int32_t> numbers;
    for (const TResizeHandle& h : GetResizeHandles(c.View, 8, c.Editing)) numbers.push_back(h.Number);
    EXPECT_EQ(numbers, c.Numbers);
  }
  const auto handles = GetResizeHandles({100, 100, 200, 160}, 8);
  // A corner square reaches 3 pixels outside the shape and 5 inside, on the near side as on the
  // far one: 97 to 105 around 100, and 195 to 203 around 200. A middle handle is centred exactly,
  // 146 to 154 around 150.
  EXPECT_EQ(handles[0].Square, (TRect{97, 97, 105, 105}));
  EXPECT_EQ(handles[1].Square, (TRect{146, 97, 154, 105}));
  EXPECT_EQ(handles[7].Square, (TRect{195, 155, 203, 163}));
  // A tiny shape keeps its handles apart, outside its edges.
  const auto tiny = GetResizeHandles({100, 100, 104, 104}, 8);
  // The handles are set out from the middle, x 102: the left one covers 86 to 94 and the right one
  // starts at 110, leaving 16 pixels between them. Index 1 is handle 3 here, because only the
  // corners remain.
  EXPECT_EQ(tiny[0].Square.Left, 102 - 16);
  EXPECT_EQ(tiny[1].Square.Left, 102 + 8);
}

// The drag is the new size in view pixels, not a change in size. With 2000 twips shown over 200
// pixels each pixel is 10 twips, so 300 by 120 becomes 3000 by 1200; with the aspect locked the
// height follows the width, 3000 / 2 = 1500. The edges opposite the handle stay put, so handle 1
// moves the left to 2000 - 3000 = -1000. One pixel would be 10 twips and is raised to 72, which
// puts the left edge of handle 6 at 2000 - 72 = 1928.
TEST(FloatingShapes, ResizingKeepsTheOppositeEdgeAndTheLockedAspect) {
  const TRect placed{0, 0, 2000, 1000};
  const TRect view{0, 0, 200, 100};
  const struct {
    const char* Name;
    int32_t Handle;
    TSize Drag;
    bool Lock;
    TRect Expected;
  } cases[] = {
      {"free corner", 8, {300, 120}, false, {0, 0, 3000, 1200}},
      {"locked corner keeps proportions", 8, {300, 120}, true, {0, 0, 3000, 1500}},
      {"locked top-left corner keeps the bottom right", 1, {300, 120}, true, {-1000, -500, 2000, 1000}},
      {"edge handles never keep proportions", 5, {300, 120}, true, {0, 0, 3000, 1000}},
      {"top edge changes the height only", 2, {300, 50}, true, {0, 500, 2000, 1000}},
      {"at least 72 twips", 6, {1, 1}, false, {1928, 0, 2000, 72}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CalcResizedRect(placed, view, c.Handle, c.Drag, c.Lock), c.Expected);
  }
}

}  // namespace
}  // namespace qlx
