// The mouse in a document window on the display: clicks, double and triple clicks, a drag
// selection that auto-scrolls over a page break, resizing a picture by its corner handle and
// the context menu, driven by the toolkit's own mouse events. Each result is read from the
// model and checked again on the screen or in the layout's geometry.
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/TabTables.h"
#include "platform/Surface.h"
#include "platform/SystemMetrics.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/window/Ruler.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace qlx {
namespace {

using platform::TSurface;
using test::TDisplayButton;

// Pixels that differ between two captures inside a rectangle.
int ChangedPixels(const TSurface& a, const TSurface& b, const TRect& r) {
  int changed = 0;
  for (int32_t y = std::max(0, r.Top); y < std::min({r.Bottom, a.Height(), b.Height()}); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min({r.Right, a.Width(), b.Width()}); ++x)
      changed += a.PixelAt(x, y) != b.PixelAt(x, y);
  return changed;
}

bool IsWhite(uint32_t pixel) { return (pixel & 0xFFFFFF) == 0xFFFFFF; }

// The longest run of non-white pixels down a column between two rows: its top and length.
std::pair<int32_t, int32_t> LongestInkRunDown(const TSurface& shot, int32_t x, int32_t from, int32_t to) {
  std::pair<int32_t, int32_t> best{-1, 0};
  int32_t runStart = -1;
  for (int32_t y = std::max(0, from); y <= std::min(to, shot.Height()); ++y) {
    const bool ink = y < std::min(to, shot.Height()) && !IsWhite(shot.PixelAt(x, y));
    if (ink && runStart < 0) runStart = y;
    if (!ink && runStart >= 0) {
      if (y - runStart > best.second) best = {runStart, y - runStart};
      runStart = -1;
    }
  }
  return best;
}

// Non-white pixels in a row from x to the right, up to the first white one.
int32_t InkRunRight(const TSurface& shot, int32_t x, int32_t y) {
  int32_t length = 0;
  while (x + length < shot.Width() && !IsWhite(shot.PixelAt(x + length, y))) ++length;
  return length;
}

class DocumentMouseOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    const String file = test::PrivateFixtureCopy("data/rtf/mouse_window.rtf");
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    test::CloseControlBoardAtStart();  // the document window needs the room
    if (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->FormOf(*doc)->SetClientSize({425, 295});
    test::SettleEvents();
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  void Focus() {
    TDocForm& form = Form();
    test::FocusInMainWindow(form);
  }
  // The window point of a text position: its caret x, the middle of its line.
  TPoint PointOf(int32_t par, int32_t offset) {
    TDocForm& form = Form();
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(form.View(), pos, p));
    return form.DocToWindowPoint({p.X, (p.Top + p.Bottom) / 2});
  }
  std::string SelectedText() {
    TDoc& doc = Doc();
    if (!HasSelection(doc)) return {};
    const String text = GetFullRangeText(doc, doc.Selection().GetRange(0), 0);
    return std::string(text.begin(), text.end());
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// A click puts the caret between the two characters nearest the point; a double click takes
// the word, a third click soon after it the whole paragraph. The screen shows the caret at
// the clicked boundary and the selection over the word only.
TEST_F(DocumentMouseOnDisplayTest, ClicksPlaceTheCaretDoubleClicksTakeAWordTripleClicksAParagraph) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDoc& doc = Doc();
  const TPoint beta = PointOf(0, 6);   // "Alpha |beta"
  const TPoint gammaEnd = PointOf(0, 16);
  TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  test::ClickAt(form, {beta.X + 1, beta.Y});
  EXPECT_EQ(doc.Caret.Par, 0);
  EXPECT_EQ(doc.Caret.Offset, 6);
  EXPECT_FALSE(HasSelection(doc));
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  // The caret column is where the pixels changed, near the boundary's x.
  EXPECT_GT(ChangedPixels(before, after, {beta.X - 2, beta.Y - 6, beta.X + 2, beta.Y + 6}), 4);

  // Double click on "beta": the word, nothing of its neighbours.
  const TPoint insideBeta = PointOf(0, 8);
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  test::DoubleClickAt(form, insideBeta);
  ASSERT_TRUE(HasSelection(doc));
  EXPECT_EQ(SelectedText().substr(0, 4), "beta");
  EXPECT_LE(SelectedText().size(), 5u) << SelectedText();
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  EXPECT_GT(ChangedPixels(before, after, {beta.X + 2, beta.Y - 4, insideBeta.X + 4, beta.Y + 4}), 10)
      << "the word shows selected";
  const TPoint alpha = PointOf(0, 1);
  EXPECT_EQ(ChangedPixels(before, after, {alpha.X, alpha.Y - 4, beta.X - 6, alpha.Y + 4}), 0)
      << "the word before stays as it was";

  // A third press at once: the paragraph, mark included. The captures above took their time
  // (on a busy machine longer than a double click's), so the triple click comes as a user's
  // does: a click elsewhere ends the gesture, then a double click and the third press at once.
  test::ClickAt(form, {beta.X + 1, beta.Y});
  test::DoubleClickAt(form, insideBeta);
  test::ClickAt(form, insideBeta);
  ASSERT_TRUE(HasSelection(doc));
  const TDocRange paragraph = doc.Selection().GetRange(0);
  EXPECT_EQ(paragraph.Start.Par, 0);
  EXPECT_EQ(paragraph.Start.Offset, 0);
  EXPECT_TRUE(paragraph.End.Par == 1 ? paragraph.End.Offset == 0 : paragraph.End.Offset >= 37)
      << paragraph.End.Par << ":" << paragraph.End.Offset;
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  EXPECT_GT(ChangedPixels(before, after, {alpha.X, alpha.Y - 4, gammaEnd.X, alpha.Y + 4}), 20);

  // A click far left of the text, in the selection bar, takes the line.
  test::ClickAt(form, {form.View().Area.Left + 4, beta.Y});
  ASSERT_TRUE(HasSelection(doc));
  EXPECT_EQ(doc.Selection().GetRange(0).Start.Offset, 0);
}

// Pressing in the third paragraph and holding the pointer near the bottom edge of the text
// area scrolls the view by itself and extends the selection onto the second page.
TEST_F(DocumentMouseOnDisplayTest, ADragSelectionAutoScrollsAcrossAPageBreak) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDoc& doc = Doc();
  TDocView& view = form.View();
  const TPoint start = PointOf(2, 0);
  test::PressAt(form, {start.X + 1, start.Y});
  const int32_t bottomEdge = view.Area.Top + view.Area.Height - 4;  // inside the 16-pixel margin
  test::DragMouseTo(form, {start.X + 40, start.Y + 30});
  test::DragMouseTo(form, {start.X + 40, bottomEdge});
  const int32_t scrolledFrom = view.Scroll.Y;
  TDocPos caret;
  test::SettleUntil([&] {
    caret = doc.Caret;
    return LocatePos(view, caret) && caret.Page >= 1 && view.Scroll.Y > scrolledFrom + 40;
  });
  test::ReleaseAt(form, {start.X + 40, bottomEdge});
  ASSERT_TRUE(HasSelection(doc));
  const TDocRange range = doc.Selection().GetRange(0);
  EXPECT_EQ(range.Start.Par, 2);
  EXPECT_EQ(range.Start.Offset, 0);
  EXPECT_GT(view.Scroll.Y, scrolledFrom + 40) << "the view scrolled by itself";
  // The caret (the selection's moving end) lies on the second page by the page geometry.
  TCaretPoint point;
  ASSERT_TRUE(PosToPoint(view, caret, point));
  EXPECT_GE(point.Top, view.PageRect(1).Top);
  EXPECT_GE(caret.Page, 1);
  EXPECT_FALSE(form.Flags() & DocFormFlag::DragSelecting);
  EXPECT_FALSE(form.HasCapture());

  // On the screen the line above the pointer shows selected: it changes when the selection goes.
  TSurface selected, cleared;
  ASSERT_TRUE(test::CaptureFromScreen(form, selected));
  // The paragraph before the caret's is wholly selected and still in view.
  const TPoint inSelection = PointOf(caret.Par - 1, 0);
  ASSERT_GT(inSelection.Y, view.Area.Top);
  const TRect band{view.Area.Left, inSelection.Y - 3, view.Area.Left + view.Area.Width, inSelection.Y + 3};
  test::ClickAt(form, {start.X + 40, bottomEdge - 60});
  ASSERT_FALSE(HasSelection(doc));
  ASSERT_TRUE(test::CaptureFromScreen(form, cleared));
  EXPECT_GT(ChangedPixels(selected, cleared, band), 50);
}

// The picture's bottom-right handle dragged right by half its width: both scales become
// 150 % (the aspect kept although the pointer went down less), in one undo step; the screen
// shows the picture half as large again.
TEST_F(DocumentMouseOnDisplayTest, TheCornerHandleResizesAPictureKeepingItsAspect) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDoc& doc = Doc();
  const TPoint onPicture = PointOf(1, 8);
  TMouseHit hit = form.Mouse().HitAt({onPicture.X + 10, onPicture.Y});
  ASSERT_NE(hit.Picture, 0);
  TShape* shape = doc.ShapeOf(hit.Picture);
  ASSERT_NE(shape, nullptr);
  test::ClickAt(form, {onPicture.X + 10, onPicture.Y});
  ASSERT_TRUE(IsSingleObjectSelected(doc));
  hit = form.Mouse().HitAt({onPicture.X + 10, onPicture.Y});
  const TRect picture = hit.PictureRect;
  ASSERT_EQ(picture.Right - picture.Left, 96);
  ASSERT_EQ(picture.Bottom - picture.Top, 48);
  TSurface before, after;
  test::ClickAt(form, PointOf(0, 30));  // away, in the first paragraph
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  test::ClickAt(form, {onPicture.X + 10, onPicture.Y});
  // On the screen: the picture's left column (red over blue) and its top row (red, green).
  const int32_t column = picture.Left + 2;
  const auto runBefore = LongestInkRunDown(before, column, picture.Top - 40, picture.Bottom + 40);
  EXPECT_EQ(runBefore.second, 48);
  EXPECT_NEAR(InkRunRight(before, column, runBefore.first + 2), 94, 1);

  const TPoint corner{picture.Right - 1, picture.Bottom - 1};
  EXPECT_EQ(form.Mouse().HitAt(corner).PictureHandle, 8);
  test::PressAt(form, corner);
  EXPECT_TRUE(form.Flags() & DocFormFlag::PictureResize);
  test::DragMouseTo(form, {corner.X + 20, corner.Y + 4});
  test::DragMouseTo(form, {corner.X + 48, corner.Y + 10});
  EXPECT_EQ(form.Mouse().PictureFeedback().Right - form.Mouse().PictureFeedback().Left, 144);
  test::ReleaseAt(form, {corner.X + 48, corner.Y + 10});
  EXPECT_FALSE(form.Flags() & DocFormFlag::PictureResize);
  EXPECT_NE(test::DumpShape(doc, *shape).find("scale 150,150"), std::string::npos) << test::DumpShape(doc, *shape);

  test::ClickAt(form, PointOf(0, 30));  // away, in the first paragraph
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  const auto runAfter = LongestInkRunDown(after, column, picture.Top - 80, picture.Bottom + 80);
  EXPECT_EQ(runAfter.second, 72) << "drawn 72 pixels high";
  EXPECT_NEAR(InkRunRight(after, column, runAfter.first + 2), 142, 1) << "and 144 wide";

  // One undo step gives the picture back its size.
  test::SendKey(form, test::TDisplayKey::Z, test::DisplayModifier::Ctrl, 52);
  EXPECT_NE(test::DumpShape(doc, *shape).find("scale 100,100"), std::string::npos) << test::DumpShape(doc, *shape);
}

// A click on a picture selects it alone: the screen shows its frame (eight square handles and
// a one-pixel band along each edge) where the mouse grabs it, while the picture itself, and
// the line around it, keep their colours.
TEST_F(DocumentMouseOnDisplayTest, ASelectedPictureShowsItsHandlesUntinted) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  const TPoint onPicture = PointOf(1, 8);
  test::ClickAt(form, PointOf(0, 30));  // away, in the first paragraph
  TSurface plain, selected;
  ASSERT_TRUE(test::CaptureFromScreen(form, plain));
  test::ClickAt(form, {onPicture.X + 10, onPicture.Y});
  ASSERT_TRUE(IsSingleObjectSelected(Doc()));
  ASSERT_TRUE(test::CaptureFromScreen(form, selected));
  const TRect r = form.Mouse().HitAt({onPicture.X + 10, onPicture.Y}).PictureRect;
  ASSERT_EQ(r.Right - r.Left, 96);
  ASSERT_EQ(r.Bottom - r.Top, 48);

  constexpr int32_t s = 8;
  const int32_t midX = (r.Left + r.Right - s) / 2, midY = (r.Top + r.Bottom - s) / 2;
  const TPoint handles[8] = {{r.Left, r.Top},        {midX, r.Top},        {r.Right - s, r.Top},
                             {r.Left, midY},         {r.Right - s, midY},  {r.Left, r.Bottom - s},
                             {midX, r.Bottom - s},   {r.Right - s, r.Bottom - s}};
  for (const TPoint& h : handles)
    EXPECT_EQ(ChangedPixels(plain, selected, {h.X, h.Y, h.X + s, h.Y + s}), s * s) << h.X << "," << h.Y;
  // The bands between the handles.
  EXPECT_EQ(ChangedPixels(plain, selected, {r.Left + s, r.Top, midX, r.Top + 1}), midX - r.Left - s);
  EXPECT_EQ(ChangedPixels(plain, selected, {r.Left, r.Top + s, r.Left + 1, midY}), midY - r.Top - s);
  // Inside the frame and around the picture nothing changes.
  EXPECT_EQ(ChangedPixels(plain, selected, {r.Left + s, r.Top + s, r.Right - s, r.Bottom - s}), 0);
  EXPECT_EQ(ChangedPixels(plain, selected, {r.Left - 20, r.Bottom, r.Right + 20, r.Bottom + 6}), 0) << "below";
  EXPECT_EQ(ChangedPixels(plain, selected, {r.Left - 6, r.Top, r.Left, r.Bottom}), 0) << "left";
  EXPECT_EQ(ChangedPixels(plain, selected, {r.Right, r.Top, r.Right + 6, r.Bottom}), 0) << "right";
}

// Where a dragged table border rests: the nearest point of the ruler's grid in the unit in
// force (half a subdivision: 1.25 mm, 1/16 inch, 3 pt, half a pica, 1 mm).
int32_t OnBorderGrid(double twips) {
  const double steps[] = {1440.0 / 2.54 / 8, 1440.0 / 16, 60.0, 120.0, 1440.0 / 25.4};
  const double step = steps[static_cast<int>(CurrentMeasurementUnit())];
  return int32_t(std::lround(std::round(twips / step) * step));
}

bool IsDarkPixel(uint32_t pixel) {
  return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 128;
}

// The x of the first dark pixel of a row between two columns, -1 when none.
int32_t FirstDarkX(const TSurface& shot, int32_t y, int32_t from, int32_t to) {
  for (int32_t x = std::max(0, from); x < std::min(to, shot.Width()); ++x)
    if (IsDarkPixel(shot.PixelAt(x, y))) return x;
  return -1;
}

// The border between the first two columns, found on the screen as the grid line between
// "A1" and "B1", dragged 24 pixels (360 twips) right: both rows' first cell ends on the grid
// point nearest 2040 twips, the second keeps its right edge, one undo step restores 1680;
// the screen shows the grid line moved by the same distance.
TEST_F(DocumentMouseOnDisplayTest, DraggingAColumnBorderMovesItInEveryRow) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDoc& doc = Doc();
  constexpr int32_t kA1 = 3, kB1 = 4;
  ASSERT_TRUE(IsTableParagraph(doc, kA1));
  const TPoint a1End = PointOf(kA1, 2);
  const TPoint b1Start = PointOf(kB1, 0);
  TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  const int32_t lineX = FirstDarkX(before, b1Start.Y, a1End.X + 3, b1Start.X - 1);
  ASSERT_GT(lineX, 0) << "a grid line between the cells";
  const TMouseHit hit = form.Mouse().HitAt({lineX, b1Start.Y});
  EXPECT_EQ(hit.BorderKind == 4 || hit.BorderKind == 5, true) << int(hit.BorderKind);
  EXPECT_EQ(hit.BorderTwips, 1680);

  // Hovering the table shows its move handle in red left of its top-left corner; leaving it
  // takes the handle away.
  const auto redPixels = [&](const TSurface& shot, const TRect& r) {
    int count = 0;
    for (int32_t y = std::max(0, r.Top); y < r.Bottom; ++y)
      for (int32_t x = std::max(0, r.Left); x < r.Right; ++x) {
        const uint32_t p = shot.PixelAt(x, y);
        count += ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
      }
    return count;
  };
  test::MoveMouse(form, {b1Start.X + 4, b1Start.Y});
  EXPECT_EQ(form.Mouse().HotTablePar(), kA1);
  const TRect moveHandle = form.Mouse().TableMoveHandle();
  ASSERT_FALSE(moveHandle.IsEmpty());
  TSurface hovered, left;
  ASSERT_TRUE(test::CaptureFromScreen(form, hovered));
  EXPECT_GT(redPixels(hovered, moveHandle), 12);
  test::MoveMouse(form, PointOf(0, 3));
  EXPECT_EQ(form.Mouse().HotTablePar(), -1);
  ASSERT_TRUE(test::CaptureFromScreen(form, left));
  EXPECT_EQ(redPixels(left, moveHandle), 0);

  // Escape during the drag ends it and the release changes nothing.
  std::vector<TTableRow*> rows;
  test::PressAt(form, {lineX, b1Start.Y});
  test::DragMouseTo(form, {lineX + 24, b1Start.Y + 3});
  test::SendKey(form, test::TDisplayKey::Escape, 0, 9);
  EXPECT_FALSE(form.Flags() & DocFormFlag::TableDrag);
  test::ReleaseAt(form, {lineX + 24, b1Start.Y + 3});
  rows.clear();
  TableRowsOfParagraph(doc, kA1, &rows);
  for (TTableRow* row : rows) EXPECT_EQ(row->Format.Cell(0).Right, 1680);

  // 24 pixels (360 twips) right: the border comes to rest on the grid nearest 2040 twips.
  const int32_t snapped = OnBorderGrid(2040);
  const int32_t snappedShift = int32_t(std::lround((snapped - 1680) / 15.0));
  test::PressAt(form, {lineX, b1Start.Y});
  EXPECT_TRUE(form.Flags() & DocFormFlag::TableDrag);
  test::DragMouseTo(form, {lineX + 10, b1Start.Y + 3});
  test::DragMouseTo(form, {lineX + 24, b1Start.Y + 3});
  test::ReleaseAt(form, {lineX + 24, b1Start.Y + 3});
  EXPECT_FALSE(form.Flags() & DocFormFlag::TableDrag);
  rows.clear();
  TableRowsOfParagraph(doc, kA1, &rows);
  ASSERT_EQ(rows.size(), 2u);
  for (TTableRow* row : rows) {
    EXPECT_EQ(row->Format.Cell(0).Right, snapped);
    EXPECT_EQ(row->Format.Cell(1).Right, 3360);
    EXPECT_EQ(row->Format.Cell(2).Right, 5040);
  }
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  const TPoint b1Moved = PointOf(kB1, 0);
  EXPECT_EQ(FirstDarkX(after, b1Moved.Y, lineX + 3, b1Moved.X - 1), lineX + snappedShift) << "the grid line moved";

  test::SendKey(form, test::TDisplayKey::Z, test::DisplayModifier::Ctrl, 52);
  rows.clear();
  TableRowsOfParagraph(doc, kA1, &rows);
  for (TTableRow* row : rows) EXPECT_EQ(row->Format.Cell(0).Right, 1680);

  // The move handle carries the whole table 24 pixels right: every edge of both rows moves
  // by 360 twips, and the table's left grid line with it.
  test::MoveMouse(form, {b1Start.X + 4, b1Start.Y});
  const TRect handle = form.Mouse().TableMoveHandle();
  ASSERT_FALSE(handle.IsEmpty());
  TSurface unmoved, moved;
  ASSERT_TRUE(test::CaptureFromScreen(form, unmoved));
  const TPoint a1Start = PointOf(kA1, 0);
  const int32_t leftLine = FirstDarkX(unmoved, a1Start.Y, a1Start.X - 20, a1Start.X);
  ASSERT_GT(leftLine, 0);
  const TPoint grip{(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2};
  test::PressAt(form, grip);
  EXPECT_TRUE(form.Flags() & DocFormFlag::TableDrag);
  test::DragMouseTo(form, {grip.X + 24, grip.Y});
  test::ReleaseAt(form, {grip.X + 24, grip.Y});
  rows.clear();
  TableRowsOfParagraph(doc, kA1, &rows);
  for (TTableRow* row : rows) {
    EXPECT_EQ(row->Format.LeftEdge, 360);
    EXPECT_EQ(row->Format.Cell(0).Right, 2040);
    EXPECT_EQ(row->Format.Cell(2).Right, 5400);
  }
  ASSERT_TRUE(test::CaptureFromScreen(form, moved));
  const TPoint a1Moved = PointOf(kA1, 0);
  EXPECT_EQ(FirstDarkX(moved, a1Moved.Y, leftLine + 3, a1Moved.X), leftLine + 24);
}

// The first-line marker of the ruler dragged 48 pixels right (half an inch at 96 pixels
// per inch) comes to rest on the grid of the ruler's unit (half a subdivision: 1.25 mm,
// 1/16 inch, 3 pt, half a pica or 1 mm): the caret's paragraph gets that first-line indent
// in one undo step, and its first line starts as much further right on the screen.
TEST_F(DocumentMouseOnDisplayTest, DraggingTheFirstLineMarkerIndentsTheParagraph) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDoc& doc = Doc();
  const TPoint alpha = PointOf(0, 2);
  test::ClickAt(form, alpha);
  TRuler& ruler = form.HorizontalRuler();
  ASSERT_TRUE(ruler.IsVisible());
  ASSERT_EQ(ruler.State().PixelsPerInch, 96);
  const double gridSteps[] = {1440.0 / 2.54 / 8, 1440.0 / 16, 60.0, 120.0, 1440.0 / 25.4};
  ASSERT_LT(ruler.State().Unit, 5);
  const double step = gridSteps[ruler.State().Unit];
  const int32_t expectedTwips = int32_t(std::lround(std::round(720 / step) * step));
  const int32_t expectedShift = int32_t(std::lround(expectedTwips * 96 / 1440.0));
  const int32_t markerX = ruler.Layout().FirstIndentX;
  const TPoint lineStart = PointOf(0, 0);
  TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  const int32_t textBefore = FirstDarkX(before, lineStart.Y, lineStart.X - 20, lineStart.X + 40);
  ASSERT_GT(textBefore, 0);

  test::PressAt(ruler, {markerX, 4});
  test::DragMouseTo(ruler, {markerX + 20, 6});
  test::DragMouseTo(ruler, {markerX + 48, 6});
  EXPECT_EQ(ruler.Layout().FirstIndentX, markerX + expectedShift) << "the ruler shows the new place while dragging";
  EXPECT_EQ(ParProp(doc.Paragraph(0), int(TParProp::FirstIndent)), 0) << "nothing changes before the release";
  // A dotted guide runs down the view at the marker's new place.
  TSurface dragging;
  ASSERT_TRUE(test::CaptureFromScreen(form, dragging));
  const int32_t guideX = ruler.Bounds().Left + markerX + expectedShift;
  const TDocView& view = form.View();
  const TRect column{guideX, view.Area.Top, guideX + 1, view.Area.Top + view.Area.Height};
  EXPECT_GT(ChangedPixels(before, dragging, column), view.Area.Height / 3);
  EXPECT_EQ(ChangedPixels(before, dragging, {guideX + 3, view.Area.Top + 40, guideX + 4, view.Area.Top + 100}), 0);
  test::ReleaseAt(ruler, {markerX + 48, 6});
  EXPECT_EQ(ParProp(doc.Paragraph(0), int(TParProp::FirstIndent)), expectedTwips);
  EXPECT_EQ(ParProp(doc.Paragraph(1), int(TParProp::FirstIndent)), 0);

  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  const TPoint moved = PointOf(0, 0);
  EXPECT_NEAR(FirstDarkX(after, moved.Y, lineStart.X - 20, lineStart.X + 80), textBefore + expectedShift, 1);

  test::SendKey(form, test::TDisplayKey::Z, test::DisplayModifier::Ctrl, 52);
  EXPECT_EQ(ParProp(doc.Paragraph(0), int(TParProp::FirstIndent)), 0);
}

// The left margin's boundary on the ruler dragged 12 pixels left: the section's left margin
// shrinks to the grid value nearest 180 twips, and the text starts as much further left.
TEST_F(DocumentMouseOnDisplayTest, DraggingTheMarginBoundaryChangesTheSectionMargin) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  test::ClickAt(form, PointOf(0, 2));
  TRuler& ruler = form.HorizontalRuler();
  ASSERT_EQ(ruler.State().LeftMargin, 360);
  const double gridSteps[] = {1440.0 / 2.54 / 8, 1440.0 / 16, 60.0, 120.0, 1440.0 / 25.4};
  ASSERT_LT(ruler.State().Unit, 5);
  const double step = gridSteps[ruler.State().Unit];
  const int32_t expectedTwips = int32_t(std::lround(std::round(180 / step) * step));
  const int32_t expectedShift = int32_t(std::lround((360 - expectedTwips) * 96 / 1440.0));
  const int32_t edge = ruler.Layout().TextRect.Left;
  const TPoint lineStart = PointOf(0, 0);
  TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  const int32_t textBefore = FirstDarkX(before, lineStart.Y, lineStart.X - 30, lineStart.X + 40);

  test::PressAt(ruler, {edge - 2, 10});
  test::DragMouseTo(ruler, {edge - 8, 10});
  test::DragMouseTo(ruler, {edge - 14, 10});
  test::ReleaseAt(ruler, {edge - 14, 10});
  EXPECT_EQ(ruler.State().LeftMargin, expectedTwips);
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  const TPoint moved = PointOf(0, 0);
  EXPECT_NEAR(FirstDarkX(after, moved.Y, lineStart.X - 30, lineStart.X + 40), textBefore - expectedShift, 1);
  test::SendKey(form, test::TDisplayKey::Z, test::DisplayModifier::Ctrl, 52);
  EXPECT_EQ(ruler.State().LeftMargin, 360);
}

// A click on the ruler's band an inch right of the text's edge adds a left stop there (on the
// unit's grid) to the caret's paragraph only; the ruler draws its glyph at that place.
TEST_F(DocumentMouseOnDisplayTest, AClickOnTheRulerBandAddsATabStop) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDoc& doc = Doc();
  test::ClickAt(form, PointOf(0, 2));
  TRuler& ruler = form.HorizontalRuler();
  const double gridSteps[] = {1440.0 / 2.54 / 8, 1440.0 / 16, 60.0, 120.0, 1440.0 / 25.4};
  ASSERT_LT(ruler.State().Unit, 5);
  const double step = gridSteps[ruler.State().Unit];
  const int32_t expectedTwips = int32_t(std::lround(std::round(1440 / step) * step));
  const int32_t edge = ruler.Layout().TextRect.Left;
  ASSERT_TRUE(ruler.State().TabStops.empty());
  test::ClickAt(ruler, {edge + 96, 10});
  const int32_t index = ParProp(doc.Paragraph(0), int(TParProp::TabTable));
  ASSERT_GT(index, 0);
  const TTabTable* table = GetTabManager()->TableAt(index);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->size(), 1u);
  EXPECT_EQ(TabStopPosition((*table)[0]), expectedTwips);
  EXPECT_EQ(TabStopKind((*table)[0]), 0);
  EXPECT_EQ(ParProp(doc.Paragraph(1), int(TParProp::TabTable)), 0);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(ruler, shot));
  const int32_t glyphX = edge + int32_t(std::lround(expectedTwips * 96 / 1440.0));
  const int32_t bandBottom = RulerMetric::BandTop + RulerMetric::BandHeight;
  EXPECT_TRUE(IsDarkPixel(shot.PixelAt(glyphX, bandBottom - 2)));
  EXPECT_FALSE(IsDarkPixel(shot.PixelAt(glyphX + 8, bandBottom - 2)));
}

// A middle press starts free scrolling: within 16 pixels of the press nothing moves; further
// down the view scrolls by itself until the release ends it.
TEST_F(DocumentMouseOnDisplayTest, TheMiddleButtonScrollsFromAMarkedOrigin) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDocView& view = form.View();
  const TPoint origin{view.Area.Left + view.Area.Width / 2, view.Area.Top + 60};
  const int32_t top = view.Scroll.Y;
  TSurface unmarked, marked;
  ASSERT_TRUE(test::CaptureFromScreen(form, unmarked));
  test::PressAt(form, origin, TDisplayButton::Middle);
  EXPECT_TRUE(form.Flags() & DocFormFlag::WheelScrolling);
  // The marker stands on the origin: a plate with its dot in the middle.
  ASSERT_TRUE(test::CaptureFromScreen(form, marked));
  const TRect marker{origin.X - 15, origin.Y - 15, origin.X + 17, origin.Y + 17};
  EXPECT_GT(ChangedPixels(unmarked, marked, marker), 200);
  EXPECT_TRUE(IsDarkPixel(marked.PixelAt(origin.X, origin.Y)));
  EXPECT_EQ(ChangedPixels(unmarked, marked, {marker.Left - 30, marker.Top, marker.Left, marker.Bottom}), 0);
  test::DragMouseTo(form, {origin.X + 10, origin.Y + 12}, TDisplayButton::Middle);
  // Time must pass: the free scrolling moves on its own timer's ticks, and only their passing
  // shows that none of them moved the view (nothing tells of a scroll that did not happen).
  test::RunEventsFor(150);
  EXPECT_EQ(view.Scroll.Y, top) << "still within 16 pixels";
  test::DragMouseTo(form, {origin.X, origin.Y + 100}, TDisplayButton::Middle);
  test::SettleUntil([&] { return view.Scroll.Y > top + 20; });
  const int32_t scrolled = view.Scroll.Y;
  EXPECT_GT(scrolled, top + 20);
  test::ReleaseAt(form, {origin.X, origin.Y + 100}, TDisplayButton::Middle);
  EXPECT_FALSE(form.Flags() & DocFormFlag::WheelScrolling);
  EXPECT_FALSE(form.HasCapture());
  // Again the timer's ticks must pass to show that none scrolls any more.
  test::RunEventsFor(150);
  EXPECT_EQ(view.Scroll.Y, scrolled) << "the release stops the scrolling";
  // No trace of the marker, where it stood or where scrolling moved its pixels: none of its
  // grey ink is left in the band its pixels travel in, as in a fresh paint of the view.
  TSurface released, fresh;
  ASSERT_TRUE(test::CaptureFromScreen(form, released));
  form.RepaintView();
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(form, fresh));
  const auto markerInk = [&](const TSurface& shot) {
    int32_t ink = 0;
    for (int32_t y = view.Area.Top; y < std::min(view.Area.Top + view.Area.Height, shot.Height()); ++y)
      for (int32_t x = marker.Left; x < marker.Right; ++x) ink += (shot.PixelAt(x, y) & 0xFFFFFF) == 0x404040;
    return ink;
  };
  EXPECT_GT(markerInk(marked), 50);
  EXPECT_EQ(markerInk(released), markerInk(fresh));
}

// The first row's bottom border dragged 20 pixels down: the move snaps to the grid point
// nearest 300 twips and the row gets an "at least" height of its new extent, in one step;
// the second row's grid line is drawn that much lower.
TEST_F(DocumentMouseOnDisplayTest, DraggingARowBorderSetsTheRowHeight) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDoc& doc = Doc();
  constexpr int32_t kB1 = 4, kB2 = 8;
  const TPoint b1 = PointOf(kB1, 1);
  const TPoint b2 = PointOf(kB2, 1);
  TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  // The grid line between the rows, found on the screen below "B1".
  int32_t lineY = -1;
  for (int32_t y = b1.Y + 4; y < b2.Y && lineY < 0; ++y)
    if (IsDarkPixel(before.PixelAt(b1.X + 20, y))) lineY = y;
  ASSERT_GT(lineY, 0);
  const TMouseHit hit = form.Mouse().HitAt({b1.X + 20, lineY - 1});
  ASSERT_EQ(hit.BorderKind, 7);
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(doc, kB1, &rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->Format.Height, 0);
  test::PressAt(form, {b1.X + 20, lineY - 1});
  EXPECT_TRUE(form.Flags() & DocFormFlag::TableDrag);
  test::DragMouseTo(form, {b1.X + 20, lineY + 9});
  test::DragMouseTo(form, {b1.X + 20, lineY + 19});
  test::ReleaseAt(form, {b1.X + 20, lineY + 19});
  // 20 pixels (300 twips) down, snapped on the grid from where the border started.
  const int32_t rowTop = hit.CellRect.Top;
  const int32_t moved = int32_t(std::lround(OnBorderGrid(300) / 15.0));
  EXPECT_EQ(rows[0]->Format.Height, (hit.BorderY + moved - rowTop) * 15);
  EXPECT_EQ(rows[1]->Format.Height, 0);
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  int32_t movedY = -1;
  for (int32_t y = b1.Y + 4; y < b1.Y + 80 && movedY < 0; ++y)
    if (IsDarkPixel(after.PixelAt(b1.X + 20, y))) movedY = y;
  EXPECT_EQ(movedY, lineY + moved);
  test::SendKey(form, test::TDisplayKey::Z, test::DisplayModifier::Ctrl, 52);
  EXPECT_EQ(rows[0]->Format.Height, 0);
}

// A right click on plain text away from the caret moves the caret there and opens the menu
// with its top-left at the pointer: the clipboard and text formatting groups, and the
// numbered-list group for the list item clicked. On the picture the picture is selected and
// its group replaces the text one.
TEST_F(DocumentMouseOnDisplayTest, ARightClickOpensTheContextMenuAtThePointer) {
  TDocForm& form = Form();
  ASSERT_TRUE(test::WaitExposed(form));
  Focus();
  TDoc& doc = Doc();
  const TPoint word = PointOf(2, 6);  // "Third |paragraph"
  TRect menu{};
  bool open = false, hasCopy = false;
  {
    test::TOneShotTimer user(300, [&] {
      open = test::PopupMenuScreenRect(menu);
      hasCopy = test::ClickPopupMenuItem("Copy");
      test::ClosePopupMenu();
    });
    test::PressAt(form, {word.X + 1, word.Y}, TDisplayButton::Right);
    test::ReleaseAt(form, {word.X + 1, word.Y}, TDisplayButton::Right);
  }
  ASSERT_TRUE(open);
  EXPECT_TRUE(hasCopy);
  const TPoint screen = form.ClientToScreen({word.X + 1, word.Y});
  EXPECT_NEAR(menu.Left, screen.X, 2);
  EXPECT_NEAR(menu.Top, screen.Y, 2);
  EXPECT_EQ(doc.Caret.Par, 2);
  EXPECT_EQ(doc.Caret.Offset, 6);
  EXPECT_EQ(form.Mouse().LastContextGroups, 0x803u) << "clipboard, text formatting and the numbered list";

  const TPoint onPicture = PointOf(1, 8);
  {
    test::TOneShotTimer user(300, [&] { test::ClosePopupMenu(); });
    test::PressAt(form, {onPicture.X + 10, onPicture.Y}, TDisplayButton::Right);
    test::ReleaseAt(form, {onPicture.X + 10, onPicture.Y}, TDisplayButton::Right);
  }
  EXPECT_TRUE(IsSingleObjectSelected(doc));
  EXPECT_EQ(form.Mouse().LastContextGroups, 0x5u) << "clipboard and picture";
}

}  // namespace
}  // namespace qlx
