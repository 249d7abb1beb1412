// The picture, section-break, list, language, find-similar and view-switch commands run
// through the program's own command manager on a loaded document (headless shell): each
// table row sets up a selection, runs one command and reads the model, the selection or the
// view back; Undo then gives the loaded document back.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/ViewScrolling.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/operations/formatting/RevealState.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/text/LangManager.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/controls/ScrollBarEx.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ModelDump.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/window/Ruler.h"
#include "ui/document/commands/ViewOptionCommands.h"
#include "ui/commands/AvailabilityReasons.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qlx {
namespace {

class PictureViewCommandsTest : public testing::Test {
 protected:
  void Open(const String& file) {
    Session = test::StartTestShell({u"-dss", file});
    InstallMessageBoxBackend(std::make_unique<THeadlessMessageBoxes>());
    ASSERT_NE(GetActiveDoc(), nullptr);
    Loaded = test::DumpModel(Doc());
  }
  void OpenFixture(const char* fixture) { Open(test::PrivateFixtureCopy(fixture)); }
  void TearDown() override {
    ViewSwitches() = {};
    SetHorizontalRulerShown(true);
    SetVerticalRulerShown(true);
    if (Session) test::StopTestShell(std::move(Session));
  }
  TDoc& Doc() { return *GetActiveDoc(); }
  TDocForm& Form() { return *GetDocDispatcher()->FormOf(Doc()); }
  void UndoEverything() {
    while (CanUndo(Doc())) UndoStep(Doc(), true);
  }
  // The floating shape anchored in the paragraph.
  TObjHandle ShapeOfParagraph(int32_t par) {
    for (TShape* shape : Doc().ShapesInOrder())
      if (shape->AnchorPar && shape->AnchorPar->GetIndex() == par) return Doc().HandleOf(shape);
    return kNoObject;
  }
  TShapeProps& PropsOf(TObjHandle h) { return Doc().ShapeOf(h)->Props; }
  // Where layout places the shape on its page (laid out anew).
  TRect PlacedRect(TObjHandle h) {
    Paginate(Doc(), 0, 10);
    for (TPage* page : DocLayout(Doc()).Pages)
      for (const TPlacedShape& placed : page->Shapes)
        if (TObjHandle(placed.Shape) == h) return placed.Rect;
    return {};
  }
  // The caret alone, nothing selected.
  void PlaceCaret(int32_t par, int32_t offset = 0) {
    ClearSelection(Doc(), 0);
    Doc().Caret = {par, offset};
  }
  static std::string Pos(const TDocPos& pos) { return std::to_string(pos.Par) + ":" + std::to_string(pos.Offset); }
  void ExpectRefused(int32_t command, uint8_t reason) {
    EXPECT_FALSE(ExecuteCommand(command)) << command;
    EXPECT_EQ(GetCommandManager()->LastUnavailableReason(), reason) << command;
  }

  test::TFakeHome Home;
  std::unique_ptr<TShellSession> Session;
  std::string Loaded;
};

// Paragraph 0 anchors a square picture relative to its paragraph, paragraph 1 one behind
// the text relative to the page.
TEST_F(PictureViewCommandsTest, WrapOrderAndPositionOfTheSelectedPicture) {
  OpenFixture("data/rtf/drawings_floating.rtf");
  struct TCase {
    const char* Name;
    int32_t Par;                 // the picture selected
    std::vector<int32_t> Commands;
    TPlacementKind Placement;
    int32_t Behind;              // property 954 afterwards
    int32_t PosH, PosV;          // -1: not checked
    int32_t Checked;             // a command whose check state is then 1 (0: none)
  } cases[] = {
      {"square to top and bottom", 0, {15083}, TPlacementKind::TopAndBottom, 0, -1, -1, 15083},
      {"square to behind text", 0, {15084}, TPlacementKind::None, 1, -1, -1, 15084},
      {"behind to in front of text", 1, {15085}, TPlacementKind::None, 0, -1, -1, 15085},
      {"square to tight", 0, {15086}, TPlacementKind::Tight, 0, -1, -1, 15086},
      {"square to through", 0, {15087}, TPlacementKind::Through, 0, -1, -1, 15087},
      {"behind to the centre-top preset becomes square", 1, {15100}, TPlacementKind::Square, 0, 2, 1, 15100},
      {"a tight picture keeps tight at the left-top preset", 0, {15086, 15097}, TPlacementKind::Tight, 0, 1, 1, 15097},
      {"right-bottom preset", 0, {15105}, TPlacementKind::Square, 0, 3, 3, 15105},
      {"in line with text", 0, {15081}, TPlacementKind::Inline, 0, -1, -1, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TObjHandle picture = ShapeOfParagraph(c.Par);
    ASSERT_NE(picture, kNoObject);
    Doc().SelectedShapes = {picture};
    for (int32_t command : c.Commands) ASSERT_TRUE(ExecuteCommand(command)) << GetCommandManager()->GetUnavailableReasonText();
    const TShapeProps& props = PropsOf(picture);
    EXPECT_EQ(props.Placement, c.Placement);
    EXPECT_EQ(props.GetProp(ShapeProp::BehindDocument), c.Behind);
    if (c.PosH >= 0) {
      EXPECT_EQ(props.GetProp(ShapeProp::PosH), c.PosH);
      EXPECT_EQ(props.GetProp(ShapeProp::PosV), c.PosV);
      EXPECT_EQ(props.GetProp(ShapeProp::PosRelH), 0);
      EXPECT_EQ(props.GetProp(ShapeProp::PosRelV), 0);
    }
    if (c.Checked) {
      EXPECT_EQ(GetCommandManager()->GetCheckState(c.Checked), 1);
    }
    // Each command is one step: Undo gives the loaded pictures back.
    UndoEverything();
    EXPECT_EQ(test::DumpModel(Doc()), Loaded);
  }
}

// The square picture's paragraph stands three lines below the top margin here, so the
// paragraph-relative and the margin-relative offsets differ.
TEST_F(PictureViewCommandsTest, FixingOnThePageKeepsThePicturesPlace) {
  std::string rtf = test::ReadFixture("data/rtf/drawings_floating.rtf");
  const size_t square = rtf.find("Square {");
  ASSERT_NE(square, std::string::npos);
  rtf.insert(square, "One\\par Two\\par Three\\par ");
  const String file = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/lower.rtf");
  ASSERT_TRUE(platform::ReplaceFileAtomically(file, rtf));
  Open(file);
  const TObjHandle picture = ShapeOfParagraph(3);
  ASSERT_NE(picture, kNoObject);
  Doc().SelectedShapes = {picture};
  EXPECT_EQ(GetCommandManager()->GetCheckState(15095), 1) << "anchored to its paragraph";
  const TRect placed = PlacedRect(picture);
  ASSERT_FALSE(placed.IsEmpty());
  const TShapeProps before = PropsOf(picture);
  ASSERT_TRUE(ExecuteCommand(15096));
  EXPECT_EQ(PropsOf(picture).GetProp(ShapeProp::PosRelV), 0);
  EXPECT_EQ(GetCommandManager()->GetCheckState(15096), 1);
  EXPECT_EQ(GetCommandManager()->GetCheckState(15095), 0);
  // Relative to the margin, the stored top grows by the paragraph's distance from it, and
  // the picture stays where it stood.
  EXPECT_GT(PropsOf(picture).FloatRect.Top, before.FloatRect.Top);
  EXPECT_EQ(PlacedRect(picture), placed);
  ASSERT_TRUE(ExecuteCommand(15095));
  EXPECT_EQ(PropsOf(picture).GetProp(ShapeProp::PosRelV), 2);
  EXPECT_EQ(PropsOf(picture).FloatRect.Top, before.FloatRect.Top);
  EXPECT_EQ(PlacedRect(picture), placed);
  UndoEverything();
  EXPECT_EQ(test::DumpModel(Doc()), Loaded);
}

TEST_F(PictureViewCommandsTest, OrderAndRefusalsFollowWhatIsSelected) {
  OpenFixture("data/rtf/drawings_floating.rtf");
  const TObjHandle square = ShapeOfParagraph(0), behind = ShapeOfParagraph(1);
  Doc().SelectedShapes = {square};
  ASSERT_TRUE(ExecuteCommand(15092));  // bring to front
  EXPECT_GT(PropsOf(square).ZOrder, PropsOf(behind).ZOrder);
  UndoEverything();
  EXPECT_EQ(test::DumpModel(Doc()), Loaded);

  // Wrap points: one picture with an outline of its own is needed to reset one.
  ExpectRefused(15089, 106);
  Doc().SelectedShapes = {square, behind};
  ExpectRefused(15088, 105);
  Doc().SelectedShapes.clear();
  SetSelection(Doc(), 0, 0, 0, 3, 0);
  ExpectRefused(15082, Reason::NoPictureSelected);
  ExpectRefused(15115, Reason::NoObjectAtSelection);
}

// Paragraph 0 is "PNG sized " followed by a picture.
TEST_F(PictureViewCommandsTest, InlinePicturesAreSelectedCopiedAndDeleted) {
  OpenFixture("data/rtf/pictures_inline.rtf");
  const int32_t length = Doc().Paragraph(0).Length;
  SetSelection(Doc(), 0, 0, 0, length - 1, 0);
  ExpectRefused(15090, 84);  // in line with text: no drawing order
  ASSERT_TRUE(ExecuteCommand(15045));
  ASSERT_EQ(Doc().Selection().GetCount(), 1);
  EXPECT_EQ(Pos(Doc().Selection().GetRange(0).Start), "0:10");
  EXPECT_EQ(Pos(Doc().Selection().GetRange(0).End), "0:11");

  SetSelection(Doc(), 0, 0, 0, length - 1, 0);
  ASSERT_TRUE(ExecuteCommand(15047));
  EXPECT_EQ(Doc().Paragraph(0).Length, length - 1);
  EXPECT_EQ(GetShapeAtPos(Doc(), {0, 10}), kNoObject);
  UndoEverything();
  EXPECT_EQ(test::DumpModel(Doc()), Loaded);

  // Copying selects the pictures only for the copy.
  SetSelection(Doc(), 0, 0, 0, length - 1, 0);
  ASSERT_TRUE(ExecuteCommand(15046));
  EXPECT_EQ(Pos(Doc().Selection().GetRange(0).Start), "0:0");
  EXPECT_EQ(Pos(Doc().Selection().GetRange(0).End), "0:" + std::to_string(length - 1));
}

// Three sections of two, three and one column.
TEST_F(PictureViewCommandsTest, DeletingASectionBreakKeepsTheChosenSidesFormat) {
  const String file = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/sections.rtf");
  ASSERT_TRUE(platform::ReplaceFileAtomically(
      file, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\sectd\\cols2\\pard First\\par\\sect\\sectd\\cols3\\pard Second\\par"
            "\\sect\\sectd\\sbknone\\pard Third\\par}"));
  Open(file);
  // The first break stands in a paragraph of its own after "First".
  int32_t breakPar = 0;
  while (breakPar < Doc().ParagraphCount() && Doc().Paragraph(breakPar).GetSectionBreak() == 0) ++breakPar;
  ASSERT_LT(breakPar + 1, Doc().ParagraphCount());
  struct TCase {
    const char* Name;
    int32_t Command;
    int32_t KeptPar;  // the paragraph whose section's formatting the merged one keeps
  } cases[] = {{"the next section joins the previous", 15641, breakPar},
               {"the previous section joins the next", 15642, breakPar + 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Doc().SectionsInOrder().size(), 3u);
    const int32_t keptColumns = Doc().GetSectionOfParagraph(c.KeptPar)->Columns.ColumnCount;
    ASSERT_NE(Doc().GetSectionOfParagraph(breakPar)->Columns.ColumnCount,
              Doc().GetSectionOfParagraph(breakPar + 1)->Columns.ColumnCount);
    PlaceCaret(breakPar);
    ASSERT_TRUE(ExecuteCommand(c.Command)) << GetCommandManager()->GetUnavailableReasonText();
    EXPECT_EQ(Doc().SectionsInOrder().size(), 2u);
    const TSection* merged = Doc().GetSectionOfParagraph(0);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged, Doc().GetSectionOfParagraph(breakPar + 1));
    EXPECT_EQ(merged->Columns.ColumnCount, keptColumns);
    UndoEverything();
    EXPECT_EQ(test::DumpModel(Doc()), Loaded);
  }
  // The last paragraph ends no break.
  PlaceCaret(Doc().ParagraphCount() - 1);
  ExpectRefused(15641, Reason::NoSectionBreak);
}

TEST_F(PictureViewCommandsTest, ResumePreviousListContinuesTheEarlierList) {
  OpenFixture("data/rtf/command_formats.rtf");
  const auto listOf = [&](int32_t par) { return GetParFormatField(Doc().Paragraph(par).Format, TParProp::List); };
  const auto select = [&](int32_t par) { SetSelection(Doc(), par, 0, 0, 3, par); };
  select(0);
  ASSERT_TRUE(ExecuteCommand(9321));
  select(2);
  ExpectRefused(9351, Reason::NoObjectAtSelection);  // no list here yet
  ASSERT_TRUE(ExecuteCommand(9321));
  ASSERT_EQ(listOf(2), listOf(0));
  ExpectRefused(9351, 44);  // already the earlier list
  ASSERT_TRUE(ExecuteCommand(9350)) << GetCommandManager()->GetUnavailableReasonText();
  const int32_t restarted = listOf(2);
  ASSERT_NE(restarted, listOf(0));
  const std::string beforeResume = test::DumpModel(Doc());
  ASSERT_TRUE(ExecuteCommand(9351)) << GetCommandManager()->GetUnavailableReasonText();
  EXPECT_EQ(listOf(2), listOf(0));
  UndoStep(Doc(), true);
  EXPECT_EQ(listOf(2), restarted);
  EXPECT_EQ(test::DumpModel(Doc()), beforeResume);
}

// 0 Name, 1 Value, 2 the row's end; 3 A, 4 1, 5 the row's end; 6 after the table.
TEST_F(PictureViewCommandsTest, RepeatAsHeaderRowFollowsTheTablesTop) {
  OpenFixture("data/rtf/quick_table_2x2.rtf");
  const auto header = [&](int32_t par) { return TableRowOfParagraph(Doc(), par)->Format.HeaderRow; };
  PlaceCaret(3);
  ExpectRefused(16190, 90);  // the second row alone cannot repeat
  struct TStep {
    const char* Name;
    int32_t FromPar, ToPar;   // the selection (equal: the caret)
    int StateBefore;
    uint8_t Row1, Row2;       // afterwards
  } steps[] = {
      {"the first row", 0, 0, 0, 1, 0},
      {"both rows after the first is one", 0, 4, 2, 1, 1},
      {"both rows again clear them", 0, 4, 1, 0, 0},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    if (step.FromPar == step.ToPar)
      PlaceCaret(step.FromPar);
    else
      SetSelection(Doc(), step.FromPar, 0, 0, 1, step.ToPar);
    EXPECT_EQ(GetCommandManager()->GetCheckState(16190), step.StateBefore);
    ASSERT_TRUE(ExecuteCommand(16190)) << GetCommandManager()->GetUnavailableReasonText();
    EXPECT_EQ(header(0), step.Row1);
    EXPECT_EQ(header(3), step.Row2);
  }
  UndoEverything();
  EXPECT_EQ(test::DumpModel(Doc()), Loaded);
}

// Paragraph 0 is "Plain words bold end." with "bold" (12-16) bold.
TEST_F(PictureViewCommandsTest, FindSimilarFontAndClearedLanguageHistory) {
  OpenFixture("data/rtf/command_formats.rtf");
  SetSelection(Doc(), 0, 12, 0, 16, 0);
  ASSERT_TRUE(ExecuteCommand(17000));
  ASSERT_GE(Doc().Selection().GetCount(), 1);
  for (int32_t i = 0; i < Doc().Selection().GetCount(); ++i) {
    const TDocRange range = Doc().Selection().GetRange(i);
    EXPECT_EQ(GetCharFormatInParagraph(Doc(), range.Start.Par, range.Start.Offset + 1)[TCharProp::Bold], 1) << i;
  }
  // Compare Formatting takes the similar fragments: two are compared at once, one is recorded
  // as the first, more leave it asking for the first.
  const int32_t similar = Doc().Selection().GetCount();
  EXPECT_TRUE(ExecuteCommand(17005));
  EXPECT_EQ(RevealStateOf(Doc()).Compare, similar == 2   ? CompareStep::Result
                                          : similar == 1 ? CompareStep::WaitingForSecond
                                                         : CompareStep::WaitingForFirst);
  // The List Gallery's own buttons work only inside the List dialog, and say so.
  ExpectRefused(9500, Reason::OnlyInsideItsDialog);

  GetLangManager().AddRecentLanguage(1031);
  ASSERT_TRUE(ExecuteCommand(12600));
  EXPECT_TRUE(GetLangManager().RecentLanguages().empty());
}

TEST_F(PictureViewCommandsTest, ViewSwitchesToggleAndTheWindowsFollow) {
  OpenFixture("data/rtf/command_formats.rtf");
  Doc().ZoomKind = 0;  // a zoom fitted to the width has no horizontal bar to switch
  struct TCase {
    const char* Name;
    int32_t Command;
    std::function<bool()> On;  // what the switch shows
  } cases[] = {
      {"special symbols", 6000, [] { return ViewSwitches().SpecialSymbols; }},
      {"page margin borders", 6020, [] { return ViewSwitches().MarginBorders; }},
      {"gridlines", 16100, [] { return ViewSwitches().Gridlines; }},
      {"horizontal ruler", 6060, [&] { return Form().HorizontalRuler().IsVisible(); }},
      {"vertical ruler", 6065, [&] { return Form().VerticalRuler().IsVisible(); }},
      {"vertical scroll bar", 6081, [&] { return Form().VerticalScrollBar().IsVisible(); }},
      {"horizontal scroll bar", 6080, [] { return (ViewSwitches().ScrollBars & ScrollBarBit::Horizontal) != 0; }},
      {"status bar width", 6141, [] { return ViewSwitches().StatusBarFullWidth; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool before = c.On();
    EXPECT_EQ(GetCommandManager()->GetCheckState(c.Command), before ? 1 : 0);
    ASSERT_TRUE(ExecuteCommand(c.Command)) << GetCommandManager()->GetUnavailableReasonText();
    EXPECT_EQ(c.On(), !before);
    EXPECT_EQ(GetCommandManager()->GetCheckState(c.Command), before ? 0 : 1);
    ASSERT_TRUE(ExecuteCommand(c.Command));
    EXPECT_EQ(c.On(), before);
  }
  // From vertical only, the horizontal bar comes and goes again.
  ViewSwitches().ScrollBars = ScrollBarBit::Vertical;
  ASSERT_TRUE(ExecuteCommand(6080));
  EXPECT_EQ(ViewSwitches().ScrollBars, 3);
  ASSERT_TRUE(ExecuteCommand(6080));
  EXPECT_EQ(ViewSwitches().ScrollBars, 2);
  EXPECT_EQ(test::DumpModel(Doc()), Loaded) << "view switches leave the document alone";
}

// Page 1 shows the first section's first-page header and footer, page 2 the second
// section's own.
TEST_F(PictureViewCommandsTest, HeaderFooterEditingSwitchesWalksAndCloses) {
  OpenFixture("data/rtf/headers_footers.rtf");
  TDocView& view = Form().View();
  ExpectRefused(7350, Reason::NoHeaderFooterSelected);
  ASSERT_TRUE(ExecuteCommand(7200));
  ASSERT_TRUE(view.EditingHeaderFooter());
  ASSERT_EQ(view.EditedPage(), 0);
  TField* header = ContainerOfZone(view, 0, TPageZone::Header);
  TField* footer = ContainerOfZone(view, 0, TPageZone::Footer);
  ASSERT_NE(footer, nullptr);
  ASSERT_EQ(view.EditedHeaderFooter(), header);
  struct TStep {
    const char* Name;
    int32_t Command;
    int32_t Page;      // edited afterwards
    TPageZone Zone;    // of that page
  } steps[] = {
      {"to the footer", 7350, 0, TPageZone::Footer},
      {"back to the header", 7350, 0, TPageZone::Header},
      {"the next page's other header", 7401, 1, TPageZone::Header},
      {"and back", 7400, 0, TPageZone::Header},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    ASSERT_TRUE(ExecuteCommand(step.Command)) << GetCommandManager()->GetUnavailableReasonText();
    EXPECT_EQ(view.EditedPage(), step.Page);
    EXPECT_EQ(view.EditedHeaderFooter(), ContainerOfZone(view, step.Page, step.Zone));
  }
  ASSERT_TRUE(ExecuteCommand(7300));
  EXPECT_EQ(GetCommandManager()->GetCheckState(7300), 1);
  ASSERT_TRUE(ExecuteCommand(7300));
  EXPECT_EQ(GetCommandManager()->GetCheckState(7300), 0);
  ASSERT_TRUE(ExecuteCommand(7410));
  EXPECT_FALSE(view.EditingHeaderFooter());
}

TEST_F(PictureViewCommandsTest, ShowMoreSelectionsScrollsToTheNextHiddenRange) {
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
  for (int i = 0; i < 150; ++i) rtf += "\\pard Line " + std::to_string(i) + "\\par\n";
  rtf += "}";
  const String file = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/long.rtf");
  ASSERT_TRUE(platform::ReplaceFileAtomically(file, rtf));
  Open(file);
  SetSelection(Doc(), 1, 0, 0, 4, 1);
  ExpectRefused(8050, 10);  // the one range is in view
  Doc().Selection().AppendRange({{140, 0}, {140, 4}});
  Doc().Selection().Normalize();
  ASSERT_TRUE(ExecuteCommand(8050)) << GetCommandManager()->GetUnavailableReasonText();
  EXPECT_TRUE(IsRangeOnScreen(Form().View(), {{140, 0}, {140, 4}}));
  EXPECT_FALSE(IsRangeOnScreen(Form().View(), {{1, 0}, {1, 4}}));
  // Again: the first range, above the view now, is next.
  ASSERT_TRUE(ExecuteCommand(8050));
  EXPECT_TRUE(IsRangeOnScreen(Form().View(), {{1, 0}, {1, 4}}));
  SetSelection(Doc(), 1, 0, 0, 0, 1);
  ExpectRefused(8050, Reason::NothingSelected);
}

}  // namespace
}  // namespace qlx
