// The mouse on floating shapes and the mouse tools, on the display with the toolkit's own
// mouse events: a shape moved and resized by its handles (one Undo each), a wrap outline
// vertex dragged, the magnifier zooming at the pointer and the hand dragging the page. Each
// result is read from the model and checked again on the screen.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/window/SplitWindow.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qlx {
namespace {

bool IsPaper(uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }

// The bounding box of the pixels inside `r` that differ from the paper.
TRect InkBox(const platform::TSurface& shot, const TRect& r) {
  TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = std::max(0, r.Top); y < std::min(r.Bottom, shot.Height()); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min(r.Right, shot.Width()); ++x)
      if (!IsPaper(shot.PixelAt(x, y))) box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                                               std::max(box.Bottom, y + 1)};
  return box;
}

// The longest run of non-paper pixels down a column between two rows: its top and length.
std::pair<int32_t, int32_t> InkRunDown(const platform::TSurface& shot, int32_t x, int32_t from, int32_t to) {
  std::pair<int32_t, int32_t> best{-1, 0};
  int32_t runStart = -1;
  for (int32_t y = std::max(0, from); y <= std::min(to, shot.Height()); ++y) {
    const bool ink = y < std::min(to, shot.Height()) && !IsPaper(shot.PixelAt(x, y));
    if (ink && runStart < 0) runStart = y;
    if (!ink && runStart >= 0) {
      if (y - runStart > best.second) best = {runStart, y - runStart};
      runStart = -1;
    }
  }
  return best;
}

// The picture of the shape fixture is a colour gradient; text and paper are grey. The first
// and last strongly coloured pixels of a row between two columns (-1, -1 for none).
std::pair<int32_t, int32_t> ColouredSpan(const platform::TSurface& shot, int32_t y, int32_t from, int32_t to) {
  std::pair<int32_t, int32_t> span{-1, -1};
  for (int32_t x = std::max(0, from); x < std::min(to, shot.Width()); ++x) {
    const uint32_t p = shot.PixelAt(x, y);
    const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    if (std::max({r, g, b}) - std::min({r, g, b}) < 96) continue;
    if (span.first < 0) span.first = x;
    span.second = x + 1;
  }
  return span;
}

class ShapeMouseOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    const String file = test::PrivateFixtureCopy(FixtureName());
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    test::CloseControlBoardAtStart();  // the documents need the room
    // Shape moves snap to the ruler unit's grid: inches whatever the locale says.
    UnitBefore = CurrentMeasurementUnit();
    SetCurrentMeasurementUnit(TMeasurementUnit::Inches);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    if (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->FormOf(*doc)->SetClientSize({480, 360});
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(Form()));
    test::FocusInMainWindow(Form());
  }
  virtual const char* FixtureName() const { return "data/rtf/mouse_shapes.rtf"; }
  void TearDown() override {
    MouseToolState().Tool = TMouseTool::None;
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
    SetCurrentMeasurementUnit(UnitBefore);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  TObjHandle TheShape() {
    for (TObjHandle h = 1; h < 64; ++h)
      if (const TShape* s = Doc().ShapeOf(h); s && s->Props.IsFloating()) return h;
    return 0;
  }
  // The shape's rectangle in window pixels, as the mouse finds it at its middle.
  TRect ShapeRect() {
    const TShape* shape = Doc().ShapeOf(TheShape());
    EXPECT_NE(shape, nullptr);
    const TRect twips = shape ? shape->PlacedRect : TRect{};
    const TRect page = Form().View().PageRect(0);
    const TPoint doc{page.Left + Doc().TwipsToPixelsX((twips.Left + twips.Right) / 2),
                     page.Top + Doc().TwipsToPixelsY((twips.Top + twips.Bottom) / 2)};
    return Form().Mouse().ShapeSpotAt(Form().DocToWindowPoint(doc)).Rect;
  }
  std::string Dump() { return test::DumpShape(Doc(), *Doc().ShapeOf(TheShape())); }
  void Save(const platform::TSurface& shot, const std::string& name) {
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
  }
  void Undo() { test::SendKey(Form(), test::TDisplayKey::Z, test::DisplayModifier::Ctrl, 52); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TMeasurementUnit UnitBefore = TMeasurementUnit::Inches;
};

// A press on the shape selects it and a drag moves it 48 pixels right and 24 down: the
// placed rectangle moves by 720 and 360 twips and the screen shows the picture there; one
// Undo puts it back. The corner handle then makes it 48 pixels wider and taller, and one
// Undo gives back its size.
TEST_F(ShapeMouseOnDisplayTest, AShapeMovesAndResizesWithOneUndoEach) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TObjHandle handle = TheShape();
  ASSERT_NE(handle, 0);
  const TShape& shape = *doc.ShapeOf(handle);
  const TRect placed = shape.PlacedRect;
  ASSERT_EQ(placed.Width(), 1440) << Dump();
  const TRect start = ShapeRect();
  ASSERT_EQ(start.Width(), 96);
  const TPoint middle{(start.Left + start.Right) / 2, (start.Top + start.Bottom) / 2};

  test::PressAt(form, middle);
  ASSERT_EQ(doc.SelectedShapes, std::vector<TObjHandle>{handle});
  EXPECT_TRUE(form.Flags() & DocFormFlag::ShapeMoving);
  test::DragMouseTo(form, {middle.X - 20, middle.Y + 10});
  test::DragMouseTo(form, {middle.X - 48, middle.Y + 24});
  EXPECT_EQ(form.Mouse().ShapeFeedback().Left, start.Left - 48);
  test::ReleaseAt(form, {middle.X - 48, middle.Y + 24});
  EXPECT_FALSE(form.Flags() & DocFormFlag::ShapeMoving);
  EXPECT_EQ(shape.PlacedRect.Left, placed.Left - 720) << Dump();
  EXPECT_EQ(shape.PlacedRect.Top, placed.Top + 360) << Dump();
  EXPECT_EQ(shape.PlacedRect.Width(), 1440);

  platform::TSurface moved;
  test::ClickAt(form, {start.Left - 100, start.Top - 40});  // away, in the text: no handles
  ASSERT_TRUE(test::CaptureFromScreen(form, moved));
  Save(moved, "shape_moved");
  // A column through the moved picture, between its handles: ink from its new top edge
  // for its 96 pixels, and paper where its old right part was.
  const auto column = InkRunDown(moved, start.Left - 48 + 20, start.Top - 20, start.Bottom + 60);
  EXPECT_EQ(column.first, start.Top + 24) << "the picture is drawn where it was dropped";
  EXPECT_EQ(column.second, 96);
  EXPECT_TRUE(IsPaper(moved.PixelAt(start.Right - 20, start.Top + 10))) << "and no longer where it was";

  Undo();
  EXPECT_EQ(shape.PlacedRect, placed) << Dump();

  // The bottom-right handle of the shape, selected again by a click; square wrap, since
  // a tightly wrapped shape shows its wrap outline instead of handles.
  ASSERT_TRUE(SetShapeWrap(doc, {handle}, TPlacementKind::Square, TWrapSide::Both));
  const TRect now = ShapeRect();
  test::ClickAt(form, {(now.Left + now.Right) / 2, (now.Top + now.Bottom) / 2});
  EXPECT_EQ(shape.PlacedRect, placed) << "a click without a move leaves the shape in place";
  const TPoint corner{now.Right - 1, now.Bottom - 1};
  ASSERT_EQ(form.Mouse().ShapeSpotAt(corner).Handle, 8);
  test::PressAt(form, corner);
  EXPECT_TRUE(form.Flags() & DocFormFlag::ShapeResizing);
  test::DragMouseTo(form, {corner.X + 20, corner.Y + 20});
  test::DragMouseTo(form, {corner.X + 48, corner.Y + 48});
  test::ReleaseAt(form, {corner.X + 48, corner.Y + 48});
  EXPECT_EQ(shape.PlacedRect.Left, placed.Left) << "the opposite corner stays";
  EXPECT_EQ(shape.PlacedRect.Top, placed.Top);
  EXPECT_EQ(shape.PlacedRect.Width(), 2160) << Dump();
  EXPECT_EQ(shape.PlacedRect.Height(), 2160) << Dump();
  platform::TSurface resized;
  test::ClickAt(form, {start.Left - 100, start.Top - 40});  // away, in the text: no handles
  ASSERT_TRUE(test::CaptureFromScreen(form, resized));
  Save(resized, "shape_resized");
  const auto tall = InkRunDown(resized, start.Left + 20, start.Top - 20, start.Bottom + 80);
  EXPECT_EQ(tall.first, start.Top);
  EXPECT_EQ(tall.second, 144) << "drawn 144 pixels tall";
  const TRect wide = InkBox(resized, {start.Left, start.Top + 20, start.Right + 80, start.Top + 21});
  EXPECT_EQ(wide.Right, start.Right + 48) << "and 144 wide";

  Undo();
  EXPECT_EQ(shape.PlacedRect, placed) << Dump();
}

// A selected shape shows its anchor in the margin beside the line that holds its anchor;
// that mark dragged down to the second paragraph's line moves the anchor there in one
// operation (one Undo takes it back), while the shape, placed relative to the page, stays.
TEST_F(ShapeMouseOnDisplayTest, AShapeIsReanchoredByDraggingItsAnchorMark) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TObjHandle handle = TheShape();
  ASSERT_NE(handle, 0);
  ASSERT_NE(doc.ShapeOf(handle)->AnchorPar, nullptr);
  ASSERT_EQ(doc.ShapeOf(handle)->AnchorPar->GetIndex(), 0);
  const TRect placed = doc.ShapeOf(handle)->PlacedRect;
  const TRect start = ShapeRect();
  test::ClickAt(form, {(start.Left + start.Right) / 2, (start.Top + start.Bottom) / 2});
  ASSERT_EQ(doc.SelectedShapes, std::vector<TObjHandle>{handle});
  const TRect mark = form.Mouse().AnchorMarkRect();
  ASSERT_FALSE(mark.IsEmpty());
  // The anchor's line: where the caret stands at the anchor.
  auto lineTop = [&](int32_t par, int32_t offset) {
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(form.View(), pos, p));
    return form.DocToWindowPoint({p.X, p.Top}).Y;
  };
  TShapeAnchor anchorBefore;
  ASSERT_TRUE(FindShapeAnchor(doc, handle, anchorBefore));
  ASSERT_EQ(anchorBefore.Pos.Par, 0);
  EXPECT_EQ(mark.Top, lineTop(0, anchorBefore.Pos.Offset));
  const auto anchorInk = [](const platform::TSurface& shot, const TRect& r) {
    int count = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) count += (shot.PixelAt(x, y) & 0xFFFFFF) == 0x003080u;
    return count;
  };
  platform::TSurface shown;
  ASSERT_TRUE(test::CaptureFromScreen(form, shown));
  Save(shown, "shape_anchor_mark");
  EXPECT_GE(anchorInk(shown, mark), 10) << "the mark is drawn";

  const int32_t target = lineTop(1, 0);
  const TPoint grip{(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2};
  test::PressAt(form, grip);
  EXPECT_TRUE(form.Flags() & DocFormFlag::AnchorMoving);
  test::DragMouseTo(form, {grip.X, grip.Y + 8});
  test::DragMouseTo(form, {grip.X, target + 4});
  const TRect moving = form.Mouse().AnchorMarkRect();
  EXPECT_EQ(moving.Top, target) << "the mark follows to the second paragraph's line";
  test::ReleaseAt(form, {grip.X, target + 4});
  EXPECT_FALSE(form.Flags() & DocFormFlag::AnchorMoving);
  // The shape may be the same object on a new anchor or its moved copy: the document's one
  // floating shape is asked.
  const TObjHandle after = TheShape();
  ASSERT_NE(after, 0);
  TShapeAnchor anchorNow;
  ASSERT_TRUE(FindShapeAnchor(doc, after, anchorNow));
  EXPECT_EQ(anchorNow.Pos.Par, 1) << Dump();
  EXPECT_EQ(doc.ShapeOf(after)->PlacedRect, placed) << "the shape stays on the page";
  platform::TSurface moved;
  if (doc.SelectedShapes.empty()) test::ClickAt(form, {(start.Left + start.Right) / 2, (start.Top + start.Bottom) / 2});
  ASSERT_TRUE(test::CaptureFromScreen(form, moved));
  Save(moved, "shape_reanchored");
  const TRect now = form.Mouse().AnchorMarkRect();
  EXPECT_EQ(now.Top, lineTop(1, anchorNow.Pos.Offset));
  EXPECT_GE(anchorInk(moved, now), 10);
  EXPECT_EQ(anchorInk(moved, mark), 0) << "no mark is left at the old line";
  // The picture is drawn where it was (its selection frame may add a pixel).
  EXPECT_NEAR(InkRunDown(moved, start.Left + 20, start.Top - 20, start.Bottom + 20).second, 96, 1);

  Undo();
  const TObjHandle undone = TheShape();
  ASSERT_NE(undone, 0);
  TShapeAnchor anchorUndone;
  ASSERT_TRUE(FindShapeAnchor(doc, undone, anchorUndone));
  EXPECT_EQ(anchorUndone.Pos.Par, 0);
}

// A shape dragged 50 pixels left (750 twips at 100 %) lands on the 1/16-inch grid, 720
// twips left, and is drawn there; with Alt held it lands at the pointer, 750 twips left.
TEST_F(ShapeMouseOnDisplayTest, AMovedShapeSnapsToTheGridUnlessAltIsHeld) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TObjHandle handle = TheShape();
  ASSERT_NE(handle, 0);
  const TRect placed = doc.ShapeOf(handle)->PlacedRect;
  ASSERT_EQ(placed.Left % 90, 0) << "the shape starts on the grid";
  struct Case {
    unsigned modifiers;
    int32_t twips, pixels;
  };
  for (const Case c : {Case{0, 720, 48}, Case{test::DisplayModifier::Alt, 750, 50}}) {
    SCOPED_TRACE(c.modifiers);
    const TRect start = ShapeRect();
    const TPoint middle{(start.Left + start.Right) / 2, (start.Top + start.Bottom) / 2};
    test::PressAt(form, middle, test::TDisplayButton::Left, c.modifiers);
    test::DragMouseTo(form, {middle.X - 20, middle.Y}, test::TDisplayButton::Left, c.modifiers);
    test::DragMouseTo(form, {middle.X - 50, middle.Y}, test::TDisplayButton::Left, c.modifiers);
    EXPECT_EQ(form.Mouse().ShapeFeedback().Left, start.Left - c.pixels) << "the outline stands where it will land";
    test::ReleaseAt(form, {middle.X - 50, middle.Y}, test::TDisplayButton::Left, c.modifiers);
    EXPECT_EQ(doc.ShapeOf(handle)->PlacedRect.Left, placed.Left - c.twips) << Dump();
    EXPECT_EQ(doc.ShapeOf(handle)->PlacedRect.Top, placed.Top);
    platform::TSurface shot;
    test::ClickAt(form, {start.Left - 100, start.Top - 40});  // away, in the text: no handles
    ASSERT_TRUE(test::CaptureFromScreen(form, shot));
    Save(shot, c.modifiers ? "shape_moved_alt" : "shape_moved_snapped");
    const auto column = InkRunDown(shot, start.Left - c.pixels + 20, start.Top - 20, start.Bottom + 20);
    EXPECT_EQ(column.second, 96) << "the picture is drawn at its new place";
    // Its left edge: paper just left of it, ink from it on.
    const TRect row = InkBox(shot, {start.Left - c.pixels - 2, start.Top + 30, start.Left - c.pixels + 10, start.Top + 31});
    EXPECT_EQ(row.Left, start.Left - c.pixels);
    Undo();
    EXPECT_EQ(doc.ShapeOf(handle)->PlacedRect, placed);
  }
}

// In Draft view (menu command) a shape dragged with the mouse goes to the left, the middle
// or the right of its column, whichever is nearest to where it is let go. The 1440-twip
// picture is shown at the right of the 5040-twip column (96 and 336 pixels at 100 %), as
// its stored offsets are nearest the right: its left edge 3600 twips from the column's.
// Alt keeps the drop exactly at the pointer, so the x stored (from the edge or the middle
// it is aligned to) follows from the pixels dragged. The model, the layout and the screen
// are checked, then one Undo restores the old values; the middle case is also shown in
// Print Layout, where the stored column frame puts the shape in the column's middle too.
TEST_F(ShapeMouseOnDisplayTest, InDraftViewADraggedShapeTakesTheNearestAlignment) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TObjHandle handle = TheShape();
  ASSERT_NE(handle, 0);
  ExecuteCommand(8100);
  test::SettleEvents();
  ASSERT_EQ(doc.ViewMode, 1);
  const TShape& shape = *doc.ShapeOf(handle);
  const TShapeProps before = shape.Props;
  const TRect placedBefore = shape.PlacedRect;
  // The column as layout measured it for the anchor, checked against where the first line
  // starts on the screen (nothing stands left of it yet).
  TPage* page = DocLayout(doc).Pages.front();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Shapes.size(), 1u);
  const TShapeAnchorFrame column = page->Shapes.front().Frame;
  ASSERT_EQ(column.ColumnWidth, 5040);
  TCaretPoint lineStart;
  TDocPos first{0, 0, 0, 0};
  ASSERT_TRUE(PosToPoint(form.View(), first, lineStart));
  const TRect pageRect = form.View().PageRect(0);
  const int32_t columnLeftPixels = form.DocToWindowPoint({lineStart.X, lineStart.Top}).X;
  const auto toWindowX = [&](int32_t twips) {
    return form.DocToWindowPoint({pageRect.Left + int32_t(int64_t(twips) * pageRect.Width() / page->Width()), 0}).X;
  };
  EXPECT_NEAR(toWindowX(column.ColumnLeft), columnLeftPixels, 1) << "the first line starts at the column's edge";
  ASSERT_EQ(placedBefore.Left, column.ColumnLeft + 3600) << "shown at the right, the nearest to its offsets";
  const TRect start = ShapeRect();
  ASSERT_EQ(start.Width(), 96);
  const double twipsPerPixel = double(page->Width()) / pageRect.Width();

  struct Case {
    const char* Name;
    int32_t DragPixels;  // to the left
    int32_t Alignment;
    int32_t EdgeFromColumnLeft;  // the edge or middle the x is kept from
    int32_t ShownLeft;           // twips from the column's left edge
  };
  const Case cases[] = {
      {"near the left", 230, 1, 0, 0},
      {"near the middle", 110, 2, 2520, 1800},
      {"near the right", 20, 3, 5040, 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRect from = ShapeRect();
    ASSERT_EQ(from, start);
    const TPoint middle{(from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2};
    const unsigned alt = test::DisplayModifier::Alt;
    test::PressAt(form, middle, test::TDisplayButton::Left, alt);
    ASSERT_TRUE(form.Flags() & DocFormFlag::ShapeMoving);
    test::DragMouseTo(form, {middle.X - 10, middle.Y}, test::TDisplayButton::Left, alt);
    test::DragMouseTo(form, {middle.X - c.DragPixels, middle.Y}, test::TDisplayButton::Left, alt);
    EXPECT_EQ(form.Mouse().ShapeFeedback().Left, from.Left - c.DragPixels) << "the outline follows the pointer";
    test::ReleaseAt(form, {middle.X - c.DragPixels, middle.Y}, test::TDisplayButton::Left, alt);
    const int32_t dropped = 3600 - int32_t(std::lround(c.DragPixels * twipsPerPixel));
    const int32_t x = dropped - c.EdgeFromColumnLeft;
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosH), c.Alignment) << Dump();
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosRelH), 2) << Dump();
    EXPECT_EQ(shape.Props.GetProp(ShapeProp::PosRelV), 2) << Dump();
    EXPECT_EQ(shape.Props.FloatRect, (TRect{x, 0, x + 1440, 1440})) << Dump();
    EXPECT_EQ(shape.PlacedRect.Left, column.ColumnLeft + c.ShownLeft) << "layout places it at its alignment";
    EXPECT_EQ(shape.PlacedRect.Top, placedBefore.Top) << "at the top of its paragraph";
    const TRect shown = ShapeRect();
    EXPECT_NEAR(shown.Left, columnLeftPixels + c.ShownLeft / 15, 1);

    platform::TSurface shot;
    test::ClickAt(form, {columnLeftPixels + 2, start.Bottom + 40});  // away, in the text: no handles
    ASSERT_TRUE(test::CaptureFromScreen(form, shot));
    Save(shot, std::string("draft_shape_") + std::to_string(c.Alignment));
    // Along the picture's second row (red to green) its colours span its rectangle, give or
    // take the pixel the painter rounds differently; the text beside it is grey.
    const auto colours = ColouredSpan(shot, shown.Top + 1, start.Left - 300, start.Right + 100);
    EXPECT_NEAR(colours.first, shown.Left, 1) << "drawn there";
    EXPECT_NEAR(colours.second, shown.Right, 1);

    if (c.Alignment == 2) {
      ExecuteCommand(8101);
      test::SettleEvents();
      ASSERT_EQ(doc.ViewMode, 0);
      // Print Layout: the column is the page's text area, 360 twips from the page's edge.
      EXPECT_EQ(shape.PlacedRect.Left, 360 + (5040 - 1440) / 2) << Dump();
      platform::TSurface print;
      ASSERT_TRUE(test::CaptureFromScreen(form, print));
      Save(print, "draft_shape_2_print_layout");
      const TRect inPrint = ShapeRect();
      const auto printed = ColouredSpan(print, inPrint.Top + 1, 0, print.Width());
      EXPECT_NEAR(printed.first, inPrint.Left, 1);
      EXPECT_NEAR(printed.second, inPrint.Right, 1);
      Undo();
      EXPECT_EQ(shape.Props, before) << Dump();
      ExecuteCommand(8100);
      test::SettleEvents();
      ASSERT_EQ(doc.ViewMode, 1);
    } else {
      Undo();
      EXPECT_EQ(shape.Props, before) << Dump();
    }
    EXPECT_EQ(shape.PlacedRect, placedBefore) << "back at the right";
  }
}

// The tightly wrapped shape shows its wrap outline once selected; dragging the vertex at its
// top-right corner 24 pixels left and down moves that vertex in by a quarter on both axes; one Undo
// brings the default outline back. Ctrl+click on a vertex deletes it.
TEST_F(ShapeMouseOnDisplayTest, AWrapOutlineVertexFollowsTheMouse) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TObjHandle handle = TheShape();
  const TShape& shape = *doc.ShapeOf(handle);
  const TRect start = ShapeRect();
  test::ClickAt(form, {(start.Left + start.Right) / 2, (start.Top + start.Bottom) / 2});
  ASSERT_EQ(form.Mouse().WrapShape(), handle);
  const std::vector<TPoint> outline = form.Mouse().WrapOutlineInWindow();
  ASSERT_EQ(outline.size(), DefaultWrapPolygon().size());
  platform::TSurface before;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  Save(before, "wrap_outline");

  // The default outline starts at the top-right corner (21600, 0).
  ASSERT_EQ(DefaultWrapPolygon()[0], (TPoint{kWrapPolygonRange, 0}));
  const TPoint vertex = outline[0];
  ASSERT_EQ(form.Mouse().ShapeSpotAt(vertex).WrapVertex, 0);
  test::PressAt(form, vertex);
  EXPECT_TRUE(form.Flags() & DocFormFlag::WrapPointDragging);
  test::DragMouseTo(form, {vertex.X - 12, vertex.Y + 6});
  test::DragMouseTo(form, {vertex.X - 24, vertex.Y + 24});
  platform::TSurface dragging;
  ASSERT_TRUE(test::CaptureFromScreen(form, dragging));
  Save(dragging, "wrap_point_dragging");
  test::ReleaseAt(form, {vertex.X - 24, vertex.Y + 24});
  ASSERT_TRUE(shape.Props.HasWrapPolygon()) << Dump();
  const std::vector<TPoint> polygon = shape.Props.WrapPolygonOrDefault();
  ASSERT_EQ(polygon.size(), DefaultWrapPolygon().size());
  EXPECT_NEAR(polygon[0].X, kWrapPolygonRange * 3 / 4, kWrapPolygonRange / 96) << Dump();
  EXPECT_NEAR(polygon[0].Y, kWrapPolygonRange / 4, kWrapPolygonRange / 96) << Dump();
  EXPECT_EQ(polygon[1], DefaultWrapPolygon()[1]) << "the other vertices stay";
  // The screen shows the outline's new corner: the handle square moved with the vertex.
  platform::TSurface after;
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  Save(after, "wrap_point_moved");
  EXPECT_EQ(after.PixelAt(vertex.X - 24, vertex.Y + 24) & 0xFFFFFF, 0u) << "a black vertex handle";

  Undo();
  EXPECT_FALSE(shape.Props.HasWrapPolygon()) << Dump();

  // Ctrl+click on a vertex deletes it: three vertices remain.
  const TPoint first = form.Mouse().WrapOutlineInWindow()[2];
  test::ClickAt(form, first.X, first.Y, test::DisplayModifier::Ctrl);
  EXPECT_EQ(shape.Props.WrapPolygonOrDefault().size(), DefaultWrapPolygon().size() - 1) << Dump();
}

// The magnifier zooms in by 25 % at a left click and out at a right click, keeping the
// clicked document point under the pointer; the hand drags the page.
TEST_F(ShapeMouseOnDisplayTest, TheMagnifierZoomsAtThePointerAndTheHandDragsThePage) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  ASSERT_EQ(doc.Zoom(), 100);
  ExecuteCommand(703);
  ASSERT_EQ(MouseToolState().Tool, TMouseTool::Magnifier);
  const TRect shape = ShapeRect();
  const TPoint at{shape.Left + 8, shape.Top + 8};
  const TPoint docPointBefore = form.WindowToDocPoint(at);
  platform::TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  test::ClickAt(form, at);
  EXPECT_EQ(doc.Zoom(), 125);
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  Save(after, "magnifier_125");
  // The shape's corner stays near the pointer and the shape is drawn 120 pixels wide.
  const TRect zoomed = ShapeRect();
  EXPECT_NEAR(zoomed.Left, shape.Left - 2, 3);
  EXPECT_EQ(zoomed.Width(), 120);
  const TRect ink = InkBox(after, {zoomed.Left + 4, zoomed.Top + 4, zoomed.Right + 20, zoomed.Bottom + 20});
  EXPECT_EQ(ink.Right, zoomed.Right);
  (void)docPointBefore;
  test::PressAt(form, at, test::TDisplayButton::Right);
  test::ReleaseAt(form, at, test::TDisplayButton::Right);
  EXPECT_EQ(doc.Zoom(), 100);

  // The hand: zoomed in so the page is larger than the window, a drag up and left scrolls
  // the view by the distance the pointer moved.
  for (int i = 0; i < 4; ++i) test::ClickAt(form, at);
  ASSERT_EQ(doc.Zoom(), 200);
  ExecuteCommand(701);
  ASSERT_EQ(MouseToolState().Tool, TMouseTool::Hand);
  const TPoint scroll = form.View().Scroll;
  const TPoint grab{200, 200};
  test::PressAt(form, grab);
  EXPECT_TRUE(form.Flags() & DocFormFlag::HandDragging);
  test::DragMouseTo(form, {grab.X - 10, grab.Y - 10});
  test::DragMouseTo(form, {grab.X - 30, grab.Y - 40});
  test::ReleaseAt(form, {grab.X - 30, grab.Y - 40});
  EXPECT_FALSE(form.Flags() & DocFormFlag::HandDragging);
  EXPECT_EQ(form.View().Scroll.X, form.View().ClampScroll({scroll.X + 30, 0}).X);
  EXPECT_EQ(form.View().Scroll.Y, form.View().ClampScroll({0, scroll.Y + 40}).Y);
  EXPECT_NE(form.View().Scroll.Y, scroll.Y) << "the page moved";
}

// Five lines of ten letters (the fourth only three) in a fixed-pitch font, then a list of
// two levels.
// Four paragraphs; a 720-twip picture in front of the text, placed from its column and its
// anchor paragraph, anchored in the first.
class ShapeParagraphsOnDisplayTest : public ShapeMouseOnDisplayTest {
 protected:
  const char* FixtureName() const override { return "data/rtf/mouse_shape_paragraphs.rtf"; }
  // The window y of the top of the line holding the position.
  int32_t LineTop(int32_t par, int32_t offset) {
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(Form().View(), pos, p));
    return Form().DocToWindowPoint({p.X, p.Top}).Y;
  }
};

// The shape dragged from the first paragraph down beside the third: while it moves the
// anchor mark goes to the third paragraph's line; at the release the anchor is there, and
// the shape, measured now from that paragraph, is laid out and drawn where it was dropped.
// One Undo puts back both the anchor and the place.
TEST_F(ShapeParagraphsOnDisplayTest, AShapeDraggedBesideAnotherParagraphIsAnchoredThere) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TObjHandle handle = TheShape();
  ASSERT_NE(handle, 0);
  TShapeAnchor before;
  ASSERT_TRUE(FindShapeAnchor(doc, handle, before));
  ASSERT_EQ(before.Pos.Par, 0);
  const TRect placed = doc.ShapeOf(handle)->PlacedRect;
  const TRect start = ShapeRect();
  ASSERT_EQ(start.Width(), 48);
  const int32_t third = LineTop(2, 0);
  ASSERT_GT(third, start.Bottom) << "the third paragraph starts below the shape";
  const TPoint middle{(start.Left + start.Right) / 2, (start.Top + start.Bottom) / 2};
  // The shape's top edge goes a few pixels into the third paragraph's first line.
  const TPoint drop{middle.X - 30, middle.Y + (third - start.Top) + 5};
  test::PressAt(form, middle);
  ASSERT_TRUE(form.Flags() & DocFormFlag::ShapeMoving);
  test::DragMouseTo(form, {middle.X, middle.Y + 12});
  test::DragMouseTo(form, drop);
  const TRect outline = form.Mouse().ShapeFeedback();
  ASSERT_FALSE(outline.IsEmpty());
  EXPECT_EQ(form.Mouse().AnchorMarkRect().Top, third) << "the anchor mark follows to the third paragraph";
  test::ReleaseAt(form, drop);
  EXPECT_FALSE(form.Flags() & DocFormFlag::ShapeMoving);

  const TObjHandle after = TheShape();
  ASSERT_NE(after, 0);
  TShapeAnchor now;
  ASSERT_TRUE(FindShapeAnchor(doc, after, now));
  EXPECT_EQ(now.Pos.Par, 2) << Dump();
  EXPECT_EQ(now.Pos.Offset, 0);
  const TRect landed = ShapeRect();
  EXPECT_NEAR(landed.Left, outline.Left, 1) << Dump();
  EXPECT_NEAR(landed.Top, outline.Top, 1) << Dump();
  EXPECT_EQ(landed.Width(), 48);

  platform::TSurface shot;
  // Away from the shape, in the view below the caption strip: no handles, no anchor mark.
  test::ClickAt(form, {form.View().Area.Left + 20, form.View().Area.Top + 20});
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  Save(shot, "shape_moved_to_other_paragraph");
  const auto span = ColouredSpan(shot, outline.Top + 24, outline.Left - 20, outline.Right + 20);
  EXPECT_NEAR(span.first, outline.Left, 1) << "the picture is drawn where it was dropped";
  EXPECT_NEAR(span.second, outline.Right, 1);
  const auto down = InkRunDown(shot, (outline.Left + outline.Right) / 2, outline.Top - 4, outline.Bottom + 4);
  EXPECT_NEAR(down.first, outline.Top, 1);
  EXPECT_EQ(ColouredSpan(shot, start.Top + 24, start.Left, start.Right).first, -1) << "and no longer where it was";

  Undo();
  const TObjHandle undone = TheShape();
  ASSERT_NE(undone, 0);
  TShapeAnchor back;
  ASSERT_TRUE(FindShapeAnchor(doc, undone, back));
  EXPECT_EQ(back.Pos.Par, 0);
  EXPECT_EQ(back.Pos.Offset, before.Pos.Offset);
  EXPECT_EQ(doc.ShapeOf(undone)->PlacedRect, placed) << Dump();
}

class BlockMouseOnDisplayTest : public ShapeMouseOnDisplayTest {
 protected:
  const char* FixtureName() const override { return "data/rtf/mouse_lists.rtf"; }
  TPoint PointOf(int32_t par, int32_t offset) {
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(Form().View(), pos, p));
    return Form().DocToWindowPoint({p.X, (p.Top + p.Bottom) / 2});
  }
  std::string Ranges() {
    std::string out;
    const TCompoundFragment& s = Doc().Selection();
    for (int32_t i = 0; i < s.GetCount(); ++i)
      out += std::to_string(s.GetRange(i).Start.Par) + ":" + std::to_string(s.GetRange(i).Start.Offset) + "-" +
             std::to_string(s.GetRange(i).End.Par) + ":" + std::to_string(s.GetRange(i).End.Offset) + " ";
    return out;
  }
};

// Alt+drag from between "c" and "d" on the first line to between "F" and "G" on the
// fourth (the boundaries at offsets 3 and 6 of each line) selects columns 3-5 of lines one
// to three and of the short fourth line, a block of four ranges; the screen shows the
// block tinted and the columns beside it as they were.
TEST_F(BlockMouseOnDisplayTest, AnAltDragSelectsAColumnBlock) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  // Lines start at offsets 0, 11, 22, 33 (each line break counts one).
  const TPoint from = PointOf(0, 3), to = PointOf(0, 33 + 3);
  const TPoint end{(PointOf(0, 5).X + PointOf(0, 6).X) / 2 + 2, to.Y};  // past the middle of "f"'s column
  platform::TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  test::PressAt(form, {from.X + 1, from.Y}, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  EXPECT_TRUE(form.Flags() & DocFormFlag::ColumnBlock);
  test::DragMouseTo(form, {end.X, from.Y + 8}, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  test::DragMouseTo(form, end, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  test::ReleaseAt(form, end, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  EXPECT_FALSE(form.Flags() & DocFormFlag::ColumnBlock);
  EXPECT_EQ(Ranges(), "0:3-0:6 0:14-0:17 0:25-0:28 ") << "the fourth line (three letters and its break) is too short";
  EXPECT_TRUE(doc.Selection().Block);
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  Save(after, "column_block");
  int changedInside = 0, changedOutside = 0;
  for (int32_t line = 0; line < 3; ++line) {
    const TPoint a = PointOf(0, 11 * line + 3), b = PointOf(0, 11 * line + 6), c = PointOf(0, 11 * line);
    for (int32_t x = a.X + 1; x < b.X - 1; ++x) changedInside += before.PixelAt(x, a.Y) != after.PixelAt(x, a.Y);
    for (int32_t x = c.X + 3; x < a.X - 1; ++x) changedOutside += before.PixelAt(x, a.Y) != after.PixelAt(x, a.Y);
  }
  EXPECT_GT(changedInside, 3 * 20) << "the block is drawn selected";
  EXPECT_EQ(changedOutside, 0) << "the columns before it stay as they were";
}

// The column block of an Alt-drag ("def", "nop", "xyz") copied and pasted before the "s"
// of the second line goes in line under line at that x: before "CD" on the third line and,
// the fourth line being too short, at its end. The screen shows the pasted letters in the
// block's column; one Undo takes the whole block back.
TEST_F(BlockMouseOnDisplayTest, ACopiedColumnBlockPastesLineUnderLine) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TPoint from = PointOf(0, 3), to = PointOf(0, 33 + 3);
  const TPoint end{(PointOf(0, 5).X + PointOf(0, 6).X) / 2 + 2, to.Y};
  test::PressAt(form, {from.X + 1, from.Y}, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  test::DragMouseTo(form, {end.X, from.Y + 8}, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  test::DragMouseTo(form, end, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  test::ReleaseAt(form, end, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  ASSERT_TRUE(doc.Selection().Block);
  ASSERT_TRUE(GetCommandManager()->Execute(3340));  // Copy
  test::SettleEvents();
  const TPoint at = PointOf(0, 11 + 8);
  test::ClickAt(form, {at.X + 1, at.Y});
  test::SettleEvents();
  ASSERT_TRUE(IsEmpty(&doc.Selection()));
  const std::string before = test::DumpModel(doc);
  // The block's column on the second and third lines, taken before the paste (the font has
  // a fixed pitch, so the columns stay where they are): from offset 8 three characters on.
  const int32_t pitch = PointOf(0, 1).X - PointOf(0, 0).X;
  std::vector<TPoint> columnStarts, lineStarts;
  for (int32_t line = 1; line <= 2; ++line) {
    columnStarts.push_back(PointOf(0, 11 * line + 8));
    lineStarts.push_back(PointOf(0, 11 * line));
  }
  platform::TSurface shotBefore, shotAfter;
  ASSERT_TRUE(test::CaptureFromScreen(form, shotBefore));
  ASSERT_TRUE(GetCommandManager()->Execute(3360));  // Paste
  test::SettleEvents();
  const std::string expected = "abcdefghij\aklmnopqrdefst\auvwxyzABnopCD\aEFGxyz\aHIJKLMNOPQ";
  EXPECT_EQ(platform::Utf16ToUtf8(doc.Paragraph(0).PlainText()).substr(0, expected.size()), expected);
  ASSERT_TRUE(test::CaptureFromScreen(form, shotAfter));
  Save(shotAfter, "column_block_paste");
  // The pasted letters stand in one column: ink changed between the x of offset 8 and 11 on
  // the second and third lines, nothing left of it.
  for (std::size_t line = 0; line < columnStarts.size(); ++line) {
    SCOPED_TRACE(line);
    const TPoint a = columnStarts[line], c = lineStarts[line];
    const TPoint b{a.X + 3 * pitch, a.Y};
    int changedInside = 0, changedLeft = 0;
    for (int32_t x = a.X + 1; x < b.X - 1; ++x)
      for (int32_t y = a.Y - 4; y <= a.Y + 4; ++y) changedInside += shotBefore.PixelAt(x, y) != shotAfter.PixelAt(x, y);
    for (int32_t x = c.X + 1; x < a.X - 1; ++x) changedLeft += shotBefore.PixelAt(x, a.Y) != shotAfter.PixelAt(x, a.Y);
    EXPECT_GT(changedInside, 10);
    EXPECT_EQ(changedLeft, 0);
  }
  Undo();
  test::SettleEvents();
  EXPECT_EQ(test::DumpModel(doc), before);
}

// A click on the number of an inner item selects that item; a double click selects every
// item of its level (the three inner items), a triple click the whole list; Ctrl+click on
// another number then adds it.
TEST_F(BlockMouseOnDisplayTest, AClickOnAListNumberSelectsTheLevelsItems) {
  TDocForm& form = Form();
  // The number of "Inner one" lies left of its text.
  const TPoint text = PointOf(2, 0);
  const TPoint number{text.X - 12, text.Y};
  ASSERT_TRUE(form.Mouse().HitAt(number).OnListNumber);
  EXPECT_FALSE(form.Mouse().HitAt({text.X + 20, text.Y}).OnListNumber);
  test::ClickAt(form, number);
  EXPECT_EQ(Ranges(), "2:0-2:9 ");
  EXPECT_TRUE(form.Mouse().ListNumbersSelected());
  test::ClickAt(form, PointOf(6, 3));  // away
  test::DoubleClickAt(form, number);
  EXPECT_EQ(Ranges(), "2:0-2:9 3:0-3:9 5:0-5:11 ") << "the three inner items";
  platform::TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  Save(shot, "list_level_numbers");
  // Ctrl+click on the first item's number adds it.
  const TPoint firstText = PointOf(1, 0);
  test::ClickAt(form, firstText.X - 12, firstText.Y, test::DisplayModifier::Ctrl);
  EXPECT_EQ(Ranges(), "1:0-1:10 2:0-2:9 3:0-3:9 5:0-5:11 ");
}

int ChangedIn(const platform::TSurface& a, const platform::TSurface& b, const TRect& r) {
  int changed = 0;
  for (int32_t y = std::max(0, r.Top); y < std::min({r.Bottom, a.Height(), b.Height()}); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min({r.Right, a.Width(), b.Width()}); ++x)
      changed += a.PixelAt(x, y) != b.PixelAt(x, y);
  return changed;
}

// The Split command halves the view: the live pane on top, the splitter, the pictured pane
// below. The wheel scrolls the live pane only; a click on the lower pane makes it live at
// its own place; the splitter dragged 30 pixels down gives the first pane a share rounded
// to 0.5 %; a double click on the splitter closes the split.
TEST_F(BlockMouseOnDisplayTest, ASplitWindowShowsTwoPanesScrolledApart) {
  TDocForm& form = Form();
  TDocView& view = form.View();
  const TViewArea whole = view.Area;
  ExecuteCommand(8125);
  TSplitWindow& split = form.Split();
  ASSERT_TRUE(split.On());
  const TRect pane = split.InactivePane(), splitter = split.Splitter();
  EXPECT_EQ(view.Area.Top, whole.Top);
  EXPECT_EQ(view.Area.Height + splitter.Height() + pane.Height(), whole.Height);
  EXPECT_EQ(splitter.Top, view.Area.Top + view.Area.Height);
  EXPECT_NEAR(view.Area.Height, pane.Height(), 1) << "halves";

  platform::TSurface before, scrolled;
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  Save(before, "split_two_panes");
  const TRect live{view.Area.Left, view.Area.Top, view.Area.Left + view.Area.Width, view.Area.Top + view.Area.Height};
  test::WheelAt(form, live.Left + 100, live.Top + 40, 2);
  test::SettleEvents();
  EXPECT_GT(view.Scroll.Y, 0) << "the live pane scrolled";
  EXPECT_EQ(split.InactiveScroll().Y, 0) << "the other pane stays at the top";
  ASSERT_TRUE(test::CaptureFromScreen(form, scrolled));
  Save(scrolled, "split_live_scrolled");
  EXPECT_GT(ChangedIn(before, scrolled, live), 100) << "the live pane shows another part";
  EXPECT_EQ(ChangedIn(before, scrolled, pane), 0) << "the pictured pane did not move";

  // A click on the lower pane makes it live where it stands, at the top of the document.
  const int32_t liveScroll = view.Scroll.Y;
  test::ClickAt(form, {pane.Left + 100, pane.Top + 40});
  EXPECT_EQ(view.Area.Top, pane.Top);
  EXPECT_EQ(view.Scroll.Y, 0);
  EXPECT_EQ(split.InactiveScroll().Y, liveScroll);
  EXPECT_EQ(split.InactivePane().Top, whole.Top) << "the upper pane is pictured now";

  // The splitter dragged 30 pixels down: the first pane's share in steps of 0.5 %.
  const TRect bar = split.Splitter();
  const TPoint grip{bar.Left + 50, bar.Top + 1};
  const int32_t panes = whole.Height - bar.Height();
  test::PressAt(form, grip);
  test::DragMouseTo(form, {grip.X, grip.Y + 10});
  test::DragMouseTo(form, {grip.X, grip.Y + 30});
  test::ReleaseAt(form, {grip.X, grip.Y + 30});
  EXPECT_EQ(split.State().Ratio, SplitRatioForOffset(30, bar.Top, whole.Top, panes));
  EXPECT_EQ(split.State().Ratio % 50, 0);
  EXPECT_NEAR(split.Splitter().Top, bar.Top + 30, 1);

  test::DoubleClickAt(form, {split.Splitter().Left + 50, split.Splitter().Top + 1});
  EXPECT_FALSE(split.On());
  EXPECT_EQ(view.Area.Height, whole.Height);
}

class NoteHintOnDisplayTest : public BlockMouseOnDisplayTest {
 protected:
  const char* FixtureName() const override { return "data/rtf/notes.rtf"; }
};

// Resting on the first reference mark hints the footnote's text without its number mark;
// on the second, the endnote's two paragraphs; on plain text, nothing.
TEST_F(NoteHintOnDisplayTest, ANoteReferenceHintsTheNotesText) {
  TDocForm& form = Form();
  const auto hintAt = [&](int32_t offset) {
    const TPoint a = PointOf(0, offset), b = PointOf(0, offset + 1);
    test::MoveMouse(form, {(a.X + b.X) / 2, a.Y});
    test::SettleEvents();
    const String hint = form.Hint();
    return std::string(hint.begin(), hint.end());
  };
  EXPECT_EQ(hintAt(4), "A footnote.");
  EXPECT_EQ(hintAt(1), "");
  EXPECT_EQ(hintAt(10), "An endnote\rwith two paragraphs.");
}

class TableMouseOnDisplayTest : public BlockMouseOnDisplayTest {
 protected:
  const char* FixtureName() const override { return "data/rtf/mouse_window.rtf"; }
};

// The table of three columns (edges 1680, 3360, 5040): Ctrl-dragging the first border 24
// pixels (360 twips) right widens the first cell to about 2040 and takes the width out of the
// two cells on its right, so the table keeps its right edge at 5040; one Undo restores it.
TEST_F(TableMouseOnDisplayTest, ACtrlDragOfAColumnBorderKeepsTheTablesWidth) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  constexpr int32_t kA1 = 3;
  ASSERT_TRUE(IsTableParagraph(doc, kA1));
  const TPoint a1 = PointOf(kA1, 0);
  // The border right of A1, where the hit test finds it along the first row.
  TPoint border{-1, a1.Y};
  for (int32_t x = a1.X; x < a1.X + 200 && border.X < 0; ++x)
    if (form.Mouse().HitAt({x, a1.Y}).BorderKind == 5) border.X = x;
  ASSERT_GT(border.X, 0);
  ASSERT_EQ(form.Mouse().HitAt(border).BorderTwips, 1680);
  test::PressAt(form, border, test::TDisplayButton::Left, test::DisplayModifier::Ctrl);
  test::DragMouseTo(form, {border.X + 10, border.Y}, test::TDisplayButton::Left, test::DisplayModifier::Ctrl);
  test::DragMouseTo(form, {border.X + 24, border.Y}, test::TDisplayButton::Left, test::DisplayModifier::Ctrl);
  test::ReleaseAt(form, {border.X + 24, border.Y}, test::TDisplayButton::Left, test::DisplayModifier::Ctrl);
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(doc, kA1, &rows);
  ASSERT_FALSE(rows.empty());
  for (TTableRow* row : rows) {
    // The dragged border snaps to the ruler's grid, within a grid step of the pointer.
    const int32_t moved = row->Format.Cell(0).Right;
    EXPECT_NEAR(moved, 2040, 30);
    // The 3360 twips right of the border shrink to what is left: each edge scaled from the right.
    EXPECT_NEAR(row->Format.Cell(1).Right, 5040 - 1680 * (5040 - moved) / 3360, 1);
    EXPECT_EQ(row->Format.Cell(2).Right, 5040) << "the table keeps its width";
  }
  Undo();
  rows.clear();
  TableRowsOfParagraph(doc, kA1, &rows);
  for (TTableRow* row : rows) EXPECT_EQ(row->Format.Cell(1).Right, 3360);
}

}  // namespace
}  // namespace qlx
