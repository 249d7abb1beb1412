/*
 * Checks the operations that change the structure of an existing table: inserting and deleting
 * rows, columns and cells, merging and splitting cells, and splitting the table. A case table
 * feeds one loop that performs an operation and compares the dump, the undo name and the undo and
 * redo result; separate tests cover the limit of 63 cells per row and the sharing out of
 * paragraphs. Split Cells takes its column and row counts from the global options, which the
 * fixture resets around every test. Message boxes go to a headless backend, so a refused operation
 * can be recognised by the message it leaves there.
 */
#include "engine/operations/tables/TableEditing.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/tables/TableQueries.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qlx {
namespace {

using test::DumpTables;
using test::MakeTableDoc;
using test::TRowSpec;
using test::WellFormedFault;

class TableEditingTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterEditingOperations();
    ResetOptionRecords();
    auto boxes = std::make_unique<THeadlessMessageBoxes>();
    // The pointer is taken before ownership moves to the installed backend. Shown only borrows it
    // and is valid until TearDown installs the previous backend again.
    Shown = boxes.get();
    Previous = InstallMessageBoxBackend(std::move(boxes));
  }
  void TearDown() override {
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
    ResetOptionRecords();
    InstallMessageBoxBackend(std::move(Previous));
  }
  THeadlessMessageBoxes* Shown = nullptr;
  std::unique_ptr<IMessageBoxBackend> Previous;
};

// Paragraph indexes in MakeTableDoc: 0 "before", then each row's cell paragraphs and its
// row-end paragraph, then "after".
TRowSpec EditRow(std::vector<int32_t> rights, std::vector<std::string> cells) { return TRowSpec{0, std::move(rights), std::move(cells)}; }

// Selects from the start of one paragraph through the end of another, its closing mark included,
// as one continuous range. Row-end paragraphs in between are covered too, unlike with
// SelectCellPars.
void SelectPars(TDoc& d, int32_t from, int32_t to) {
  d.Selection().SetSingleRange(from, 0, to, d.Paragraph(to).Length);
  d.Caret = TDocPos{from, 0};
}

// A block selection: one whole-paragraph range per listed paragraph.
void SelectCellPars(TDoc& d, std::initializer_list<int32_t> pars) {
  d.Selection().SetCount(0);
  for (int32_t p : pars) d.Selection().AppendRange(TDocRange{TDocPos{p, 0}, TDocPos{p, d.Paragraph(p).Length}});
  d.Caret = TDocPos{*pars.begin(), 0};
}

// One operation on one table. The number that opens Name is shared by the cases that run the same
// operation, so a failing trace can be matched to it.
struct TStructureCase {
  const char* Name;
  std::vector<TRowSpec> Rows;
  std::function<void(TDoc&)> Prepare;
  std::function<void(TDoc&)> Perform;
  std::string Expected;  // DumpTables after the step
};

// Every case starts from a fresh document, but the global options carry over from one case to the
// next within this test. A case that sets split counts therefore affects the split cases after it,
// and their order matters.
TEST_F(TableEditingTest, EveryStructureCodeIsOneUndoableStepThatKeepsTheTableValid) {
  const std::vector<TStructureCase> cases = {
      {"71 two rows above two selected rows",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"}), EditRow({1000, 2000}, {"e", "f"})},
       [](TDoc& d) { SelectPars(d, 4, 8); },
       [](TDoc& d) { PerformOperation(d, OpCode::InsertRowsAbove); },
       "P before\n0 1000 2000 : a b\n0 1000 2000 : _ _\n0 1000 2000 : _ _\n0 1000 2000 : c d\n0 1000 2000 : e f\nP after\n"},
      {"72 a row below the last row",
       {EditRow({1000, 2000}, {"a", "b"})}, [](TDoc& d) { d.Caret = TDocPos{2, 0}; },
       [](TDoc& d) { PerformOperation(d, OpCode::InsertRowsBelow); },
       "P before\n0 1000 2000 : a b\n0 1000 2000 : _ _\nP after\n"},
      {"73 a column left of the second cell",
       {EditRow({1000, 2500}, {"a", "b"}), EditRow({1000, 2500}, {"c", "d"})}, [](TDoc& d) { d.Caret = TDocPos{2, 0}; },
       [](TDoc& d) { PerformOperation(d, OpCode::InsertColumnsLeft); },
       "P before\n0 1000 2500 4000 : a _ b\n0 1000 2500 4000 : c _ d\nP after\n"},
      {"74 a column right of the first cell",
       {EditRow({1000, 2500}, {"a", "b"})}, [](TDoc& d) { d.Caret = TDocPos{1, 0}; },
       [](TDoc& d) { PerformOperation(d, OpCode::InsertColumnsRight); },
       "P before\n0 1000 2000 3500 : a _ b\nP after\n"},
      {"75 cells shift right in their own row only",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"})}, [](TDoc& d) { d.Caret = TDocPos{5, 0}; },
       [](TDoc& d) {
         // The arguments keep their defaults, which shift cells to the right. Only the row of
         // paragraph 5 gains a cell, so the two rows end up with different widths.
         TInsertCellsArgs a;
         PerformOperation(d, OpCode::InsertCells, a);
       },
       "P before\n0 1000 2000 : a b\n0 1000 2000 3000 : c _ d\nP after\n"},
      // Paragraphs: 1 a, 2 b, 3 row end, 4 c, 5 d, 6 row end, 7 e, 8 f, 9 row end.
      {"75 shift down pushes the column below down into a new row",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"}), EditRow({1000, 2000}, {"e", "f"})},
       [](TDoc& d) { d.Caret = TDocPos{2, 0}; },
       [](TDoc& d) {
         TInsertCellsArgs a;
         // Direction 1 shifts down. b moves to the second row, d to the third, and f needs a new
         // fourth row, whose first cell is empty because the first column does not move.
         a.Direction = 1;
         PerformOperation(d, OpCode::InsertCells, a);
       },
       "P before\n0 1000 2000 : a _\n0 1000 2000 : c b\n0 1000 2000 : e d\n0 1000 2000 : _ f\nP after\n"},
      {"75 shift down of a block of two rows",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"}), EditRow({1000, 2000}, {"e", "f"})},
       [](TDoc& d) { SelectCellPars(d, {1, 4}); },
       [](TDoc& d) {
         TInsertCellsArgs a;
         // The selected block is two rows high, so a, c and e each move down by two rows. The
         // table grows from three rows to five, and the second column stays in place with empty
         // cells below it.
         a.Direction = 1;
         PerformOperation(d, OpCode::InsertCells, a);
       },
       "P before\n0 1000 2000 : _ b\n0 1000 2000 : _ d\n0 1000 2000 : a f\n0 1000 2000 : c _\n"
       "0 1000 2000 : e _\nP after\n"},
      {"67 shift left removes the cell and closes up",
       {EditRow({1000, 2000, 3000}, {"a", "b", "c"})}, [](TDoc& d) { d.Caret = TDocPos{2, 0}; },
       [](TDoc& d) {
         TDeleteCellsArgs a;
         // Mode 1 closes the gap from the right: c keeps its width of 1000 and moves left, so the
         // row now ends at 2000 instead of 3000.
         a.Mode = 1;
         PerformOperation(d, OpCode::DeleteCells, a);
       },
       "P before\n0 1000 2000 : a c\nP after\n"},
      {"67 shift left over a whole row deletes the row",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"})}, [](TDoc& d) { SelectPars(d, 1, 2); },
       [](TDoc& d) {
         TDeleteCellsArgs a;
         // With both cells selected nothing would remain in the row, so the row itself goes rather
         // than staying behind without cells.
         a.Mode = 1;
         PerformOperation(d, OpCode::DeleteCells, a);
       },
       "P before\n0 1000 2000 : c d\nP after\n"},
      {"67 shift up moves the column below up",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d/e"}), EditRow({1000, 2000}, {"f", "g"})},
       [](TDoc& d) { d.Caret = TDocPos{2, 0}; },
       [](TDoc& d) {
         TDeleteCellsArgs a;
         // Mode 0 pulls the column up: "d/e" with both its paragraphs replaces b, g replaces the
         // old content of the second row, and the last row keeps an empty cell so that its cell
         // count is unchanged.
         a.Mode = 0;
         PerformOperation(d, OpCode::DeleteCells, a);
       },
       "P before\n0 1000 2000 : a d/e\n0 1000 2000 : c g\n0 1000 2000 : f _\nP after\n"},
      {"67 shift up in the last row only empties the cell",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"})}, [](TDoc& d) { d.Caret = TDocPos{5, 0}; },
       [](TDoc& d) {
         TDeleteCellsArgs a;
         // No row lies below to supply content, so d is cleared while the cell and the row stay.
         a.Mode = 0;
         PerformOperation(d, OpCode::DeleteCells, a);
       },
       "P before\n0 1000 2000 : a b\n0 1000 2000 : c _\nP after\n"},
      {"67 delete rows",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"})}, [](TDoc& d) { d.Caret = TDocPos{1, 0}; },
       [](TDoc& d) {
         TDeleteCellsArgs a;
         // Mode 2 removes the whole row that holds the caret.
         a.Mode = 2;
         PerformOperation(d, OpCode::DeleteCells, a);
       },
       "P before\n0 1000 2000 : c d\nP after\n"},
      {"67 delete the table",
       {EditRow({1000, 2000}, {"a", "b"})}, [](TDoc& d) { d.Caret = TDocPos{1, 0}; },
       [](TDoc& d) {
         TDeleteCellsArgs a;
         // Mode 3 removes the table and leaves the paragraphs around it untouched.
         a.Mode = 3;
         PerformOperation(d, OpCode::DeleteCells, a);
       },
       "P before\nP after\n"},
      {"66 split in the first row leaves an empty paragraph before the table",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"})}, [](TDoc& d) { d.Caret = TDocPos{1, 0}; },
       [](TDoc& d) { PerformOperation(d, OpCode::SplitTable); },
       "P before\nP \n0 1000 2000 : a b\n0 1000 2000 : c d\nP after\n"},
      {"66 split between two rows",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"})}, [](TDoc& d) { d.Caret = TDocPos{5, 0}; },
       [](TDoc& d) { PerformOperation(d, OpCode::SplitTable); },
       "P before\n0 1000 2000 : a b\nP \n0 1000 2000 : c d\nP after\n"},
      {"64 three cells of a row with an empty middle one",
       {EditRow({1000, 2000, 3000}, {"a", "", "c"})}, [](TDoc& d) { SelectPars(d, 1, 3); },
       [](TDoc& d) { PerformOperation(d, OpCode::MergeCells); },
       "P before\n0 3000 : a/c\nP after\n"},
      {"64 only empty cells keep one empty cell",
       {EditRow({1000, 2000, 3000}, {"", "", "z"})}, [](TDoc& d) { SelectPars(d, 1, 2); },
       [](TDoc& d) { PerformOperation(d, OpCode::MergeCells); },
       "P before\n0 2000 3000 : _ z\nP after\n"},
      {"64 two rows merge vertically, the lower text after the upper",
       {EditRow({1000, 2000}, {"a", "b"}), EditRow({1000, 2000}, {"c", "d"})}, [](TDoc& d) { SelectCellPars(d, {1, 4}); },
       [](TDoc& d) { PerformOperation(d, OpCode::MergeCells); },
       "P before\n0 1000 2000 : ^a/c b\n0 1000 2000 : ~_ d\nP after\n"},
      {"65 a cell of five paragraphs into two columns",
       {EditRow({2000, 3000}, {"p1/p2/p3/p4/p5", "x"})}, [](TDoc& d) { d.Caret = TDocPos{1, 0}; },
       [](TDoc& d) { PerformOperation(d, OpCode::SplitCells); },
       "P before\n0 1000 2000 3000 : p1/p2/p3 p4/p5 x\nP after\n"},
      {"65 a cell 1000 wide into three columns",
       {EditRow({1000, 2000}, {"a", "b"})},
       [](TDoc& d) {
         d.Caret = TDocPos{1, 0};
         // Only the column count is set here; the row count is still the reset default. Three
         // pieces of a cell 1000 wide end at 334, 667 and 1000, so the unit left over from the
         // division goes to the first piece.
         GeneralOptions().TblData1 = 3;
       },
       [](TDoc& d) { PerformOperation(d, OpCode::SplitCells); },
       "P before\n0 334 667 1000 2000 : a _ _ b\nP after\n"},
      // "^" starts a vertical merge, "~" continues one.
      {"65 a cell of three paragraphs into two rows",
       {EditRow({1000, 2000}, {"p1/p2/p3", "x"}), EditRow({1000, 2000}, {"y", "z"})},
       [](TDoc& d) {
         d.Caret = TDocPos{1, 0};
         // Both counts are set because the case before left three columns behind. Three paragraphs
         // over two rows give two and one, and the neighbour x is merged vertically across the new
         // row so that it still looks like one cell.
         GeneralOptions().TblData2 = 2;
         GeneralOptions().TblData1 = 1;
       },
       [](TDoc& d) { PerformOperation(d, OpCode::SplitCells); },
       "P before\n0 1000 2000 : p1/p2 ^x\n0 1000 2000 : p3 ~_\n0 1000 2000 : y z\nP after\n"},
      {"65 a cell of one paragraph into three rows leaves the new pieces empty",
       {EditRow({1000, 2000}, {"a", "b"})},
       [](TDoc& d) {
         d.Caret = TDocPos{2, 0};
         // The single paragraph stays in the first piece and the two others are empty. Here the
         // split cell is the second one, so it is the first cell that is merged over all three
         // rows.
         GeneralOptions().TblData2 = 3;
         GeneralOptions().TblData1 = 1;
       },
       [](TDoc& d) { PerformOperation(d, OpCode::SplitCells); },
       "P before\n0 1000 2000 : ^a b\n0 1000 2000 : ~_ _\n0 1000 2000 : ~_ _\nP after\n"},
      {"70 a row at the marker, after the last row",
       {EditRow({1000, 2000}, {"a", "b"})}, [](TDoc&) {},
       [](TDoc& d) {
         TTableMarkerArgs a;
         a.Kind = 1;
         a.Par = 1;
         // Paragraph 3 is the row end after a and b. The row to copy is passed as a handle, and
         // the new row takes its boundaries but none of its text.
         a.CopyRow = d.HandleOf(RowOfRowEndParagraph(d, 3));
         PerformOperation(d, OpCode::InsertAtTableMarker, a);
       },
       "P before\n0 1000 2000 : a b\n0 1000 2000 : _ _\nP after\n"},
      {"70 a column at the marker between two cells",
       {EditRow({1000, 2500}, {"a", "b"}), EditRow({1000, 2500}, {"c", "d"})}, [](TDoc&) {},
       [](TDoc& d) {
         TTableMarkerArgs a;
         a.Kind = 2;
         a.Par = 1;
         // The edge is the boundary between the two cells. The new column is 1500 wide, like the
         // cell to its right, so the last boundary moves from 2500 to 4000 in both rows.
         a.Edge = 1000;
         PerformOperation(d, OpCode::InsertAtTableMarker, a);
       },
       "P before\n0 1000 2500 4000 : a _ b\n0 1000 2500 4000 : c _ d\nP after\n"},
  };
  for (const TStructureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeTableDoc(c.Rows);
    SetDocumentHasWindow(*doc, true);
    c.Prepare(*doc);
    const std::string before = test::DumpDocState(*doc);
    c.Perform(*doc);
    // Stops here if nothing was recorded, since the history is read next.
    ASSERT_EQ(doc->ModeFlag(OpMode::LastOperationRecorded), 1);
    ASSERT_GE(History(*doc).List.size(), 1u);
    EXPECT_EQ(UndoNameText(History(*doc).List[0]->UndoName), "format table");
    EXPECT_EQ(DumpTables(*doc), c.Expected);
    EXPECT_EQ(WellFormedFault(*doc), "");
    // Undo must restore the state dumped after Prepare, and the redo that follows must produce the
    // same table again, which the next line confirms.
    test::ExpectUndoRedoRoundTrip(*doc, before);
    EXPECT_EQ(DumpTables(*doc), c.Expected);
  }
  // The backend collects messages over the whole loop, so an empty list means that no case was
  // refused.
  EXPECT_TRUE(Shown->Shown.empty());
}

// Tests both sides of the limit: a row of 62 cells may grow to 63, while a row of 63 must be
// refused with one message, no history entry and an unchanged document.
TEST_F(TableEditingTest, NoRowPassesSixtyThreeCells) {
  for (const int cells : {62, 63}) {
    SCOPED_TRACE(cells);
    std::vector<int32_t> rights;
    std::vector<std::string> texts;
    for (int i = 1; i <= cells; ++i) {
      rights.push_back(100 * i);
      texts.push_back("x");
    }
    // The backend is shared by both passes, so old messages are cleared before they can disturb
    // the count below.
    Shown->Shown.clear();
    auto doc = MakeTableDoc({EditRow(rights, texts)});
    SetDocumentHasWindow(*doc, true);
    doc->Caret = TDocPos{1, 0};
    const std::string before = test::DumpDocState(*doc);
    PerformOperation(*doc, OpCode::InsertColumnsRight);
    if (cells == 62) {
      // The last paragraph is the text after the table, so the one before it is the row end of the
      // only row. Counting from the end works whatever number of cells was added.
      EXPECT_EQ(RowOfRowEndParagraph(*doc, doc->ParagraphCount() - 2)->Format.Count(), 63);
      EXPECT_TRUE(Shown->Shown.empty());
      continue;
    }
    EXPECT_EQ(test::DumpDocState(*doc), before);
    EXPECT_TRUE(History(*doc).List.empty());
    ASSERT_EQ(Shown->Shown.size(), 1u);
    EXPECT_EQ(Shown->Shown[0].Text, kCellLimitMessage);
    EXPECT_FALSE(CheckRowCellLimit(*doc));
  }
}

// Split Cells counts every cell a row gains: two cells of a row of 60 split in three give 64
// cells, which a check of each cell on its own let through.
TEST_F(TableEditingTest, SplitCellsKeepsEveryRowWithinSixtyThreeCells) {
  struct TCase {
    const char* Name;
    std::vector<int32_t> Selected;  // cell paragraphs; the first is the caret's
    int32_t Columns;
    bool Fits;
  } cases[] = {
      {"one cell into 4 columns makes 63", {1}, 4, true},
      {"one cell into 5 columns makes 64", {1}, 5, false},
      {"two cells into 3 columns make 64", {1, 2}, 3, false},
      {"two cells into 2 columns make 62", {1, 2}, 2, true},
  };
  std::vector<int32_t> rights;
  std::vector<std::string> texts;
  for (int i = 1; i <= 60; ++i) {
    rights.push_back(100 * i);
    texts.push_back("x");
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown->Shown.clear();
    auto doc = MakeTableDoc({EditRow(rights, texts)});
    SetDocumentHasWindow(*doc, true);
    // A single cell is given by the caret alone, several by a selection; the split has to count
    // its target cells correctly in both situations.
    if (c.Selected.size() == 1) doc->Caret = TDocPos{c.Selected.front(), 0};
    else SelectPars(*doc, c.Selected.front(), c.Selected.back());
    // The check is asked before the operation runs, and its answer must agree with what Split
    // Cells then does.
    EXPECT_EQ(SplitCellsFitRowLimit(*doc, c.Columns), c.Fits);
    GeneralOptions().TblData1 = c.Columns;
    GeneralOptions().TblData2 = 1;
    const std::string before = test::DumpDocState(*doc);
    PerformOperation(*doc, OpCode::SplitCells);
    const TTableRow* row = RowOfRowEndParagraph(*doc, doc->ParagraphCount() - 2);
    EXPECT_LE(row->Format.Count(), kMaxRowCells);
    if (c.Fits) {
      // Each split cell adds one less than the number of columns, because one piece replaces the
      // old cell: 60 + 1 * 3 = 63 fits, 60 + 2 * 1 = 62 fits, but 60 + 2 * 2 = 64 does not.
      EXPECT_EQ(row->Format.Count(), 60 + int32_t(c.Selected.size()) * (c.Columns - 1));
      continue;
    }
    EXPECT_EQ(test::DumpDocState(*doc), before);
    ASSERT_EQ(Shown->Shown.size(), 1u);
    EXPECT_EQ(Shown->Shown[0].Text, kCellLimitMessage);
  }
}

// Split Cells depends on this kind of sharing, as in the case above where five paragraphs in two
// columns become three and two. Larger shares come first.
TEST_F(TableEditingTest, DistributeCountGivesEveryPieceAtLeastOneParagraph) {
  struct TCase {
    int32_t A, B, C, Expected;
  };
  // Five in two shares gives 3 and then 2, and the last of three shares of seven is 2. With one
  // item and three shares the answer is 1 for the first and the last alike, so the shares can add
  // up to more than there is, and a caller must stop when the items run out.
  for (const TCase c : {TCase{0, 5, 2, 3}, TCase{1, 5, 2, 2}, TCase{0, 1, 3, 1}, TCase{2, 1, 3, 1}, TCase{2, 7, 3, 2}})
    EXPECT_EQ(DistributeCount(c.A, c.B, c.C), c.Expected) << c.A << " " << c.B << " " << c.C;
}

}  // namespace
}  // namespace qlx
