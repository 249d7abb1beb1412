// The document window on the display, driven by the toolkit's own events: the header of a
// later section labelled "Same as Previous" and unlinked by its command, the Insert Page
// Numbers dialog putting numbers into the footers, a table row selected by a click left of
// it, and two documents viewed side by side scrolling together. Each result is read from the
// model and checked again on the screen.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/HeaderFooterOperations.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "tests/platform/screenshots/ScreenTesting.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "tests/support/FakeHome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/BoardOnDisplay.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/files/DocumentListDialog.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/SideBySideView.h"
#include "ui/commands/CommandManager.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/startup/ShellStartup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qlx {
namespace {

using platform::TSurface;

bool IsDark(uint32_t pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF) < 3 * 128; }

int DarkPixelsIn(const TSurface& shot, const TRect& r) {
  int dark = 0;
  for (int32_t y = std::max(0, r.Top); y < std::min(r.Bottom, shot.Height()); ++y)
    for (int32_t x = std::max(0, r.Left); x < std::min(r.Right, shot.Width()); ++x) dark += IsDark(shot.PixelAt(x, y));
  return dark;
}

void SaveShot(const TSurface& shot, const char* name) {
  std::filesystem::create_directories(QLX_SCREENSHOT_OUTPUT);
  platform::SaveSurfaceAsPng(shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/" + name);
}

class SectionsAndPairsOnDisplayTest : public testing::Test {
 protected:
  void Open(std::vector<String> files, TSize client) {
    SetCaretBlinkInterval(0);
    std::vector<String> arguments = {u"-dss"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    Session = test::StartTestShell(std::move(arguments), platform::ApplicationMode::Windowed);
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    test::SettleEvents();
    // The document windows need the room the board a new user finds open takes.
    test::CloseControlBoardAtStart();
    if (client.Width > 0) Form().SetClientSize(client);
    test::SettleEvents();
    ASSERT_TRUE(test::WaitExposed(Form()));
    test::FocusInMainWindow(Form());
  }
  void TearDown() override {
    SideBySideView().End();
    test::StopTestShell(std::move(Session));
    SetCaretBlinkInterval(530);
  }
  // Two fixtures of several pages open in a main window of 900 x 640; the open documents.
  std::vector<TDoc*> OpenTwoDocuments() {
    Open({test::PrivateFixtureCopy("data/rtf/print_pages.rtf"), test::PrivateFixtureCopy("data/rtf/mouse_window.rtf")},
         {0, 0});
    GetMainForm()->SetClientSize({900, 640});
    test::SettleEvents();
    return GetDocDispatcher()->Documents();
  }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(*GetActiveDoc()); }
  TDoc& Doc() { return *GetActiveDoc(); }
  TPoint WindowPointOf(int32_t par, int32_t offset) {
    TDocPos pos{par, offset, 0, 0};
    TCaretPoint p;
    EXPECT_TRUE(PosToPoint(Form().View(), pos, p));
    return Form().DocToWindowPoint({p.X, (p.Top + p.Bottom) / 2});
  }
  // Window point at twips from the page's top-left corner.
  TPoint PageTwipsToWindow(int32_t page, int32_t x, int32_t y) {
    const TRect r = Form().View().PageRect(page);
    return Form().DocToWindowPoint({r.Left + Doc().TwipsToPixelsX(x), r.Top + Doc().TwipsToPixelsY(y)});
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
};

// Page 2 starts the second section, which has no header of its own: editing its header shows
// "Same as Previous" at the label's right end and the command is checked. The command gives
// the section a copy of its own (one undoable step): the words go from the label, the check
// goes, and Undo links the header again.
TEST_F(SectionsAndPairsOnDisplayTest, ALaterSectionsHeaderIsLabelledSameAsPreviousUntilUnlinked) {
  Open({test::PrivateFixtureCopy("data/rtf/linked_headers.rtf")}, {560, 420});
  TDocForm& form = Form();
  TDoc& doc = Doc();
  ASSERT_EQ(doc.SectionsInOrder().size(), 2u);
  const TSection& second = *doc.SectionsInOrder()[1];
  ASSERT_EQ(second.Slot(THeaderFooterSlot::Header), 0);
  const TRect page2 = form.View().PageRect(1);
  ASSERT_FALSE(page2.IsEmpty());
  form.ScrollViewTo({form.View().Scroll.X, page2.Top - 30});
  test::SettleEvents();
  const TPageFormat& format = second.PageFormat;
  test::DoubleClickAt(form, PageTwipsToWindow(1, format.LeftMargin + 300, format.HeaderDistance + 120));
  test::SettleEvents();
  ASSERT_TRUE(form.View().EditingHeaderFooter());
  ASSERT_EQ(form.View().EditedPage(), 1);
  EXPECT_EQ(GetCommandManager()->GetCheckState(7340), 1);
  EXPECT_TRUE(GetCommandManager()->IsEnabled(7340)) << int(GetCommandManager()->LastUnavailableReason());

  // The label's right end: from the page's middle to its right edge, just above the header.
  const TPoint headerLeft = PageTwipsToWindow(1, 0, format.HeaderDistance);
  const TPoint pageRight = PageTwipsToWindow(1, format.PageWidth, format.HeaderDistance);
  const TRect labelEnd{(headerLeft.X + pageRight.X) / 2, headerLeft.Y - 22, pageRight.X - 1, headerLeft.Y};
  TSurface linked, unlinked;
  ASSERT_TRUE(test::CaptureFromScreen(form, linked));
  SaveShot(linked, "same_as_previous_label.png");
  const int linkedInk = DarkPixelsIn(linked, labelEnd);

  const size_t steps = History(doc).List.size();
  ASSERT_TRUE(ExecuteCommand(7340));
  test::SettleEvents();
  const TObjHandle own = second.Slot(THeaderFooterSlot::Header);
  ASSERT_NE(own, 0);
  EXPECT_EQ(doc.HandleOf(form.View().EditedHeaderFooter()), own);
  EXPECT_EQ(doc.Caret.Par, FieldRange(doc, own).Start.Par) << "the caret is in the copy";
  EXPECT_EQ(GetCommandManager()->GetCheckState(7340), 0);
  EXPECT_EQ(History(doc).List.size(), steps + 1);
  EXPECT_EQ(UndoNameText(History(doc).List.back()->UndoName), "Same as Previous");
  ASSERT_TRUE(test::CaptureFromScreen(form, unlinked));
  SaveShot(unlinked, "same_as_previous_unlinked.png");
  EXPECT_GT(linkedInk, DarkPixelsIn(unlinked, labelEnd) + 40) << "the words left the label";

  ASSERT_TRUE(ExecuteCommand(3840));  // Undo
  test::SettleEvents();
  EXPECT_EQ(second.Slot(THeaderFooterSlot::Header), 0);
}

// The Header & Footer command on a document without any: the first section gets its six
// containers as one undoable step and the caret goes into the caret page's header.
TEST_F(SectionsAndPairsOnDisplayTest, HeaderAndFooterOnADocumentWithoutThemMakesThemFirst) {
  Open({test::PrivateFixtureCopy("data/rtf/print_pages.rtf")}, {560, 420});
  TDocForm& form = Form();
  TDoc& doc = Doc();
  const TSection& first = *doc.SectionsInOrder()[0];
  ASSERT_EQ(first.Slot(THeaderFooterSlot::Header), 0);
  ASSERT_TRUE(ExecuteCommand(7200));
  test::SettleEvents();
  ASSERT_TRUE(form.View().EditingHeaderFooter());
  for (int32_t slot : first.HeaderFooter) EXPECT_NE(slot, 0);
  EXPECT_EQ(doc.HandleOf(form.View().EditedHeaderFooter()), first.Slot(THeaderFooterSlot::Header));
  EXPECT_EQ(doc.GetStoryOfParagraph(doc.Caret.Par), TStory::HeadersFooters);
  ASSERT_EQ(History(doc).List.size(), 1u);
  EXPECT_EQ(UndoNameText(History(doc).List.back()->UndoName), "Header and Footer");
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(form, shot));
  SaveShot(shot, "header_made_on_entry.png");
  ASSERT_TRUE(ExecuteCommand(7200));  // back to the body, then the step is undone
  EXPECT_FALSE(form.View().EditingHeaderFooter());
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(first.Slot(THeaderFooterSlot::Header), 0);
}

// Insert Page Numbers on a document without headers: the dialog, moved to "Center" with the
// keyboard, puts a centred page number field into the first section's footers; one Undo
// takes them away.
TEST_F(SectionsAndPairsOnDisplayTest, ThePageNumbersDialogPutsCentredNumbersIntoTheFooters) {
  Open({test::PrivateFixtureCopy("data/rtf/print_pages.rtf")}, {560, 420});
  TDoc& doc = Doc();
  GeneralOptions().InsPgNum = {1, 2, 1};
  TSurface dialogShot;
  bool accepted = false;
  {
    test::TOneShotTimer guard(20000, [] { test::RejectModalDialog(); });
    test::TOneShotTimer step(100, [&] {
      if (!test::WaitForModalDialog("PageNumForm")) return;
      test::PressKeyInModalChild("AlignCmbBx", test::TDisplayKey::Up);
      test::SettleEvents();
      test::CaptureModalDialog(dialogShot);
      accepted = test::ClickModalChild(platform::kOKButton);
    });
    ExecuteCommand(15750);
  }
  ASSERT_TRUE(accepted);
  ASSERT_TRUE(dialogShot.IsAllocated());
  SaveShot(dialogShot, "page_numbers_dialog.png");
  EXPECT_EQ(GeneralOptions().InsPgNum[1], 1) << "Center";
  const TSection& first = *doc.SectionsInOrder()[0];
  const TObjHandle footer = first.Slot(THeaderFooterSlot::Footer);
  ASSERT_NE(footer, 0);
  const TDocRange r = FieldRange(doc, footer);
  EXPECT_EQ(GetParFormatField(doc.Paragraph(r.Start.Par).Format, TParProp::Alignment), 1);
  int pageFields = 0;
  for (const auto& f : doc.RangeObjects())
    if (f->Kind == TRangeKind::Field && f->FieldType() == TFieldType::Page && f->Range.Start.Par == r.Start.Par) ++pageFields;
  EXPECT_EQ(pageFields, 1);
  ASSERT_TRUE(ExecuteCommand(3840));
  EXPECT_EQ(doc.SectionsInOrder()[0]->Slot(THeaderFooterSlot::Footer), 0);
}

// A press left of the second table row selects that row; dragging down to the filler line
// below keeps whole rows. The selection is the row's model range, and the screen shows the
// row highlighted.
TEST_F(SectionsAndPairsOnDisplayTest, APressLeftOfARowSelectsTheRow) {
  Open({test::PrivateFixtureCopy("data/rtf/mouse_window.rtf")}, {425, 295});
  TDocForm& form = Form();
  TDoc& doc = Doc();
  constexpr int32_t kA1 = 3;
  const TDocRange firstRow = RowRangeOfParagraph(doc, kA1);
  int32_t a2 = -1;
  for (int32_t p = kA1; p < doc.MainParagraphCount() && a2 < 0; ++p)
    if (doc.Paragraph(p).PlainText().rfind(u"A2", 0) == 0) a2 = p;
  ASSERT_GT(a2, kA1);
  ASSERT_TRUE(IsTableParagraph(doc, a2));
  const TDocRange secondRow = RowRangeOfParagraph(doc, a2);
  const TPoint inA2 = WindowPointOf(a2, 1);
  const TMouseHit cellHit = form.Mouse().HitAt(inA2);
  ASSERT_FALSE(cellHit.CellRect.IsEmpty());
  const TPoint zone{cellHit.CellRect.Left - 10, inA2.Y};
  EXPECT_TRUE(form.Mouse().HitAt(zone).RowSelectionZone);
  EXPECT_FALSE(form.Mouse().HitAt({cellHit.CellRect.Left - 3, inA2.Y}).RowSelectionZone) << "5 pixels are left free";
  EXPECT_FALSE(form.Mouse().HitAt(inA2).RowSelectionZone);
  TSurface before, selected;
  ASSERT_TRUE(test::CaptureFromScreen(form, before));
  test::ClickAt(form, zone);
  test::SettleEvents();
  ASSERT_EQ(doc.Selection().GetCount(), 1);
  TDocRange chosen = doc.Selection().GetRange(0);
  EXPECT_TRUE(SamePos(chosen.Start, secondRow.Start) && SamePos(chosen.End, secondRow.End))
      << chosen.Start.Par << ":" << chosen.Start.Offset << "-" << chosen.End.Par << ":" << chosen.End.Offset;
  ASSERT_TRUE(test::CaptureFromScreen(form, selected));
  SaveShot(selected, "row_selected_by_zone.png");
  // The text of the row's cells is highlighted on the screen (in each of the three cells);
  // the first row is not.
  const TPoint a1 = WindowPointOf(kA1, 1);
  int changedFirst = 0;
  int changedCells[3] = {0, 0, 0};
  const int32_t cellWidth = cellHit.CellRect.Right - cellHit.CellRect.Left;
  for (int32_t x = cellHit.CellRect.Left + 1; x < cellHit.CellRect.Left + 3 * cellWidth - 1; ++x) {
    changedCells[(x - cellHit.CellRect.Left) / cellWidth] += before.PixelAt(x, inA2.Y) != selected.PixelAt(x, inA2.Y);
    changedFirst += before.PixelAt(x, a1.Y) != selected.PixelAt(x, a1.Y);
  }
  for (int c : changedCells) EXPECT_GT(c, 12);
  EXPECT_EQ(changedFirst, 0);

  // From the first row's zone down to the second: both rows.
  const TPoint zone1{cellHit.CellRect.Left - 10, a1.Y};
  test::PressAt(form, zone1);
  test::DragMouseTo(form, {zone1.X, (zone1.Y + zone.Y) / 2});
  test::DragMouseTo(form, zone);
  test::ReleaseAt(form, zone);
  test::SettleEvents();
  ASSERT_EQ(doc.Selection().GetCount(), 1);
  chosen = doc.Selection().GetRange(0);
  EXPECT_TRUE(SamePos(chosen.Start, firstRow.Start) && SamePos(chosen.End, secondRow.End))
      << chosen.Start.Par << ":" << chosen.Start.Offset << "-" << chosen.End.Par << ":" << chosen.End.Offset;
}

// Two documents side by side: the windows halve the document area; the wheel over the first
// scrolls both by the same amount; a zoom of the first is carried to the second; ending puts
// both windows back where they were.
TEST_F(SectionsAndPairsOnDisplayTest, TwoDocumentsSideBySideScrollTogether) {
  const std::vector<TDoc*> docs = OpenTwoDocuments();
  ASSERT_EQ(docs.size(), 2u);
  TDocForm& one = *GetDocDispatcher()->FormOf(*docs[0]);
  TDocForm& two = *GetDocDispatcher()->FormOf(*docs[1]);
  const TRect oneBefore = one.Bounds(), twoBefore = two.Bounds();
  PushCommandTargetDoc(docs[0]);
  ASSERT_TRUE(ExecuteCommand(90400));
  PopCommandTargetDoc();
  test::SettleEvents();
  ASSERT_TRUE(SideBySideView().On());
  EXPECT_EQ(GetCommandManager()->GetCheckState(90400), 1);
  const TSize area = GetMainForm()->DocumentArea().ClientSize();
  const int32_t half = (area.Width - 4) / 2;
  EXPECT_EQ(one.Bounds().Left, 0);
  EXPECT_EQ(one.Bounds().Width(), half);
  EXPECT_EQ(two.Bounds().Left, half);
  EXPECT_EQ(one.Bounds().Height(), two.Bounds().Height());
  ASSERT_TRUE(SideBySideView().Synchronized());

  const int32_t oneY = one.View().Scroll.Y, twoY = two.View().Scroll.Y;
  const TSize client = one.ClientSize();
  test::WheelAt(one, client.Width / 2, client.Height / 2, 3);
  test::SettleEvents();
  const int32_t moved = one.View().Scroll.Y - oneY;
  ASSERT_GT(moved, 0);
  EXPECT_EQ(two.View().Scroll.Y - twoY, moved);
  TSurface shot;
  ASSERT_TRUE(test::CaptureFromScreen(*GetMainForm(), shot));
  SaveShot(shot, "side_by_side_scrolled.png");

  TVarCommandParam zoom;
  zoom.Number = 150;
  PushCommandTargetDoc(docs[0]);
  ASSERT_TRUE(ExecuteCommandWithParam(206100, zoom));
  PopCommandTargetDoc();
  EXPECT_EQ(docs[0]->Zoom(), 150);
  EXPECT_EQ(docs[1]->Zoom(), 150);

  ASSERT_TRUE(ExecuteCommand(90407));
  test::SettleEvents();
  EXPECT_FALSE(SideBySideView().On());
  EXPECT_EQ(one.Bounds(), oneBefore);
  EXPECT_EQ(two.Bounds(), twoBefore);
}

// A maximised document viewed side by side with another: the pair's toolbar shows while the
// two are tiled, and closing the second document gives the first its maximised window back.
TEST_F(SectionsAndPairsOnDisplayTest, ClosingOneOfThePairGivesTheOtherItsWindowBack) {
  const std::vector<TDoc*> docs = OpenTwoDocuments();
  ASSERT_EQ(docs.size(), 2u);
  TDocForm& one = *GetDocDispatcher()->FormOf(*docs[0]);
  one.SetMaximized(true);
  test::SettleEvents();
  ASSERT_TRUE(one.Maximized());
  constexpr uint32_t kPairToolbar = 1u << 18;
  EXPECT_EQ(GetMainForm()->Band().ShownToolbars() & kPairToolbar, 0u);
  PushCommandTargetDoc(docs[0]);
  ASSERT_TRUE(ExecuteCommand(90400));
  PopCommandTargetDoc();
  ASSERT_TRUE(SideBySideView().On());
  EXPECT_FALSE(one.Maximized());
  EXPECT_TRUE(test::HandleEventsUntil([] { return (GetMainForm()->Band().ShownToolbars() & kPairToolbar) != 0; }));

  PushCommandTargetDoc(docs[1]);
  ASSERT_TRUE(ExecuteCommand(140));  // close the second document
  PopCommandTargetDoc();
  test::SettleEvents();
  ASSERT_EQ(GetDocDispatcher()->Documents().size(), 1u);
  EXPECT_FALSE(SideBySideView().On());
  EXPECT_TRUE(GetDocDispatcher()->FormOf(*docs[0])->Maximized());
  EXPECT_TRUE(test::HandleEventsUntil([] { return (GetMainForm()->Band().ShownToolbars() & kPairToolbar) == 0; }));
}

// With three documents open the partner comes from the document list, which never offers the
// document it was opened for; Full Screen ends the pair and the idle pass brings it back on
// leaving; "Activate Window" brings the chosen document to the front; the tiling choice is
// the user's setting.
TEST_F(SectionsAndPairsOnDisplayTest, ThePartnerOfThreeIsChosenAndFullScreenKeepsThePair) {
  Open({test::PrivateFixtureCopy("data/rtf/print_pages.rtf"), test::PrivateFixtureCopy("data/rtf/mouse_window.rtf"),
        test::PrivateFixtureCopy("data/rtf/small_text.rtf")},
       {0, 0});
  GetMainForm()->SetClientSize({900, 640});
  test::SettleEvents();
  const std::vector<TDoc*> docs = GetDocDispatcher()->Documents();
  ASSERT_EQ(docs.size(), 3u);
  std::vector<TDoc*> offered;
  std::string caption;
  SetDocumentListRunner([&](TDocumentListForm& list) {
    offered = list.Documents();
    caption = list.Caption();
    list.Form().SetValue("DocLstBx", 1);  // the last of the two others
    return true;
  });
  PushCommandTargetDoc(docs[0]);
  ASSERT_TRUE(ExecuteCommand(90400));
  PopCommandTargetDoc();
  test::SettleEvents();
  EXPECT_EQ(caption, "View Side by Side With ...");
  EXPECT_EQ(offered, (std::vector<TDoc*>{docs[1], docs[2]}));
  ASSERT_TRUE(SideBySideView().On());
  EXPECT_EQ(SideBySideView().FirstDoc(), docs[0]);
  EXPECT_EQ(SideBySideView().SecondDoc(), docs[2]);

  ASSERT_TRUE(ExecuteCommand(90402));
  EXPECT_TRUE(GeneralOptions().SideBySide_Stacked);
  TDocForm& first = *GetDocDispatcher()->FormOf(*docs[0]);
  TDocForm& second = *GetDocDispatcher()->FormOf(*docs[2]);
  EXPECT_EQ(first.Bounds().Left, second.Bounds().Left);
  EXPECT_LT(first.Bounds().Top, second.Bounds().Top);

  ASSERT_TRUE(ExecuteCommand(7000));
  test::SettleEvents();
  EXPECT_FALSE(SideBySideView().On());
  ASSERT_TRUE(ExecuteCommand(7000));
  test::SettleEvents();
  RunIdlePass();
  test::SettleEvents();
  ASSERT_TRUE(SideBySideView().On());
  EXPECT_EQ(SideBySideView().FirstDoc(), docs[0]);
  EXPECT_EQ(SideBySideView().SecondDoc(), docs[2]);
  EXPECT_LT(first.Bounds().Top, second.Bounds().Top);
  ASSERT_TRUE(ExecuteCommand(90403));
  EXPECT_FALSE(GeneralOptions().SideBySide_Stacked);
  ASSERT_TRUE(ExecuteCommand(90407));

  // The list on the display starts on the active document; a double click on a row is OK.
  int startRow = -2;
  SetDocumentListRunner([&](TDocumentListForm& list) {
    offered = list.Documents();
    caption = list.Caption();
    list.Form().Open();
    test::SettleEvents();
    startRow = list.Form().Value("DocLstBx");
    TSurface dialog;
    if (list.Form().Grab(dialog)) {
      SaveShot(dialog, "document_list.png");
      EXPECT_GT(DarkPixelsIn(dialog, list.Form().ControlBounds("DocLstBx")), 200) << "the captions are not drawn";
    }
    list.Form().SetValue("DocLstBx", 1);
    list.Form().NotifyDoubleClick("DocLstBx");
    return !list.Form().IsOpen() && list.Form().Result() == platform::FormResult::OK;
  });
  ASSERT_TRUE(ExecuteCommand(90100));
  EXPECT_EQ(startRow, 0);
  test::SettleEvents();
  EXPECT_EQ(caption, "Activate Window");
  EXPECT_EQ(offered, docs);
  EXPECT_EQ(GetDocDispatcher()->ActiveDoc(), docs[1]);
  SetDocumentListRunner({});
}

}  // namespace
}  // namespace qlx
