// The document map on the display (Xvfb), driven through the X server as a user drives it:
// the board shown by its menu keys and the map by its tab, on a document whose chapters hold
// headings of three levels, a note, a picture and a table. A click on a heading takes the
// caret there; a chapter dragged above another moves with its text and sub-headings in one
// step named "Drag & Drop", and one Ctrl+Z gives back the saved file byte for byte; a sideways
// drag holds the pointer on its row while it changes a heading's level. A heading
// wider than the board scrolls sideways and shows whole in a hint over its row.
#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "platform/Pointer.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "tests/platform/screenshots/ScreenArea.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/support/ModelDump.h"
#include "tests/support/SurfacePng.h"
#include "tests/support/XServerInput.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/panels/docmap/DocMapModel.h"
#include "ui/panels/docmap/DocMapPanel.h"
#include "foundation/controls/ListRowHint.h"
#include "foundation/controls/ScrollBarEx.h"
#include "foundation/units/Scaling.h"
#include "ui/shell/window/MainForm.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/settings/OptionRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <optional>
#include <thread>
#include <vector>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;

const std::vector<std::string> kHeadings = {"Harbour chapter", "Harbour boats", "Harbour boat sizes",
                                            "Market chapter",  "Market stalls", "Lighthouse chapter"};

const std::vector<std::string> kWideHeadings = {
    "Tides", "The harbour master's logbook of the spring tides and the boats that waited for them", "Moorings", "Lights"};

// "Chapter 1" to "Chapter 60", more than the map shows at once.
const std::vector<std::string>& SixtyChapters() {
  static const std::vector<std::string> chapters = [] {
    std::vector<std::string> list;
    for (int n = 1; n <= 60; ++n) list.push_back("Chapter " + std::to_string(n));
    return list;
  }();
  return chapters;
}

// The map on a document whose headings are `headings`.
class DocumentMapDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  DocumentMapDisplayTest(std::string fixture, const std::vector<std::string>& headings)
      : TDialogsOnDisplayTest(std::move(fixture)), Headings(headings) {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    GetMainForm()->SetClientSize({1000, 720});
    test::SettleEvents();
    // Hover previews would show the headings under the pointer on its way.
    KeptFlags = ViewOptions().Flags;
    KeptLevels = ViewOptions().DocMapLvls;
    ViewOptions().Flags &= ~kViewFlagHoverPreviews;
    ViewOptions().DocMapLvls = 8;
    Saved = test::SavedRtfOf(Doc());
  }
  void TearDown() override {
    ViewOptions().Flags = KeptFlags;
    ViewOptions().DocMapLvls = KeptLevels;
    TDialogsOnDisplayTest::TearDown();
  }

  // View > Control Board > Show, then the Headings tab.
  TDocMapPanel& ShowMap() {
    test::ShowControlBoardByMenuKeys();
    EXPECT_TRUE(test::HandleEventsUntil([] { return ControlBoardShown(); }));
    Input.Click(test::BoardTabOnScreen(*GetControlBoard(), BoardPanel::DocumentMap));
    EXPECT_TRUE(test::HandleEventsUntil([this] {
      return ControlBoardPanelShown(BoardPanel::DocumentMap) && DocMapPanelIfMade() && DocMapShownRows().size() == Headings.size();
    }));
    return *DocMapPanelIfMade();
  }
  std::vector<std::string> MapTexts() {
    std::vector<std::string> out;
    TDocMapItems& items = HeadingListOf(Doc());
    for (int32_t i : DocMapShownRows()) out.push_back(platform::Utf16ToUtf8(items[i].Text));
    return out;
  }
  // A point `fromLeft` pixels into the text of a row, on the screen.
  TPoint RowTextOnScreen(TDocMapPanel& map, int32_t row, int32_t fromLeft = 6) {
    const TRect text = DocMapRowTextRect(row);
    return map.List().ClientToScreen({text.Left + fromLeft, (text.Top + text.Bottom) / 2});
  }
  TPoint RowTopOnScreen(TDocMapPanel& map, int32_t row) {
    const TRect text = DocMapRowTextRect(row);
    return map.List().ClientToScreen({text.Left + 6, text.Top + 1});
  }
  // Pressed on one place, moved there in small steps, as a hand drags: each step returns once
  // the program handled it.
  static void DragSlowly(TPoint from, TPoint to) {
    test::RunAsUser([&](test::TXServerInput& user) {
      user.MoveTo(from);
      user.Press(1);
      constexpr int kSteps = 10;
      for (int step = 1; step <= kSteps; ++step) {
        user.MoveTo({from.X + (to.X - from.X) * step / kSteps, from.Y + (to.Y - from.Y) * step / kSteps});
      }
      user.Release(1);
    });
  }
  std::string LastUndoName() {
    const TUndoHistory& history = History(Doc());
    return history.Current < 0 ? "" : std::string(UndoNameText(history.List[static_cast<std::size_t>(history.Current)]->UndoName));
  }
  void SaveShot(platform::TWindow& window, const std::string& name) {
    platform::TSurface shot;
    ASSERT_TRUE(test::CaptureFromScreen(window, shot));
    std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
    test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name + ".png");
  }
  // The main text's paragraphs in order, as the model dump shows their text.
  std::vector<std::string> DumpedParagraphsWith(const std::vector<std::string>& words) {
    const std::string dump = test::DocumentPartOfDump(test::DumpModel(Doc()));
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const std::string& word : words)
      if (const std::size_t at = dump.find(word); at != std::string::npos) found.emplace_back(at, word);
    std::sort(found.begin(), found.end());
    std::vector<std::string> order;
    for (const auto& [at, word] : found) order.push_back(word);
    return order;
  }

  const std::vector<std::string>& Headings;
  Bytes Saved;
  uint32_t KeptFlags = 0;
  int32_t KeptLevels = 8;
};

// Chapters holding headings of three levels, a note, a picture and a table.
class DocumentMapOnDisplayTest : public DocumentMapDisplayTest {
 protected:
  DocumentMapOnDisplayTest() : DocumentMapDisplayTest("data/rtf/document_map.rtf", kHeadings) {}
};

// A heading far wider than the board.
class DocumentMapWideHeadingOnDisplayTest : public DocumentMapDisplayTest {
 protected:
  DocumentMapWideHeadingOnDisplayTest() : DocumentMapDisplayTest("data/rtf/document_map_long_headings.rtf", kWideHeadings) {}
};

// More headings than the map's height holds.
class DocumentMapManyHeadingsOnDisplayTest : public DocumentMapDisplayTest {
 protected:
  DocumentMapManyHeadingsOnDisplayTest()
      : DocumentMapDisplayTest("data/rtf/document_map_sixty_chapters.rtf", SixtyChapters()) {}
};

TEST_F(DocumentMapOnDisplayTest, AClickGoesToTheHeadingAndADraggedChapterTakesItsTextAlong) {
  TDocMapPanel& map = ShowMap();
  EXPECT_EQ(MapTexts(), kHeadings);
  SaveShot(*GetControlBoard(), "document_map_shown");

  // A click on "Market stalls" puts the caret at its start.
  Input.Click(RowTextOnScreen(map, 4));
  ASSERT_TRUE(test::HandleEventsUntil([&] {
    const TDocMapItems& items = HeadingListOf(Doc());
    return Doc().Caret.Par == items[4].ParagraphIndex && Doc().Caret.Offset == 0;
  }));
  EXPECT_EQ(Saved, test::SavedRtfOf(Doc())) << "going to a heading changes nothing";

  // "Lighthouse chapter" dragged onto the top of "Market chapter".
  DragSlowly(RowTextOnScreen(map, 5), RowTopOnScreen(map, 3));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return MapTexts().size() == kHeadings.size() && MapTexts()[3] == "Lighthouse chapter"; }))
      << testing::PrintToString(MapTexts());
  EXPECT_EQ(MapTexts(), (std::vector<std::string>{"Harbour chapter", "Harbour boats", "Harbour boat sizes", "Lighthouse chapter",
                                                 "Market chapter", "Market stalls"}));
  EXPECT_EQ(DumpedParagraphsWith({"Market chapter", "Market text", "Stalls text", "Lighthouse chapter", "Lighthouse text",
                                  "After the table"}),
            (std::vector<std::string>{"After the table", "Lighthouse chapter", "Lighthouse text", "Market chapter", "Market text",
                                      "Stalls text"}));
  EXPECT_EQ(LastUndoName(), "Drag & Drop");
  SaveShot(*GetControlBoard(), "document_map_moved");

  // The move was one step.
  test::RunAsUser([](test::TXServerInput& user) { user.Key('z', XModifier::Ctrl); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return test::SavedRtfOf(Doc()) == Saved; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return MapTexts() == kHeadings; })) << testing::PrintToString(MapTexts());
}

// A sideways drag holds the pointer on the pressed row, between the indents the heading can
// reach: moved off the row it comes back to it, moved past the room it stops at the strip's
// end. Let go one indent to the left, the level change is one step for Undo.
TEST_F(DocumentMapOnDisplayTest, ASidewaysDragHoldsThePointerOnItsRow) {
  TDocMapPanel& map = ShowMap();
  const TPoint press = RowTextOnScreen(map, 4);
  const int32_t indent = DocMapRowTextRect(4).Left - DocMapRowTextRect(3).Left;
  ASSERT_GT(indent, 0);
  test::RunAsUser([&](test::TXServerInput& user) {
    user.MoveTo(press);
    user.Press(1);
    user.MoveTo({press.X + indent / 2 + 2, press.Y});
  });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return map.List().ShowsCursor(platform::TCursorShape::SizeWE); }));
  const auto pointerAt = [](TPoint wanted) {
    return test::HandleEventsUntil([wanted] {
      const std::optional<TPoint> pointer = platform::PointerScreenPosition();
      return pointer && pointer->X == wanted.X && pointer->Y == wanted.Y;
    });
  };
  struct TStray {
    const char* What;
    TPoint To;
    TPoint Held;
  };
  // "Market stalls" stands at the second level: one indent of room to the left, seven to
  // the right (all levels listed).
  const TStray strays[] = {
      {"down off the row", {press.X + 2 * indent, press.Y + 60}, {press.X + 2 * indent, press.Y}},
      {"far right and up", {press.X + 20 * indent, press.Y - 40}, {press.X + 7 * indent, press.Y}},
      {"far left", {press.X - 300, press.Y + 5}, {press.X - indent, press.Y}},
  };
  for (const TStray& stray : strays) {
    SCOPED_TRACE(stray.What);
    test::RunAsUser([&](test::TXServerInput& user) {
      user.MoveTo(stray.To);
    });
    EXPECT_TRUE(pointerAt(stray.Held)) << platform::PointerScreenPosition()->X << "," << platform::PointerScreenPosition()->Y;
  }
  SaveShot(*GetControlBoard(), "document_map_level_drag");
  test::RunAsUser([&](test::TXServerInput& user) {
    user.Release(1);
  });
  // Let go one indent to the left: the level change is one step for Undo.
  ASSERT_TRUE(test::HandleEventsUntil([&] { return LastUndoName() == "Drag & Drop"; }));
  EXPECT_TRUE(test::HandleEventsUntil([&] { return DocMapRowTextRect(4).Left == DocMapRowTextRect(3).Left; }))
      << "the heading is listed one level up";
  // Free again once let go.
  test::RunAsUser([&](test::TXServerInput& user) { user.MoveTo({press.X, press.Y + 60}); });
  EXPECT_TRUE(pointerAt({press.X, press.Y + 60}));
  test::RunAsUser([](test::TXServerInput& user) { user.Key('z', XModifier::Ctrl); });
  EXPECT_TRUE(test::HandleEventsUntil([&] { return test::SavedRtfOf(Doc()) == Saved; }));
}

// A heading wider than the map brings a bar along the map's bottom that scrolls the rows
// sideways; resting the pointer on a heading the map cuts off lays its whole text over the
// row, and a heading that fits shows none.
TEST_F(DocumentMapWideHeadingOnDisplayTest, AWideHeadingScrollsSidewaysAndShowsWholeInAHint) {
  TDocMapPanel& map = ShowMap();
  EXPECT_EQ(MapTexts(), kWideHeadings);
  TScrollBarExControl* bar = DocMapSidewaysBar();
  ASSERT_NE(bar, nullptr) << "the wide heading brings the bar";
  const TSize mapSize = map.List().ClientSize();
  EXPECT_EQ(bar->Bounds(), (TRect{0, mapSize.Height - bar->ClientSize().Height, mapSize.Width, mapSize.Height}));
  EXPECT_LE(map.List().List().Size().Height, bar->Bounds().Top) << "the rows end above the bar";
  EXPECT_EQ(bar->Bar().ThumbStart(), bar->Bar().TrackStart());
  test::SettleEvents();
  SaveShot(*GetControlBoard(), "document_map_wide_heading");

  // Resting on the wide heading: its whole text over its row, where the row draws it.
  Input.MoveTo(RowTextOnScreen(map, 1));
  ASSERT_TRUE(test::HandleEventsUntil([] { return DocMapHeadingHint() != nullptr; }));
  // The hint stays while the pointer rests there, once its own appearance under the pointer
  // has been through the program.
  ASSERT_TRUE(test::HandleShowingOf(*DocMapHeadingHint()));
  ASSERT_NE(DocMapHeadingHint(), nullptr) << "the hint went as soon as it came";
  TListRowHint& hint = *DocMapHeadingHint();
  EXPECT_EQ(platform::Utf16ToUtf8(hint.Text()), kWideHeadings[1]);
  const TRect wideText = DocMapRowTextRect(1);
  const TPoint boxOnScreen = map.List().ClientToScreen({wideText.Left, wideText.Top});
  EXPECT_EQ(hint.Bounds().Left, boxOnScreen.X - 1);
  EXPECT_EQ(hint.Bounds().Top, boxOnScreen.Y - 1);
  EXPECT_EQ(hint.Bounds().Height(), wideText.Height() + 2);
  EXPECT_GT(hint.Bounds().Right, map.List().ClientToScreen({mapSize.Width, 0}).X) << "the hint reaches past the map";
  platform::TSurface shot;
  const TRect board = GetControlBoard()->Bounds();
  const TPoint boardOnScreen = GetControlBoard()->ClientToScreen({0, 0});
  ASSERT_TRUE(test::CaptureScreenArea({boardOnScreen.X, boardOnScreen.Y, hint.Bounds().Right + 10,
                                       boardOnScreen.Y + board.Height()}, shot));
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  test::WriteSurfacePng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/document_map_heading_hint.png");

  // A heading that fits shows none.
  Input.MoveTo(RowTextOnScreen(map, 0, 2));
  ASSERT_TRUE(test::HandleEventsUntil([] { return DocMapHeadingHint() == nullptr; }));

  // The bar's right arrow moves the rows one indent to the left.
  const int32_t before = DocMapRowTextRect(0).Left;
  const TPoint rightArrow = bar->ClientToScreen(test::CentreOfRect(bar->Bar().PartRect(ScrollPart::SecondArrow)));
  Input.Click(rightArrow);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return DocMapRowTextRect(0).Left == before - ScaleDesignPixels(22); }))
      << DocMapRowTextRect(0).Left << " from " << before;
  // Clicks on the track beyond the thumb scroll on to the wide heading's end, which then
  // stands within the map.
  for (int click = 0; click < 20 && DocMapRowTextRect(1).Right > map.List().List().ItemRect(1).Right; ++click) {
    const TRect arrow = bar->Bar().PartRect(ScrollPart::SecondArrow);
    Input.Click(bar->ClientToScreen({arrow.Left - 3, (arrow.Top + arrow.Bottom) / 2}));
    test::WaitForIdle();
  }
  EXPECT_LE(DocMapRowTextRect(1).Right, map.List().List().ItemRect(1).Right);
  EXPECT_GE(DocMapRowTextRect(1).Right, map.List().List().ItemRect(1).Right - ScaleDesignPixels(22));
  EXPECT_EQ(bar->Bar().ThumbEnd(), bar->Bar().TrackEnd()) << "the thumb stands at the end of its track";
  Input.MoveTo(RowTextOnScreen(map, 1, DocMapRowTextRect(1).Width() - 20));
  test::SettleEvents();
  SaveShot(*GetControlBoard(), "document_map_wide_heading_scrolled");
}

// Typing at the end of the widest heading widens what the bar scrolls over with it, so the
// heading's new end can still be scrolled into view.
TEST_F(DocumentMapWideHeadingOnDisplayTest, TypingInTheWidestHeadingWidensTheSidewaysRange) {
  ShowMap();
  TScrollBarExControl* bar = DocMapSidewaysBar();
  ASSERT_NE(bar, nullptr) << "the wide heading brings the bar";
  const int32_t rangeBefore = bar->Bar().Max;
  const int32_t heading = HeadingListOf(Doc())[1].ParagraphIndex;
  PlaceCaret(heading);
  Doc().Caret.Offset = Doc().Paragraph(heading).Length - 1;
  ASSERT_TRUE(test::FocusInMainWindow(*GetDocDispatcher()->FormOf(Doc())));
  test::RunAsUser([](test::TXServerInput& user) { user.Type(u" at dawn"); });
  ASSERT_TRUE(test::HandleEventsUntil([&] { return MapTexts()[1] == kWideHeadings[1] + " at dawn"; }))
      << testing::PrintToString(MapTexts());
  EXPECT_TRUE(test::HandleEventsUntil([&] { return bar->Bar().Max > rangeBefore; })) << rangeBefore;
}

// The scroll bar's down arrow held down goes on scrolling the headings, as a held arrow does
// in every list, until the last heading shows.
TEST_F(DocumentMapManyHeadingsOnDisplayTest, AHeldDownArrowKeepsScrolling) {
  TDocMapPanel& map = ShowMap();
  TListBoxEx& rows = map.List().List();
  ASSERT_TRUE(rows.ScrollBarShown()) << "sixty headings need the bar";
  const int32_t lastTop = rows.ScrollBar().Max - rows.ScrollBar().PageSize;
  ASSERT_GT(lastTop, 5);
  const TRect bar = rows.ScrollBarRect();
  const TRect arrow = rows.ScrollBar().PartRect(ScrollPart::SecondArrow);
  const TPoint arrowOnScreen =
      map.List().ClientToScreen({bar.Left + (arrow.Left + arrow.Right) / 2, bar.Top + (arrow.Top + arrow.Bottom) / 2});
  EXPECT_EQ(rows.TopIndex(), 0);
  test::TXServerInput user;
  user.MoveTo(arrowOnScreen);
  user.Press(1);
  test::HandleEventsUntil([&] { return rows.TopIndex() == lastTop; });
  user.Release(1);
  test::SettleEvents();
  EXPECT_EQ(rows.TopIndex(), lastTop) << "the arrow stopped after " << rows.TopIndex() << " rows";
}

// After the scroll bar's thumb was dragged to the bottom, a click on a heading goes to that
// heading, and the map stays where the thumb left it.
TEST_F(DocumentMapManyHeadingsOnDisplayTest, AClickAfterTheThumbWasDraggedDownGoesToTheClickedHeading) {
  TDocMapPanel& map = ShowMap();
  TListBoxEx& rows = map.List().List();
  ASSERT_TRUE(rows.ScrollBarShown()) << "sixty headings need the bar";
  const int32_t lastTop = rows.ScrollBar().Max - rows.ScrollBar().PageSize;
  ASSERT_GT(lastTop, 5);
  const TRect bar = rows.ScrollBarRect();
  const TRect thumb = rows.ScrollBar().PartRect(ScrollPart::Thumb);
  const TRect arrow = rows.ScrollBar().PartRect(ScrollPart::SecondArrow);
  const TPoint from = map.List().ClientToScreen({bar.Left + (thumb.Left + thumb.Right) / 2, bar.Top + (thumb.Top + thumb.Bottom) / 2});
  const TPoint to = map.List().ClientToScreen({bar.Left + (thumb.Left + thumb.Right) / 2, bar.Top + arrow.Top - 1});
  DragSlowly(from, to);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return rows.TopIndex() == lastTop; })) << "the thumb stopped at " << rows.TopIndex();
  test::SettleEvents();
  const int32_t row = lastTop + rows.VisibleRows() - 2;
  const std::string heading = MapTexts()[size_t(row)];
  Input.Click(RowTextOnScreen(map, row));
  ASSERT_TRUE(test::HandleEventsUntil([&] { return Doc().Caret.Par != 0; }));
  test::SettleEvents();
  TDocMapItems& items = HeadingListOf(Doc());
  EXPECT_EQ(Doc().Caret.Par, items[DocMapShownRows()[size_t(row)]].ParagraphIndex) << "clicked " << heading;
  EXPECT_EQ(rows.TopIndex(), lastTop);
}

}  // namespace
}  // namespace qlx
