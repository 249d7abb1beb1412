// Table Properties on a real display (Xvfb), driven by the X server's own input (XTest), on
// a document holding a note, a picture, a field and a two-row table: a change on each page,
// OK, and the table checked in the model, in the office suite's print of the saved file and
// against a fresh open of it; one step that Undo takes back byte for byte; Cancel after
// stepping through the rows leaves the file as it was but the selection moved.
#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/MeasurementUnits.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "tests/support/SurfacePng.h"
#include "tests/ui/support/DialogsOnDisplayTest.h"
#include "tests/ui/support/DocumentRtf.h"
#include "tests/ui/support/FreshOpenComparison.h"
#include "tests/ui/support/OfficePdf.h"
#include "tests/ui/support/UserOnDisplay.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

namespace XModifier = test::XModifier;

constexpr int32_t kUndoCommand = 3840, kSaveCommand = 180, kTablePropertiesCommand = 16000;
// The fixture's "North" (first cell of the table's first row) and "West" (second row).
constexpr int32_t kNorthPar = 3, kWestPar = 7;

class TablePropertiesOnDisplayTest : public test::TDialogsOnDisplayTest {
 protected:
  TablePropertiesOnDisplayTest() : TDialogsOnDisplayTest("data/rtf/table_dialogs.rtf") {}
  void SetUp() override {
    TDialogsOnDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    PlaceCaret(kNorthPar);
    Saved = test::SavedRtfOf(Doc());
  }
  const TTableRowFormat& RowFormat(int32_t par) { return TableRowOfParagraph(Doc(), par)->Format; }
  // The row's cell boundaries, within the rounding of a width typed in the measurement unit.
  void ExpectRights(int32_t par, const std::vector<int32_t>& rights) {
    ASSERT_EQ(RowFormat(par).Count(), int32_t(rights.size()));
    for (size_t c = 0; c < rights.size(); ++c) EXPECT_NEAR(RowFormat(par).Cell(int32_t(c)).Right, rights[c], 4) << c;
  }
  // The document window has the keyboard, as after a click on it.
  void GiveDocumentTheKeyboard() {
    Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
    Input.FocusUnderPointer();
  }
  // Opens the dialog from the Table menu's keys ("T&able": Tools has the T), on a page.
  void RunTableProperties(TRun& run, int32_t page, const std::function<void()>& script,
                          const std::string& closing = platform::kOKButton) {
    RunDialog(
        run, "TablePropsForm",
        [&] {
          GiveDocumentTheKeyboard();
          Input.Keys({{'a', XModifier::Alt}, {'p'}});
        },
        [&] {
          Input.ClickTab("Pages", page);
          script();
        },
        [&] { Input.ClickChild(closing); });
  }
  // Insert > Table with three columns typed, at the start of a paragraph; true when the
  // dialog came and was answered.
  bool InsertThreeColumnTableAt(int32_t par) {
    PlaceCaret(par);
    TRun insert;
    RunDialog(
        insert, "InsTableForm",
        [&] {
          GiveDocumentTheKeyboard();
          Input.Keys({{'i', XModifier::Alt}, {'t'}});
        },
        [&] { Input.TypeIntoChild("ColEdt", "3"); }, [&] { Input.ClickChild(platform::kOKButton); });
    return insert.Scripted;
  }
  // Undo gives back the saved file and takes exactly one step.
  void ExpectOneUndoableStep() {
    ASSERT_TRUE(CanUndo(Doc()));
    ASSERT_TRUE(ExecuteCommand(kUndoCommand));
    EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
    EXPECT_FALSE(CanUndo(Doc()));
  }
  Bytes Saved;
};

// One change on each page, OK: the model holds it, and Undo takes it back in one step.
TEST_F(TablePropertiesOnDisplayTest, EachPageAppliesItsChangeAsOneStep) {
  struct TCase {
    const char* Name;
    int32_t Page;
    std::function<void(test::TDialogInput&)> Script;
    std::function<void()> Expect;
  };
  const TCase cases[] = {
      {"table width 5 inches, centred", 0,
       [](test::TDialogInput& i) {
         i.TypeIntoChild("TableWidthEdt", FormatMeasurement(7200));
         i.ClickChild("TableCAlignRadBtn");
       },
       [&] {
         ExpectRights(kNorthPar, {2400, 4800, 7200});
         ExpectRights(kWestPar, {2400, 4800, 7200});
         EXPECT_EQ(RowFormat(kWestPar).Alignment, 1);
       }},
      {"the first row exactly half an inch high", 1,
       [](test::TDialogInput& i) {
         i.ClickChild("RowHeightChkBx");
         i.ChooseItem("RowHeightCmbBx", 1);
         i.TypeIntoChild("RowHeightEdt", FormatMeasurement(720));
         i.ClickChild("CantSplitChkBx");
       },
       [&] {
         EXPECT_EQ(RowFormat(kNorthPar).Height, -720);
         EXPECT_EQ(RowFormat(kNorthPar).CannotSplit, 1);
         EXPECT_EQ(RowFormat(kWestPar).Height, 0) << "only the caret's row";
       }},
      {"the next column 3000 twips wide", 2,
       [](test::TDialogInput& i) {
         i.ClickChild("NextColBtn");
         i.TypeIntoChild("ColWidthEdt", FormatMeasurement(3000));
       },
       [&] {
         ExpectRights(kNorthPar, {2000, 5000, 7000});
         ExpectRights(kWestPar, {2000, 5000, 7000});
       }},
      {"the cell centred vertically, its own left margin", 3,
       [](test::TDialogInput& i) {
         i.ClickChild("CellCAlignRadBtn");
         i.ClickChild("SameAsTableChkBx");
         i.TypeIntoChild("CellLMarginEdt", FormatMeasurement(360));
       },
       [&] {
         EXPECT_EQ(RowFormat(kNorthPar).Cell(0).VerticalAlign, 1);
         EXPECT_NEAR(RowFormat(kNorthPar).Cell(0).Margins[0], 360, 4);
         EXPECT_EQ(RowFormat(kNorthPar).Cell(1).VerticalAlign, 0);
       }},
      {"all borders of the current cell, 1 1/2 pt", 4,
       [](test::TDialogInput& i) {
         i.ChooseItem("BorderWidthCmbBx", 4);
         i.ClickChild("AllBordersBtn");
       },
       [&] {
         for (TCellSide side : {TCellSide::Left, TCellSide::Top, TCellSide::Right, TCellSide::Bottom})
           EXPECT_EQ(RowFormat(kNorthPar).Cell(0).Border(side).Width, 30) << int(side);
         // The shared edges touch only this cell: the neighbours' facing sides follow.
         EXPECT_EQ(RowFormat(kNorthPar).Cell(1).Border(TCellSide::Left).Width, 30);
         EXPECT_EQ(RowFormat(kWestPar).Cell(0).Border(TCellSide::Top).Width, 30);
         EXPECT_EQ(RowFormat(kWestPar).Cell(1).Border(TCellSide::Top).Style, 0) << "not a neighbour";
       }},
  };
  const char* shots[] = {"table_props_table", "table_props_row", "table_props_column", "table_props_cell",
                         "table_props_borders"};
  for (size_t n = 0; n < std::size(cases); ++n) {
    const TCase& c = cases[n];
    SCOPED_TRACE(c.Name);
    TRun run;
    RunTableProperties(run, c.Page, [&] { c.Script(Input); });
    ASSERT_TRUE(run.Scripted);
    EXPECT_TRUE(test::MatchesExpectedImage(run.Shot, "ui/screenshots/expected", shots[n], 16));
    c.Expect();
    ExpectOneUndoableStep();
    PlaceCaret(kNorthPar);
  }
}

// The office suite prints the rescaled table with the model's cell edges, and the window
// shows what a fresh open of the saved file shows.
TEST_F(TablePropertiesOnDisplayTest, PrintedAndReopenedTableMatchesTheModel) {
  TRun run;
  RunTableProperties(run, 0, [&] { Input.TypeIntoChild("TableWidthEdt", FormatMeasurement(8400)); });
  ASSERT_TRUE(run.Scripted);
  ExpectRights(kNorthPar, {2800, 5600, 8400});
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const test::TPdfPage page = test::OfficePdfFirstPage(Doc().FileName);
  const test::TPdfWord* north = page.Find("North");
  const test::TPdfWord* middle = page.Find("Middle");
  const test::TPdfWord* south = page.Find("South");
  ASSERT_TRUE(north && middle && south);
  const TTableRowFormat& row = RowFormat(kNorthPar);
  EXPECT_NEAR(middle->XMin - north->XMin, (row.Cell(0).Right - row.LeftEdge) / 20.0, 2.0);
  EXPECT_NEAR(south->XMin - north->XMin, (row.Cell(1).Right - row.LeftEdge) / 20.0, 2.0);
  // Both windows show the text from the page's top, without the misspelling marks that a
  // fresh window has not drawn yet: the user goes to the start and turns the marks off
  // (Tools > Spellcheck As-You-Type).
  Input.MoveTo(Form().ClientToScreen({Form().ClientSize().Width / 2, Form().ClientSize().Height / 2}));
  Input.FocusUnderPointer();
  Input.Keys({{test::XKey::Home, XModifier::Ctrl}, {'t', XModifier::Alt}, {'t'}});
  test::SettleEvents();
  Form().ScrollByPixels(-1000);  // as the wheel turned up does
  test::SettleEvents();
  test::TFreshOpenComparison seen;
  ASSERT_TRUE(test::CompareWithFreshOpen(Form(), Doc(), seen, {300, 250}));
  EXPECT_EQ(seen.Differing, 0);
  test::WriteSurfacePng(seen.Edited, std::string(QLX_SCREENSHOT_OUTPUT) + "/table_props_document.png");
  test::WriteSurfacePng(seen.Reopened, std::string(QLX_SCREENSHOT_OUTPUT) + "/table_props_reopened.png");
  Input.Keys({{'t', XModifier::Alt}, {'t'}});
}

// Stepping to the next row and cancelling: the file is as it was, no step was added, and the
// second row stays selected.
TEST_F(TablePropertiesOnDisplayTest, CancelAfterSteppingRowsKeepsTheFileAndTheSelection) {
  bool headerOffered = true;
  TRun run;
  RunTableProperties(
      run, 1,
      [&] {
        Input.ClickChild("NextRowBtn");
        Input.ClickChild("CantSplitChkBx");
        test::SettleEvents();
        // The second row can repeat as a header only under a header row.
        headerOffered = test::ModalDialogControlEnabled("HeaderRowChkBx");
      },
      platform::kCancelButton);
  ASSERT_TRUE(run.Scripted);
  EXPECT_FALSE(headerOffered);
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  EXPECT_FALSE(CanUndo(Doc()));
  TDocRange selected;
  Doc().Selection().GetBoundingRange(selected);
  EXPECT_EQ(selected.Start.Par, kWestPar);
}

// A percent width above 200 % is refused on OK with the range message; the dialog stays
// open, and Cancel then leaves the file as it was.
TEST_F(TablePropertiesOnDisplayTest, PercentWidthOutOfRangeKeepsTheDialogOpen) {
  Boxes->Boxes->Script.push_back(ModalResult::OK);
  bool stillOpen = false;
  TRun run;
  RunTableProperties(
      run, 0,
      [&] {
        Input.ChooseItem("TableWidthCmbBx", 0);  // "Percent"
        Input.TypeIntoChild("TableWidthEdt", "250");
        Input.ClickChild(platform::kOKButton);
        test::SettleEvents();
        stillOpen = test::DialogIsUp("TablePropsForm");
      },
      platform::kCancelButton);
  ASSERT_TRUE(run.Scripted);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_NE(Boxes->Boxes->Shown[0].Text.find("The number must be between"), std::string::npos) << Boxes->Boxes->Shown[0].Text;
  Boxes->Boxes->Shown.clear();
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// Half of the table's width in percent for the caret's cell: the next cell gives up what the
// cell gains, so the row keeps its width, and the cell keeps its width as a percentage.
TEST_F(TablePropertiesOnDisplayTest, APercentCellWidthIsSettledWithTheNextCell) {
  TRun run;
  RunTableProperties(run, 3, [&] {
    Input.ChooseItem("CellWidthCmbBx", 0);  // "Percent"
    Input.TypeIntoChild("CellWidthEdt", "50");
  });
  ASSERT_TRUE(run.Scripted);
  test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/table_properties_cell_percent.png");
  ExpectRights(kNorthPar, {3000, 4000, 6000});
  ExpectRights(kWestPar, {2000, 4000, 6000});
  EXPECT_NE(RowFormat(kNorthPar).Cell(0).RelativeWidth, 0);
  ExpectOneUndoableStep();
}

// "Default..." with the table centred: after Yes the user's "Default Table.rtf" holds the
// working rows, Cancel still leaves the document as it was, and a table inserted afterwards
// from the Insert menu is centred as the default says.
TEST_F(TablePropertiesOnDisplayTest, DefaultMakesTheWorkingRowsThePropertiesOfNewTables) {
  constexpr int32_t kAlphaPar = 1;
  Boxes->Boxes->Script.push_back(ModalResult::Yes);
  TRun run;
  RunTableProperties(
      run, 0,
      [&] {
        Input.ClickChild("TableCAlignRadBtn");
        Input.ClickChild("DefBtn");
        test::SettleEvents();
      },
      platform::kCancelButton);
  ASSERT_TRUE(run.Scripted);
  test::WriteSurfacePng(run.Shot, std::string(QLX_SCREENSHOT_OUTPUT) + "/table_properties_default.png");
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Boxes->Shown[0].Text, "Do you want the current table properties to be used to create new tables?");
  Boxes->Boxes->Shown.clear();
  EXPECT_TRUE(platform::FileExists(GetDefaultTableFilePath()));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);

  ASSERT_TRUE(InsertThreeColumnTableAt(kAlphaPar));
  ASSERT_TRUE(TableRowOfParagraph(Doc(), kAlphaPar) != nullptr);
  EXPECT_EQ(RowFormat(kAlphaPar).Alignment, 1);
}

// The cells' fonts go into "Default Table.rtf" too: the first cell made bold, "Default...",
// Cancel (the document as it was), the bold taken back; a table inserted afterwards has a
// bold first cell and plain others, and what is typed there is printed bold by the office
// suite (the only bold text of the saved file).
TEST_F(TablePropertiesOnDisplayTest, DefaultGivesNewTablesTheFontsOfItsCells) {
  constexpr int32_t kAlphaPar = 1;
  const auto bold = [&](int32_t par) { return Doc().Paragraph(par).CharFormatAt(0)[int(TCharProp::Bold)] != 0; };
  const Bytes plain = Saved;
  SetSelection(Doc(), kNorthPar, 0, 0, 5, kNorthPar);
  GiveDocumentTheKeyboard();
  Input.Key('b', XModifier::Ctrl);
  ASSERT_TRUE(test::HandleEventsUntil([&] { return bold(kNorthPar); }));
  PlaceCaret(kNorthPar);
  Saved = test::SavedRtfOf(Doc());

  Boxes->Boxes->Script.push_back(ModalResult::Yes);
  TRun run;
  RunTableProperties(
      run, 0,
      [&] {
        Input.ClickChild("DefBtn");
        test::SettleEvents();
      },
      platform::kCancelButton);
  ASSERT_TRUE(run.Scripted);
  ASSERT_EQ(Boxes->Boxes->Shown.size(), 1u);
  Boxes->Boxes->Shown.clear();
  EXPECT_TRUE(platform::FileExists(GetDefaultTableFilePath()));
  EXPECT_EQ(test::SavedRtfOf(Doc()), Saved);
  ASSERT_TRUE(ExecuteCommand(kUndoCommand));
  ASSERT_EQ(test::SavedRtfOf(Doc()), plain);

  ASSERT_TRUE(InsertThreeColumnTableAt(kAlphaPar));
  const std::vector<TRowSpan> rows = TableRowSpans(Doc(), kAlphaPar);
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(rows.front().CellStarts.size(), 3u);
  EXPECT_TRUE(bold(rows.front().CellStarts[0]));
  EXPECT_FALSE(bold(rows.front().CellStarts[1]));
  EXPECT_FALSE(bold(rows.front().CellStarts[2]));

  GiveDocumentTheKeyboard();
  Input.Type("Heavyword");
  ASSERT_TRUE(test::HandleEventsUntil([&] {
    return GetRangeText(Doc(), {TDocPos{kAlphaPar, 0}, TDocPos{kAlphaPar, 9}}, 0) == u"Heavyword";
  }));
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  const std::string pdf = test::OfficePdfOf(Doc().FileName);
  const std::vector<test::TPdfPage> pages = test::PdfPagesOf(pdf);
  ASSERT_FALSE(pages.empty());
  EXPECT_NE(pages.front().Find("Heavyword"), nullptr);
  std::string fonts;
  ASSERT_EQ(test::RunTool("pdffonts '" + pdf + "'", &fonts), 0) << fonts;
  EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;
}

}  // namespace
}  // namespace qlx
