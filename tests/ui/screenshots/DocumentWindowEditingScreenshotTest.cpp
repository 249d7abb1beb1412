// The document window on the display, driven by the toolkit's own events: a double click
// into a page's header and typing there, the horizontal ruler over a table row showing the
// cells' boundaries, and the dotted guide a table border drag draws. Each result is read
// from the model and checked again on the screen against the layout's own geometry.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/Ruler.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qlx {
namespace {

using platform::TSurface;

int PixelsChangedIn(const TSurface& a, const TSurface& b, const TRect& r) {
  int changed = 0;
  for (int32_t y = std::max(0, r.Top); y < std::min({r.Bottom, a.Height(), b.Height()}); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min({r.Right, a.Width(), b.Width()}); ++x)
      changed += a.PixelAt(x, y) != b.PixelAt(x, y);
  return changed;
}

bool IsGridInk(uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 128; }

int32_t FirstGridInkX(const TSurface& shot, int32_t y, int32_t from, int32_t to) {
  for (int32_t x = std::max(0, from); x < std::min(to, shot.Width()); ++x)
    if (IsGridInk(shot.PixelAt(x, y))) return x;
  return -1;
}

void SaveShot(const TSurface& shot, const char* name) {
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name);
}

class DocumentEditingOnDisplayTest : public testing::Test {
 protected:
  void Open(const char* fixture, TSize client) {
    SetCaretBlinkInterval(0);
    Session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy(fixture)}, platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    // Inches whatever the locale's default (the start-up reads the unit from the options).
    UnitBefore = CurrentMeasurementUnit();
    SetCurrentMeasurementUnit(TMeasurementUnit::Inches);
    test::SettleEvents();
    if (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->FormOf(*doc)->SetClientSize(client);
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(Form()));
    ASSERT_TRUE(test::FocusInMainWindow(Form()));
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
    SetCurrentMeasurementUnit(UnitBefore);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  TPoint WindowPointOf(int32_t par, int32_t offset) {
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(Form().View(), pos, p));
    return Form().DocToWindowPoint({p.X, (p.Top + p.Bottom) / 2});
  }
  // Window point at twips from page 0's top-left corner.
  TPoint PageTwipsToWindow(int32_t x, int32_t y) {
    const TRect page = Form().View().PageRect(0);
    return Form().DocToWindowPoint({page.Left + Doc().TwipsToPixelsX(x), page.Top + Doc().TwipsToPixelsY(y)});
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TMeasurementUnit UnitBefore = TMeasurementUnit::Inches;
};

// A double click in the band above page 1's top margin edits that page's header (the first
// page's own, "First header"); typed letters go into it and not into the body; the vertical
// ruler shows the header zone; a double click on the body goes back to where the caret was.
TEST_F(DocumentEditingOnDisplayTest, DoubleClickIntoTheHeaderThenTypingEditsTheHeader) {
  Open("data/rtf/headers_footers.rtf", {640, 420});
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TPage* page = DocLayout(doc).Page(0);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->HeaderField, nullptr);
  const TPageFormat& format = page->Section->PageFormat;
  ASSERT_LT(format.HeaderDistance + 200, format.TopMargin);
  const std::string bodyBefore = test::DumpTaggedText(doc.Paragraph(doc.Caret.Par));
  const TDocPos bodyCaret = doc.Caret;
  const TPoint inHeader = PageTwipsToWindow(format.LeftMargin + 300, format.HeaderDistance + 120);
  TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  EXPECT_EQ(form.Mouse().HitAt(inHeader).Zone, TPageZone::Header);
  test::DoubleClickAt(form, inHeader);
  ASSERT_TRUE(form.View().EditingHeaderFooter());
  EXPECT_EQ(form.View().EditedHeaderFooter(), page->HeaderField);
  EXPECT_EQ(doc.GetStoryOfParagraph(doc.Caret.Par), TStory::HeadersFooters);
  EXPECT_EQ(form.VerticalRuler().State().EditedZone, 1);

  test::TypeText(form, u"Zq");
  test::SettleEvents();
  const std::string header = test::DumpTaggedText(doc.Paragraph(doc.Caret.Par));
  EXPECT_NE(header.find("ZqFirst header"), std::string::npos) << header;
  EXPECT_EQ(test::DumpTaggedText(doc.Paragraph(bodyCaret.Par)), bodyBefore) << "the body keeps its text";
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  SaveShot(after, "header_editing.png");
  // The header's line now starts with the typed letters: its ink grew to the right of where
  // the old text started, within the band above the top margin.
  const TPoint headerTop = PageTwipsToWindow(format.LeftMargin, format.HeaderDistance);
  const TPoint marginTop = PageTwipsToWindow(format.LeftMargin + 2880, format.TopMargin);
  EXPECT_GT(PixelsChangedIn(before, after, {headerTop.X, headerTop.Y, marginTop.X, marginTop.Y}), 40);
  // The caret stands after "Zq" on the screen: its line box is in the header band.
  TCaretPoint caret;
  ASSERT_TRUE(PosToPoint(form.View(), doc.Caret, caret));
  const TPoint caretWindow = form.DocToWindowPoint({caret.X, caret.Top});
  EXPECT_LT(caretWindow.Y, marginTop.Y);
  EXPECT_GT(caretWindow.X, headerTop.X);

  // Back to the body by a double click below the top margin.
  test::DoubleClickAt(form, PageTwipsToWindow(format.LeftMargin + 300, format.TopMargin + 400));
  EXPECT_FALSE(form.View().EditingHeaderFooter());
  EXPECT_EQ(doc.GetStoryOfParagraph(doc.Caret.Par), TStory::Main);
  EXPECT_EQ(doc.Caret.Par, bodyCaret.Par);
  EXPECT_EQ(form.VerticalRuler().State().EditedZone, 0);
}

// The caret in cell B1 of a row of three cells (1680, 3360, 5040 twips, gap 108): the ruler
// shows a strip at every cell boundary, each centred on the table's grid line below it, and
// its hanging indent marker on the cell's text start.
TEST_F(DocumentEditingOnDisplayTest, TheRulerShowsTheColumnMarksOfTheCaretRow) {
  Open("data/rtf/mouse_window.rtf", {425, 295});
  TDocForm& form = Form();
  TDoc& doc = Doc();
  constexpr int32_t kA1 = 3, kB1 = 4;
  const TPoint b1 = WindowPointOf(kB1, 1);
  test::ClickAt(form, b1);
  test::SettleEvents();
  ASSERT_EQ(doc.Caret.Par, kB1);
  TRuler& ruler = form.HorizontalRuler();
  const std::vector<TRulerCellBoundary> expected = {{0, 108}, {1572, 1788}, {3252, 3468}, {4932, 5040}};
  EXPECT_EQ(ruler.State().CellBoundaries, expected);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  SaveShot(shot, "ruler_table_marks.png");
  const TRect bounds = ruler.Bounds();
  const int32_t bandY = bounds.Top + RulerMetric::BandTop + 2;
  ASSERT_EQ(ruler.Layout().BoundaryRects.size(), 4u);
  // On the screen: the strip's middle has the margin grey, the cell text beside it is white.
  for (const TRect& strip : ruler.Layout().BoundaryRects) {
    const int32_t middle = bounds.Left + (strip.Left + strip.Right) / 2;
    SCOPED_TRACE(middle);
    EXPECT_EQ(shot.PixelAt(middle, bandY) & 0xFFFFFF, 0xB4B4B4u);
  }
  const TRect& second = ruler.Layout().BoundaryRects[1];
  EXPECT_EQ(shot.PixelAt(bounds.Left + second.Right + 4, bandY) & 0xFFFFFF, 0xFFFFFFu);
  // The grid line between A1 and B1 on the page stands under the second strip's middle.
  const int32_t gridX = FirstGridInkX(shot, b1.Y, WindowPointOf(kA1, 2).X + 3, WindowPointOf(kB1, 0).X - 1);
  ASSERT_GT(gridX, 0);
  EXPECT_NEAR(gridX, bounds.Left + (second.Left + second.Right) / 2, 1);
  // The hanging marker on B1's first character.
  EXPECT_NEAR(bounds.Left + ruler.Layout().LeftIndentX, WindowPointOf(kB1, 0).X, 1);
  // Just right of the grid line the hit is in B1's cell zone; on the line it is a border.
  const TMouseHit zone = form.Mouse().HitAt({gridX + 3, b1.Y});
  EXPECT_TRUE(zone.CellSelectionZone);
  EXPECT_EQ(zone.BorderKind, 0);
  EXPECT_EQ(zone.Page, 0);
  EXPECT_EQ(zone.Zone, TPageZone::Body);
  EXPECT_FALSE(form.Mouse().HitAt({gridX, b1.Y}).CellSelectionZone);
}

// A column border pressed and dragged: while the button is down the view shows a dotted
// guide (three inverted pixels of every eight) down the snapped place, none where it was
// pressed, and the table is unchanged; with Alt the guide follows the pointer exactly; the
// release moves the border there and the guide is gone.
TEST_F(DocumentEditingOnDisplayTest, ADraggedTableBorderShowsADottedGuideUntilTheRelease) {
  Open("data/rtf/mouse_window.rtf", {425, 295});
  TDocForm& form = Form();
  TDoc& doc = Doc();
  constexpr int32_t kA1 = 3, kB1 = 4;
  const TPoint b1 = WindowPointOf(kB1, 0);
  TSurface before, during, free, released;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  const int32_t lineX = FirstGridInkX(before, b1.Y, WindowPointOf(kA1, 2).X + 3, b1.X - 1);
  ASSERT_GT(lineX, 0);
  const TMouseHit hit = form.Mouse().HitAt({lineX, b1.Y});
  ASSERT_EQ(hit.BorderTwips, 1680);
  test::PressAt(form, {lineX, b1.Y});
  ASSERT_TRUE(form.Flags() & DocFormFlag::TableDrag);
  test::DragMouseTo(form, {lineX + 10, b1.Y});
  test::DragMouseTo(form, {lineX + 24, b1.Y});
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(form, during));
  SaveShot(during, "table_border_drag_feedback.png");
  // 24 pixels right is 2040 twips; the nearest point of the 1/16-inch grid (90 twips) is
  // 2070: the guide stands 26 pixels right of the border.
  const int32_t snappedX = hit.BorderX + 26;
  const TDocView& view = form.View();
  const int32_t top = view.Area.Top, bottom = view.Area.Top + view.Area.Height;
  const auto guideDots = [&](const TSurface& shot, int32_t x) {
    int inverted = 0, other = 0;
    for (int32_t y = top; y < bottom; ++y) {
      const uint32_t was = before.PixelAt(x, y) & 0xFFFFFF, now = shot.PixelAt(x, y) & 0xFFFFFF;
      if (was == now) continue;
      if (now == (was ^ 0xFFFFFFu) && (y - top) % 8 <= 4 && (y - top) % 2 == 0) ++inverted;
      else ++other;
    }
    return std::make_pair(inverted, other);
  };
  const auto [dots, stray] = guideDots(during, snappedX);
  EXPECT_GE(dots, (bottom - top) * 3 / 8 - 3);
  EXPECT_EQ(stray, 0);
  EXPECT_EQ(guideDots(during, snappedX - 1).first + guideDots(during, snappedX + 1).first, 0) << "one pixel wide";
  EXPECT_EQ(guideDots(during, hit.BorderX).first, 0) << "no guide left at the press";
  std::vector<TTableRow*> rows;
  TableRowsOfParagraph(doc, kA1, &rows);
  for (TTableRow* row : rows) EXPECT_EQ(row->Format.Cell(0).Right, 1680) << "nothing changes before the release";

  // With Alt 23 pixels (345 twips, off the grid) is where the guide stands.
  test::DragMouseTo(form, {lineX + 23, b1.Y}, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  test::SettleEvents();
  ASSERT_TRUE(test::CaptureFromScreen(form, free));
  EXPECT_GE(guideDots(free, hit.BorderX + 23).first, (bottom - top) * 3 / 8 - 3);
  EXPECT_EQ(guideDots(free, snappedX).first, 0) << "the first guide was erased";
  test::ReleaseAt(form, {lineX + 23, b1.Y}, test::TDisplayButton::Left, test::DisplayModifier::Alt);
  EXPECT_FALSE(form.Flags() & DocFormFlag::TableDrag);
  rows.clear();
  TableRowsOfParagraph(doc, kA1, &rows);
  for (TTableRow* row : rows) EXPECT_EQ(row->Format.Cell(0).Right, 1680 + 345);
  ASSERT_TRUE(test::CaptureFromScreen(form, released));
  EXPECT_EQ(FirstGridInkX(released, WindowPointOf(kB1, 0).Y, lineX + 3, WindowPointOf(kB1, 0).X - 1), lineX + 23);
}

// Keys that depend on where the caret is, through the toolkit's key path: Tab in the table's
// last cell appends a row and puts the caret in it, Tab in a cell moves to the next, Enter on
// a row's end mark adds a row after it, and Backspace at the start of a list item takes its
// number away without joining it to the paragraph before. The screen shows the new rows'
// grid lines and the number gone.
TEST_F(DocumentEditingOnDisplayTest, ContextKeysActOnTablesAndListItems) {
  Open("data/rtf/mouse_window.rtf", {425, 295});
  TDocForm& form = Form();
  TDoc& doc = Doc();
  constexpr uint32_t kXTab = 23, kXReturn = 36, kXBackspace = 22;
  constexpr int32_t kList = 2, kA1 = 3, kB1 = 4, kRowEnd1 = 6, kC2 = 9;
  const auto rowCount = [&] {
    std::vector<TTableRow*> rows;
    TableRowsOfParagraph(doc, kA1, &rows);
    return rows.size();
  };
  ASSERT_EQ(rowCount(), 2u);
  const int32_t parsBefore = doc.ParagraphCount();

  test::ClickAt(form, WindowPointOf(kA1, 1));
  test::SendKey(form, test::TDisplayKey::Tab, 0, kXTab);
  EXPECT_EQ(doc.Caret.Par, kB1) << "Tab moves to the next cell";
  EXPECT_EQ(doc.ParagraphCount(), parsBefore) << "and types no tab";

  TSurface before, after;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  const TPoint c2 = WindowPointOf(kC2, 1);
  test::ClickAt(form, c2);
  test::SendKey(form, test::TDisplayKey::Tab, 0, kXTab);
  EXPECT_EQ(rowCount(), 3u) << "Tab in the last cell appends a row";
  EXPECT_EQ(doc.ParagraphCount(), parsBefore + 4);
  EXPECT_TRUE(IsTableParagraph(doc, doc.Caret.Par));
  EXPECT_GT(doc.Caret.Par, kC2 + 1) << "the caret is in the new row";
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  // A new row of grid lines below the second row, where the filler text was.
  EXPECT_GT(PixelsChangedIn(before, after, {form.View().Area.Left, c2.Y + 12, c2.X + 120, c2.Y + 40}), 100);

  SetCaretAtParChar(form.View(), kRowEnd1, 0, 0);
  test::SendKey(form, test::TDisplayKey::Return, 0, kXReturn);
  EXPECT_EQ(rowCount(), 4u) << "Enter on the end mark of the first row adds a row";
  EXPECT_TRUE(IsTableParagraph(doc, doc.Caret.Par));
  EXPECT_GT(doc.Caret.Par, kRowEnd1);

  const std::string previous = test::DumpTaggedText(doc.Paragraph(kList - 1));
  ASSERT_TRUE(doc.Paragraph(kList).HasListLabel());
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  const TPoint itemStart = WindowPointOf(kList, 0);
  test::ClickAt(form, itemStart);
  ASSERT_EQ(doc.Caret.Par, kList);
  ASSERT_EQ(doc.Caret.Offset, 0);
  const int32_t pars = doc.ParagraphCount();
  test::SendKey(form, test::TDisplayKey::Backspace, 0, kXBackspace);
  EXPECT_EQ(GetParFormatField(doc.Paragraph(kList).Format, TParProp::List), 0) << test::DumpModel(doc);
  EXPECT_EQ(doc.ParagraphCount(), pars) << "the paragraph mark before stays";
  EXPECT_EQ(test::DumpTaggedText(doc.Paragraph(kList - 1)), previous);
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  SaveShot(after, "context_keys.png");
  // The number "1." stood left of the item's text: that stretch changed.
  EXPECT_GT(PixelsChangedIn(before, after, {form.View().Area.Left, itemStart.Y - 6, itemStart.X - 2, itemStart.Y + 6}), 10);

  // Enter while a dead key waits for its letter breaks the paragraph once, at its release.
  const int32_t parsBeforeEnter = doc.ParagraphCount();
  test::SendKey(form, test::TDisplayKey::DeadAcute, 0, 0);
  test::PressKey(form, test::TDisplayKey::Return, 0, kXReturn);
  EXPECT_EQ(doc.ParagraphCount(), parsBeforeEnter) << "not at the press";
  test::ReleaseKey(form, test::TDisplayKey::Return, 0, kXReturn);
  EXPECT_EQ(doc.ParagraphCount(), parsBeforeEnter + 1);
  test::SendKey(form, test::TDisplayKey::Return, 0, kXReturn);
  EXPECT_EQ(doc.ParagraphCount(), parsBeforeEnter + 2) << "the next Enter acts at once again";
}

}  // namespace
}  // namespace qlx
