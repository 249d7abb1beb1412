// The mouse on the document window's smaller controls, on the display with the toolkit's own
// mouse events: the vertical ruler's top boundary dragged (the section's margin), a table
// row inserted by its "+" marker (one Undo), a heading collapsed and expanded by its marker,
// the window split by dragging the split box (each pane keeping its zoom), and the white space
// between pages hidden and shown again by a double click in the gap. Every result
// is read from the model and checked again in the pixels on the screen.
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/OwnWindowsOnScreen.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/FakeHome.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/window/Ruler.h"
#include "ui/document/window/SplitWindow.h"
#include "ui/document/window/WhiteSpaceView.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/UserOnDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace qlx {
namespace {

using platform::TSurface;

bool IsDarkInk(uint32_t pixel) {
  return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 128;
}

// The first row from `from` down to `to` with a dark pixel between x and x + width.
int32_t FirstInkRow(const TSurface& shot, int32_t x, int32_t width, int32_t from, int32_t to) {
  for (int32_t y = std::max(0, from); y < std::min(to, shot.Height()); ++y)
    for (int32_t i = std::max(0, x); i < std::min(x + width, shot.Width()); ++i)
      if (IsDarkInk(shot.PixelAt(i, y))) return y;
  return -1;
}

void Save(const TSurface& shot, const std::string& name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
}
void SaveShot(const TSurface& shot, const std::string& name) { Save(shot, name); }

class DocumentMarkersOnDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCaretBlinkInterval(0);
    const String file = test::PrivateFixtureCopy("data/rtf/mouse_markers.rtf");
    Session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
    // Drags snap to the ruler unit's grid: inches whatever the locale says.
    UnitBefore = CurrentMeasurementUnit();
    SetCurrentMeasurementUnit(TMeasurementUnit::Inches);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    // The window is made larger than the room the board a new user finds open leaves it.
    test::CloseControlBoardAtStart();
    if (TDoc* doc = GetActiveDoc()) GetDocDispatcher()->FormOf(*doc)->SetClientSize({480, 400});
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(Form()));
    ASSERT_TRUE(test::FocusInMainWindow(Form()));
  }
  void TearDown() override {
    test::StopTestShell(std::move(Session));
    WhiteSpaceHiddenOption() = false;
    SetCurrentMeasurementUnit(UnitBefore);
    SetCaretBlinkInterval(530);
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  // The window point of a text position: its caret x, the middle of its line.
  TPoint PointOf(int32_t par, int32_t offset) {
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(Form().View(), pos, p));
    return Form().DocToWindowPoint({p.X, (p.Top + p.Bottom) / 2});
  }
  std::string TextOf(int32_t par) {
    const String& text = Doc().Paragraph(par).PlainText();
    std::string out;
    for (const char16_t c : text)
      if (c >= 32 && c < 127) out += char(c);
    return out;
  }
  void Save(const TSurface& shot, const std::string& name) { SaveShot(shot, name); }
  void Undo() { test::SendKey(Form(), test::TDisplayKey::Z, test::DisplayModifier::Ctrl, 52); }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  TMeasurementUnit UnitBefore = TMeasurementUnit::Inches;
};

// The vertical ruler's upper boundary dragged 48 pixels down (half an inch at 100 %): the
// section's top margin grows from 720 to 1440 twips in one operation, the ruler's white band
// and the first line of text start 48 pixels lower on the screen, and one Undo takes it back.
TEST_F(DocumentMarkersOnDisplayTest, TheTopMarginIsDraggedOnTheVerticalRuler) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  test::ClickAt(form, PointOf(1, 3));
  TRuler& ruler = form.VerticalRuler();
  ASSERT_TRUE(ruler.IsVisible());
  ASSERT_EQ(ruler.State().TopMargin, 720);
  const int32_t edge = ruler.Layout().TextRect.Top;
  const TPoint heading = PointOf(0, 0);
  TSurface before;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  const int32_t textX = heading.X, textWidth = 60;
  const int32_t inkBefore = FirstInkRow(before, textX, textWidth, form.ViewArea().Top, heading.Y + 20);
  ASSERT_GT(inkBefore, 0);

  test::PressAt(ruler, {10, edge - 1});
  test::DragMouseTo(ruler, {10, edge + 20});
  test::DragMouseTo(ruler, {10, edge + 47});
  EXPECT_EQ(ruler.Layout().TextRect.Top, edge + 48) << "the ruler shows the new margin while dragging";
  EXPECT_EQ(doc.GetPageFormatSection(0)->PageFormat.TopMargin, 720) << "nothing changes before the release";
  TSurface dragging;
  ASSERT_TRUE(test::CaptureFromScreen(form, dragging));
  Save(dragging, "vertical_ruler_dragging");
  // The dotted guide across the view at the new boundary: every other pixel changed.
  const int32_t guideY = ruler.Bounds().Top + edge + 48;
  int changed = 0;
  for (int32_t x = form.ViewArea().Left; x < form.ViewArea().Left + 100; ++x)
    changed += before.PixelAt(x, guideY) != dragging.PixelAt(x, guideY);
  EXPECT_GE(changed, 40);
  test::ReleaseAt(ruler, {10, edge + 47});

  EXPECT_EQ(doc.GetPageFormatSection(0)->PageFormat.TopMargin, 1440);
  EXPECT_EQ(doc.GetPageFormatSection(0)->PageFormat.BottomMargin, 720) << "the other margins stay";
  TSurface after;
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  Save(after, "vertical_ruler_top_margin");
  EXPECT_EQ(FirstInkRow(after, textX, textWidth, form.ViewArea().Top, heading.Y + 80), inkBefore + 48)
      << "the text starts half an inch lower";
  // The ruler's white band starts at the new margin.
  const int32_t column = ruler.Bounds().Left + RulerMetric::BandTop + 2;
  const int32_t bandTop = ruler.Bounds().Top + edge + 48;
  EXPECT_NE(after.PixelAt(column, bandTop - 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(after.PixelAt(column, bandTop + 2) & 0xFFFFFF, 0xFFFFFFu);

  Undo();
  EXPECT_EQ(doc.GetPageFormatSection(0)->PageFormat.TopMargin, 720);
}

// The table's left border and the border between its rows, found on the screen: a "+" marker
// shows left of the table at that border when the pointer comes near, and a click on it puts
// an empty row between the two, copied from the first; one Undo removes it.
TEST_F(DocumentMarkersOnDisplayTest, ARowIsInsertedByItsMarker) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  ASSERT_EQ(TextOf(4), "A1");
  ASSERT_EQ(TextOf(7), "A2");
  ASSERT_EQ(TableRowSpans(doc, 4).size(), 2u);
  const TPoint a1 = PointOf(4, 1), a2 = PointOf(7, 1), cellText = PointOf(4, 0);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  // The border between the rows: the first dark row between A1's and A2's middles, in the
  // cell's padding left of the text; the table's left border: the first dark pixel left of
  // that padding.
  int32_t border = -1;
  for (int32_t y = a1.Y + 4; y < a2.Y - 4 && border < 0; ++y)
    if (IsDarkInk(shot.PixelAt(cellText.X - 3, y))) border = y;
  ASSERT_GT(border, 0);
  int32_t left = -1;
  for (int32_t x = cellText.X - 2; x > form.ViewArea().Left && left < 0; --x)
    if (IsDarkInk(shot.PixelAt(x, a1.Y))) left = x;
  ASSERT_GT(left, 0);

  test::MoveMouse(form, a1);
  test::SettleEvents();
  const TPoint near{left - 8, border};
  test::MoveMouse(form, near);
  test::SettleEvents();
  const TDocMouse::TInsertMarker marker = form.Mouse().InsertMarkerAt(near);
  ASSERT_EQ(marker.Kind, 1);
  TSurface shown;
  ASSERT_TRUE(test::CaptureFromScreen(form, shown));
  Save(shown, "table_row_marker");
  // The marker's frame stands left of the table across the border.
  int blue = 0;
  for (int32_t y = border - 8; y <= border + 8; ++y)
    for (int32_t x = left - 16; x < left; ++x)
      blue += (shown.PixelAt(x, y) & 0xFFFFFF) == 0x0078D7u;
  EXPECT_GE(blue, 12) << "the marker is painted";

  test::ClickAt(form, near);
  const auto rows = TableRowSpans(doc, 4);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(TextOf(rows[0].First), "A1");
  EXPECT_EQ(TextOf(rows[1].First), "") << "the new row is empty";
  EXPECT_EQ(TextOf(rows[2].First), "A2");
  TSurface inserted;
  ASSERT_TRUE(test::CaptureFromScreen(form, inserted));
  Save(inserted, "table_row_inserted");
  EXPECT_GT(PointOf(rows[2].First, 1).Y, a2.Y + 10) << "A2 is shown a row lower";

  Undo();
  EXPECT_EQ(TableRowSpans(doc, 4).size(), 2u);
  EXPECT_EQ(TextOf(7), "A2");
}

// The marker before a heading: shown when the pointer rests on the heading, a click on it
// hides the text down to the next heading (the second heading moves up to where the first
// body line was), and a second click shows it again.
TEST_F(DocumentMarkersOnDisplayTest, AHeadingIsCollapsedByItsMarker) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  ASSERT_TRUE(IsCollapsibleHeading(doc, 0));
  const TPoint heading = PointOf(0, 0), body = PointOf(1, 0), second = PointOf(3, 0);
  test::MoveMouse(form, PointOf(0, 3));
  test::SettleEvents();
  const TRect marker = form.Mouse().CollapseMarkerRect(0);
  ASSERT_FALSE(marker.IsEmpty());
  EXPECT_EQ(marker.Right, heading.X) << "right before the heading's text";
  TSurface hovered;
  ASSERT_TRUE(test::CaptureFromScreen(form, hovered));
  Save(hovered, "collapse_marker_shown");
  EXPECT_GT(FirstInkRow(hovered, marker.Left, marker.Width(), marker.Top, marker.Bottom), 0) << "the marker is drawn";

  test::ClickAt(form, {(marker.Left + marker.Right) / 2, heading.Y});
  EXPECT_TRUE(IsParagraphHidden(doc, 1));
  EXPECT_TRUE(IsParagraphHidden(doc, 2));
  EXPECT_FALSE(IsParagraphHidden(doc, 3));
  EXPECT_EQ(PointOf(3, 0).Y, body.Y) << "the second heading takes the first body line's place";
  TSurface collapsed;
  ASSERT_TRUE(test::CaptureFromScreen(form, collapsed));
  Save(collapsed, "heading_collapsed");
  // The second heading's text is drawn a line under the first heading's.
  EXPECT_GT(FirstInkRow(collapsed, body.X, 80, body.Y - 4, body.Y + 4), 0);

  test::ClickAt(form, {(marker.Left + marker.Right) / 2, heading.Y});
  EXPECT_FALSE(IsParagraphHidden(doc, 1));
  EXPECT_EQ(PointOf(3, 0).Y, second.Y);
}

// The split box above the vertical scroll bar dragged 40 % of the way down the view: while
// dragging the hint tells the share, and at the release the window is split there with the
// new pane above and the live view below. The live pane zooms alone; swapping the panes
// swaps the zooms.
TEST_F(DocumentMarkersOnDisplayTest, DraggingTheSplitBoxSplitsTheWindow) {
  TDocForm& form = Form();
  TDoc& doc = Doc();
  TSplitWindow& split = form.Split();
  const TRect box = split.SplitBox();
  ASSERT_FALSE(box.IsEmpty());
  const TRect area = form.GetViewRect();
  EXPECT_EQ(box.Left, area.Right) << "over the vertical scroll bar";
  EXPECT_EQ(box.Right, form.ClientSize().Width);
  TSurface unsplit;
  ASSERT_TRUE(test::CaptureFromScreen(form, unsplit));
  Save(unsplit, "split_box");
  EXPECT_EQ(unsplit.PixelAt(box.Left + 3, box.Top + 2) & 0xFFFFFF, 0xD8D8D8u) << "the box is drawn";

  const int32_t usable = area.Height() - split.State().ResizerThickness;
  const int32_t y = area.Top + usable * 2 / 5;
  test::PressAt(form, {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2});
  test::DragMouseTo(form, {(box.Left + box.Right) / 2, area.Top + 30});
  test::DragMouseTo(form, {(box.Left + box.Right) / 2, y});
  const double share = std::round(200.0 * (y - area.Top) / usable) / 2;
  const std::string expected = (share == std::floor(share) ? std::to_string(int(share)) : std::to_string(int(share)) + ".5") + "%";
  EXPECT_EQ(std::string(split.DragHint().begin(), split.DragHint().end()), expected);
  EXPECT_FALSE(split.On()) << "nothing splits before the release";
  test::ReleaseAt(form, {(box.Left + box.Right) / 2, y});

  ASSERT_TRUE(split.On());
  EXPECT_TRUE(split.DragHint().empty());
  EXPECT_TRUE(split.SplitBox().IsEmpty());
  const TRect upper = split.InactivePane();
  EXPECT_EQ(upper.Top, area.Top);
  EXPECT_NEAR(upper.Bottom, y, 1) << "the splitter stands where the box was let go";
  EXPECT_EQ(form.GetViewRect().Top, split.Splitter().Bottom) << "the live view is the lower pane";
  TSurface splitShot;
  ASSERT_TRUE(test::CaptureFromScreen(form, splitShot));
  Save(splitShot, "split_by_box");
  // The splitter's face across the window where the box was let go.
  const TRect s = split.Splitter();
  EXPECT_EQ(splitShot.PixelAt(s.Left + 50, s.Top + 1) & 0xFFFFFF, 0xD8D8D8u);
  EXPECT_NE(unsplit.PixelAt(s.Left + 50, s.Top + 1), splitShot.PixelAt(s.Left + 50, s.Top + 1));

  // Each pane its own zoom.
  ExecuteCommand(6196);
  test::SettleEvents();
  EXPECT_EQ(doc.Zoom(), 110);
  EXPECT_EQ(split.InactiveZoom(), 100);
  ExecuteCommand(8133);
  test::SettleEvents();
  EXPECT_EQ(doc.Zoom(), 100);
  EXPECT_EQ(split.InactiveZoom(), 110);
  TSurface swapped;
  ASSERT_TRUE(test::CaptureFromScreen(form, swapped));
  Save(swapped, "split_panes_zoomed");
}

// A double click in the gap between the first two pages hides the white space: each page is
// cut to its text (4320 - 2 * 720 twips: 192 pixels instead of 288), the pages stand 2 pixels
// apart, the first visible page keeps its place on the screen, and the second page's first
// line follows the first page's last one closely. A double click in the thin gap shows it
// again.
TEST_F(DocumentMarkersOnDisplayTest, ADoubleClickInThePageGapHidesTheWhiteSpace) {
  TDocForm& form = Form();
  TDocView& view = form.View();
  ASSERT_FALSE(WhiteSpaceHiddenOption());
  const TRect first = view.PageRect(0), second = view.PageRect(1);
  ASSERT_EQ(first.Height(), 288);
  ASSERT_EQ(second.Top - first.Bottom, 10);
  // The gap in the middle of the view.
  form.ScrollViewTo({view.Scroll.X, first.Bottom - form.GetViewRect().Height() / 2});
  test::SettleEvents();
  ASSERT_EQ(view.FirstVisiblePage(), 0);
  const int32_t firstOnScreen = first.Top - view.Scroll.Y;
  const TPoint gap = form.DocToWindowPoint({first.Left + 100, first.Bottom + 5});
  ASSERT_TRUE(form.GetViewRect().Contains(gap));
  TSurface before;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  Save(before, "white_space_shown");
  const int32_t textX = form.DocToWindowPoint({first.Left + 48, 0}).X;
  const int32_t gapY = form.DocToWindowPoint({0, first.Bottom}).Y;
  // Under the gap the second page's top margin: its first ink half an inch down.
  EXPECT_GE(FirstInkRow(before, textX, 100, gapY + 12, gapY + 120) - (gapY + 10), 48);

  test::DoubleClickAt(form, gap);
  test::SettleEvents();
  ASSERT_TRUE(WhiteSpaceHiddenOption());
  EXPECT_EQ(GetCommandManager()->GetCheckState(8110), 1);
  const TRect cutFirst = view.PageRect(0), cutSecond = view.PageRect(1);
  EXPECT_EQ(cutFirst.Height(), 192);
  EXPECT_EQ(cutSecond.Height(), 192);
  EXPECT_EQ(cutSecond.Top - cutFirst.Bottom, 2);
  EXPECT_EQ(cutFirst.Top - view.Scroll.Y, firstOnScreen) << "the first visible page keeps its place";
  TSurface hidden;
  ASSERT_TRUE(test::CaptureFromScreen(form, hidden));
  Save(hidden, "white_space_hidden");
  const int32_t cutGapY = form.DocToWindowPoint({0, cutFirst.Bottom}).Y;
  ASSERT_TRUE(form.GetViewRect().Contains({textX, cutGapY + 12}));
  const int32_t middleX = form.DocToWindowPoint({cutFirst.Left + cutFirst.Width() / 2, 0}).X;
  EXPECT_NE(hidden.PixelAt(middleX, cutGapY) & 0xFFFFFF, 0xFFFFFFu) << "the gap is painted";
  EXPECT_EQ(hidden.PixelAt(middleX, cutGapY - 3) & 0xFFFFFF, 0xFFFFFFu) << "above it the page";
  const int32_t nextInk = FirstInkRow(hidden, textX, 100, cutGapY + 2, cutGapY + 60);
  EXPECT_GT(nextInk, cutGapY + 1);
  EXPECT_LT(nextInk, cutGapY + 12) << "the second page's text starts right under the gap";
  // The vertical ruler shows no margins on the cut pages: its band is white from the page's
  // top, and it offers no margin boundary to drag.
  TRuler& ruler = form.VerticalRuler();
  EXPECT_EQ(ruler.State().TopMargin, 0);
  const int32_t pageTopOnRuler = form.DocToWindowPoint({0, cutSecond.Top}).Y - ruler.Bounds().Top;
  EXPECT_EQ(ruler.Layout().TextRect.Top, pageTopOnRuler);
  EXPECT_EQ(hidden.PixelAt(ruler.Bounds().Left + RulerMetric::BandTop + 2, form.DocToWindowPoint({0, cutSecond.Top}).Y + 3) & 0xFFFFFF,
            0xFFFFFFu);

  test::DoubleClickAt(form, {gap.X, cutGapY + 1});
  test::SettleEvents();
  EXPECT_FALSE(WhiteSpaceHiddenOption());
  EXPECT_EQ(view.PageRect(0).Height(), 288);
  EXPECT_EQ(view.PageRect(1).Top - view.PageRect(0).Bottom, 10);
}

// A two-column section: the horizontal ruler shows the gap between the columns; the gap's
// left edge dragged a quarter inch to the left widens the spacing of both equal columns from
// half an inch to an inch in one operation (the column under the caret narrows on the screen
// too), and one Undo takes it back.
TEST(DocumentColumnsOnDisplayTest, TheColumnGapIsDraggedOnTheRuler) {
  test::TFakeHome home;
  SetCaretBlinkInterval(0);
  const String file = test::PrivateFixtureCopy("data/rtf/ruler_columns.rtf");
  std::unique_ptr<TShellSession> session = test::StartTestShell({u"-dss", file}, platform::ApplicationMode::Windowed);
  // Drags snap to the ruler unit's grid: inches whatever the locale says.
  const TMeasurementUnit unitBefore = CurrentMeasurementUnit();
  SetCurrentMeasurementUnit(TMeasurementUnit::Inches);
  InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
  test::SettleEvents();
  TDoc& doc = *GetActiveDoc();
  TDocForm& form = *GetDocDispatcher()->FormOf(doc);
  form.SetClientSize({480, 400});
  test::SettleEvents();
  ASSERT_TRUE(test::WaitExposed(form));
  ASSERT_EQ(doc.GetSectionOfParagraph(0)->Columns.ColumnCount, 2);
  ASSERT_EQ(doc.GetSectionOfParagraph(0)->Columns.ColumnSpacing, 720);
  TDocPos pos{0, 2, 0, 0};
  TCaretPoint p;
  ASSERT_TRUE(PosToPoint(form.View(), pos, p));
  test::ClickAt(form, form.DocToWindowPoint({p.X, (p.Top + p.Bottom) / 2}));
  test::SettleEvents();
  TRuler& ruler = form.HorizontalRuler();
  ruler.Refresh();
  ASSERT_EQ(ruler.State().Columns.Index, 0);
  ASSERT_EQ(ruler.Layout().GapRects.size(), 1u);
  const TRect gap = ruler.Layout().GapRects[0];
  // Half an inch at 100 %: 48 pixels, a column 1800 twips = 120 pixels wide.
  EXPECT_EQ(gap.Width(), 48);
  EXPECT_EQ(gap.Left - ruler.Layout().TextRect.Left, 120);
  TSurface before;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  Save(before, "ruler_columns");
  const int32_t y = RulerMetric::BandTop + RulerMetric::BandHeight / 2;
  // The gap is painted in the margin colour, not the white of the text band.
  const TRect onScreen = ruler.Bounds();
  EXPECT_NE(before.PixelAt(onScreen.Left + (gap.Left + gap.Right) / 2, onScreen.Top + y) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(before.PixelAt(onScreen.Left + gap.Left - 20, onScreen.Top + y + 3) & 0xFFFFFF, 0xFFFFFFu);

  test::PressAt(ruler, {gap.Left, y});
  test::DragMouseTo(ruler, {gap.Left - 12, y});
  test::DragMouseTo(ruler, {gap.Left - 24, y});
  EXPECT_EQ(doc.GetSectionOfParagraph(0)->Columns.ColumnSpacing, 720) << "nothing changes before the release";
  EXPECT_EQ(ruler.Layout().GapRects[0].Width(), 96) << "the ruler shows the new gap while dragging";
  test::ReleaseAt(ruler, {gap.Left - 24, y});
  test::SettleEvents();
  EXPECT_EQ(doc.GetSectionOfParagraph(0)->Columns.ColumnSpacing, 1440);
  EXPECT_EQ(doc.GetSectionOfParagraph(0)->Columns.ColumnCount, 2);
  ruler.Refresh();
  ASSERT_EQ(ruler.Layout().GapRects.size(), 1u);
  EXPECT_EQ(ruler.Layout().GapRects[0].Left - ruler.Layout().TextRect.Left, 96);
  TSurface after;
  ASSERT_TRUE(test::CaptureFromScreen(form, after));
  Save(after, "ruler_columns_dragged");

  test::SendKey(form, test::TDisplayKey::Z, test::DisplayModifier::Ctrl, 52);
  EXPECT_EQ(doc.GetSectionOfParagraph(0)->Columns.ColumnSpacing, 720);
  test::StopTestShell(std::move(session));
  SetCurrentMeasurementUnit(unitBefore);
  SetCaretBlinkInterval(530);
}

}  // namespace
}  // namespace qlx
