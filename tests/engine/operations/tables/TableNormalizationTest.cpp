/*
 * Builds small documents from row specs, damages their tables and checks that normalisation
 * repairs them in a way undo and redo reproduce exactly. The main path dumps the damaged document,
 * runs the repair inside RunAsOneStep, and compares the tables first with expected text and then,
 * after undo, with the dump. That dump has to follow the damage, because undo must bring back the
 * broken table. Other tests send a row-format request through PerformOperation or call the
 * cell-width calculation directly.
 */
#include "engine/operations/tables/TableNormalization.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace qlx {
namespace {

using test::DumpDocState;
using test::DumpTables;
using test::MakeTableDoc;
using test::TRowSpec;

using test::WellFormedFault;

class TableNormalizationTest : public testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(0x0409); }
};

// Runs the action as one recorded step of a document with a window.
void RunAsOneStep(TDoc& doc, const std::function<void()>& action) {
  SetDocumentHasWindow(doc, true);
  BeginOperation(doc, 61);
  action();
  // An action that records nothing leaves no undo step. Tests rely on this when they normalise a
  // second time, or while normalisation is blocked, and then check CanUndo.
  CommitOperation(doc, EndOperation(doc));
}

struct TNormalizeCase {
  const char* Name;
  // A row gives its left edge, its cells' right edges, the cell texts, then the header and closed
  // flags. In a text, ^ starts a vertical merge, ~ continues one and / separates paragraphs inside
  // the cell.
  std::vector<TRowSpec> Rows;
  bool After;                            // an ordinary paragraph follows the table
  std::function<void(TDoc&)> Damage;     // breaks the table further (optional)
  // An ordinary paragraph shows as P and its text. A row shows H if it is a header, then its left
  // edge, its right edges and, after the colon, its cells, with _ for an empty one.
  std::string Expected;                  // DumpTables after normalisation
  // The value NormalizeTable must return: true just when the repair removed a row.
  bool RowsDeleted;
};

TEST_F(TableNormalizationTest, BrokenTablesAreRepairedAndUndoneInOneStep) {
  // In the first case two rows share 0, 1440 and 2880, so the middle row's 2, 1442 and 2879 move
  // to them. In the case with more cells than the row above, x, y and z share a width of 3000,
  // which gives edges at 1000, 2000 and 3000.
  const std::vector<TNormalizeCase> cases = {
      {"ragged edges snap to one grid",
       {{0, {1440, 2880}, {"a", "b"}}, {2, {1442, 2879}, {"c", "d"}}, {0, {1440, 2880}, {"e", "f"}}},
       true, nullptr,
       "P before\n0 1440 2880 : a b\n0 1440 2880 : c d\n0 1440 2880 : e f\nP after\n", false},
      {"a continuation holding text starts a merge, and with nothing below ends as a plain cell",
       {{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"c", "~x"}}}, true, nullptr,
       "P before\n0 1000 2000 : a b\n0 1000 2000 : c x\nP after\n", false},
      {"an empty continuation in the first row has nothing to continue",
       {{0, {1000, 2000}, {"~", "b"}}, {0, {1000, 2000}, {"c", "d"}}}, true, nullptr,
       "P before\n0 1000 2000 : _ b\n0 1000 2000 : c d\nP after\n", false},
      {"a merge start with no continuation below becomes an ordinary cell",
       {{0, {1000, 2000}, {"^a", "b"}}, {0, {1000, 2000}, {"c", "d"}}}, true, nullptr,
       "P before\n0 1000 2000 : a b\n0 1000 2000 : c d\nP after\n", false},
      {"a well-formed merge stays",
       {{0, {1000, 2000}, {"^a", "b"}}, {0, {1001, 2000}, {"~", "d"}}}, true, nullptr,
       "P before\n0 1000 2000 : ^a b\n0 1000 2000 : ~_ d\nP after\n", false},
      {"a merge whose continuation holds text splits there, and the start above loses its partner",
       {{0, {1000, 2000}, {"^a", "b"}}, {0, {1000, 2000}, {"~x", "d"}}, {0, {1000, 2000}, {"e", "f"}}}, true,
       nullptr, "P before\n0 1000 2000 : a b\n0 1000 2000 : x d\n0 1000 2000 : e f\nP after\n", false},
      {"a row of continuations only is deleted",
       {{0, {1000, 2000}, {"^a", "^b"}}, {0, {1000, 2000}, {"~", "~"}}, {0, {1000, 2000}, {"c", "d"}}}, true,
       nullptr, "P before\n0 1000 2000 : a b h360\n0 1000 2000 : c d\nP after\n", true},
      {"a header row after a non-header row loses its flag",
       {{0, {1000}, {"a"}, true}, {0, {1000}, {"b"}}, {0, {1000}, {"c"}, true}}, true, nullptr,
       "P before\nH 0 1000 : a\n0 1000 : b\n0 1000 : c\nP after\n", false},
      {"a row continuing a header row's merge joins the header",
       {{0, {1000, 2000}, {"^a", "b"}, true}, {0, {1000, 2000}, {"~", "d"}}}, true, nullptr,
       "P before\nH 0 1000 2000 : ^a b\nH 0 1000 2000 : ~_ d\nP after\n", false},
      {"an unfinished last row is closed with the row above's format",
       {{0, {1000, 2000}, {"a", "b"}}, {0, {}, {"x", "y"}, false, false}}, true, nullptr,
       "P before\n0 1000 2000 : a b\n0 1000 2000 : x y\nP after\n", false},
      {"an unfinished row of more cells spreads them over the row above's width",
       {{0, {1000, 3000}, {"a", "b"}}, {0, {}, {"x", "y", "z"}, false, false}}, true, nullptr,
       "P before\n0 1000 3000 : a b\n0 1000 2000 3000 : x y z\nP after\n", false},
      {"an unfinished row that ends the story is closed and an ordinary paragraph follows",
       {{0, {1000, 2000}, {"a", "b"}}, {0, {}, {"x", "y/z"}, false, false}}, false, nullptr,
       "P before\n0 1000 2000 : a b\n0 1000 2000 : x y/z\nP \n", false},
      {"a row-end mark whose row is missing gets a copy of the row above",
       {{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"c", "d"}}}, true,
       [](TDoc& d) {
         // Paragraph 0 is "before", the first row takes 1 to 3 and the second 4 to 6, so 6 is the
         // second row's end mark.
         TPar& end = d.Paragraph(6);
         end.Text.Clear();
         end.AppendTag(TTagKind::RowEnd, 999);
         // The text was replaced directly, so the paragraph's stored length must be brought back
         // in line with it.
         end.RecountLength();
       },
       "P before\n0 1000 2000 : a b\n0 1000 2000 : c d\nP after\n", false},
      {"table paragraphs no cell closes leave the table",
       {{0, {1000}, {"a"}}}, true,
       [](TDoc& d) { SetParFormatField(d.Paragraph(3).Format, TParProp::TableLevel, 1); },
       "P before\n0 1000 : a\nP after\n", false},
  };
  for (const TNormalizeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = MakeTableDoc(c.Rows, true, c.After);
    if (c.Damage) c.Damage(*doc);
    // Both dumps come after the damage, which was made outside any recorded step and so is not
    // undone.
    const std::string beforeText = DumpDocState(*doc);
    const std::string beforeTables = DumpTables(*doc);
    bool deleted = false;
    // Paragraph 1 is the table's first paragraph, since these documents open with "before".
    RunAsOneStep(*doc, [&] { deleted = NormalizeTable(*doc, 1); });
    EXPECT_EQ(DumpTables(*doc), c.Expected);
    EXPECT_EQ(deleted, c.RowsDeleted);
    const std::string afterText = DumpDocState(*doc);
    // Normalising again finds nothing left to do.
    RunAsOneStep(*doc, [&] { NormalizeTable(*doc, 1); });
    EXPECT_EQ(DumpTables(*doc), c.Expected);

    ASSERT_TRUE(CanUndo(*doc));
    UndoStep(*doc, false);
    EXPECT_EQ(DumpTables(*doc), beforeTables);
    EXPECT_EQ(DumpDocState(*doc), beforeText);
    EXPECT_FALSE(CanUndo(*doc)) << "the repair is one step";
    RedoStep(*doc);
    EXPECT_EQ(DumpTables(*doc), c.Expected);
    EXPECT_EQ(DumpDocState(*doc), afterText);
  }
}

TEST_F(TableNormalizationTest, MergeStartTakesTheLowestContinuationsBottomBorder) {
  // Rows end at 3, 6 and 9.
  auto doc = MakeTableDoc({{0, {1000, 2000}, {"^a", "b"}}, {0, {1000, 2000}, {"~", "c"}}, {0, {1000, 2000}, {"~", "d"}}});
  TTableRow* bottom = RowOfRowEndParagraph(*doc, 9);
  ASSERT_NE(bottom, nullptr);
  // The width is set on the lowest cell of the merge alone, so finding 60 in the rows above shows
  // that normalisation carried it up.
  bottom->Format.Cell(0).Border(TCellSide::Bottom).Width = 60;
  RunAsOneStep(*doc, [&] { NormalizeTable(*doc, 1); });
  const TTableRow* top = RowOfRowEndParagraph(*doc, 3);
  EXPECT_EQ(top->Format.Cell(0).Border(TCellSide::Bottom).Width, 60);
  // The continuations draw with the merged cell's borders.
  EXPECT_EQ(RowOfRowEndParagraph(*doc, 6)->Format.Cell(0).Border(TCellSide::Bottom).Width, 60);
}

TEST_F(TableNormalizationTest, NestedNormalisationWaitsAndTheRangeEntryRepairsEachTableOnce) {
  auto doc = MakeTableDoc({{0, {1440}, {"a"}}, {3, {1441}, {"b"}}});
  // While this flag is on the mode stack, NormalizeTable returns false and records nothing, so a
  // repair cannot start inside another.
  doc->PushModeFlagOn(TableMode::Normalizing);
  RunAsOneStep(*doc, [&] { EXPECT_FALSE(NormalizeTable(*doc, 1)); });
  EXPECT_FALSE(CanUndo(*doc));
  doc->PopModeFlag();
  // A range that ends just before the table still reaches it.
  RunAsOneStep(*doc, [&] { NormalizeTablesInRange(*doc, 0, 0); });
  // Each edge is held by one row, so the smaller wins the tie: 0 over 3, and 1440 over 1441.
  EXPECT_EQ(DumpTables(*doc), "P before\n0 1440 : a\n0 1440 : b\nP after\n");
  EXPECT_EQ(doc->ModeStackDepth(), 0u);
}

TEST_F(TableNormalizationTest, ADeletionAcrossTheLastRowEndIsRepairedInTheSameStep) {
  // 0 before; 1 a, 2 b, 3 end; 4 c, 5 dd, 6 end; 7 after. The deletion runs from inside
  // "dd" to inside "after", taking the last row-end paragraph with it.
  auto doc = MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"c", "dd"}}});
  const std::string before = DumpDocState(*doc);
  const std::string tables = DumpTables(*doc);
  RunAsOneStep(*doc, [&] {
    auto del = std::make_unique<TInsDelOperation>(*doc);
    del->Start = TDocPos{5, 1};
    del->End = TDocPos{7, 2};
    Execute(std::move(del));
    // The repair runs before the step is committed, so the one undo below takes back both the
    // deletion and the repair. Paragraph 5 is now the one joined from "dd" and "after".
    NormalizeTablesInRange(*doc, 5, 5);
  });
  // The deletion leaves "d" of "dd" and "ter" of "after", joined as an ordinary paragraph. Only c
  // remains in the last row, and it takes the whole width of the row above, 2000.
  EXPECT_EQ(DumpTables(*doc), "P before\n0 1000 2000 : a b\n0 2000 : c\nP dter\n");
  EXPECT_EQ(WellFormedFault(*doc), "");
  UndoStep(*doc, false);
  EXPECT_EQ(DumpDocState(*doc), before);
  EXPECT_EQ(DumpTables(*doc), tables);
}

TEST_F(TableNormalizationTest, FormatRowsSnapsToTheGridAndAnUnchangedRequestRecordsNothing) {
  auto doc = MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"c", "d"}}});
  SetDocumentHasWindow(*doc, true);
  RegisterTableOperations();
  TTableRow* row = RowOfRowEndParagraph(*doc, 6);
  TRowFormatRequest r;
  // Rows and Formats run in parallel: the format at an index belongs to the row handle at the same
  // index.
  r.Rows.push_back(doc->HandleOf(row));
  r.Formats.push_back(row->Format);
  r.TablePar = 1;
  // The other row keeps 1000, and 1002 is close enough to count as the same edge. With one row on
  // each side the smaller wins, so the cell ends at 1000.
  r.Formats[0].Cell(0).Right = 1002;
  r.Formats[0].Height = 400;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::FormatTableRows, r));
  EXPECT_EQ(row->Format.Cell(0).Right, 1000);
  EXPECT_EQ(row->Format.Height, 400);
  EXPECT_TRUE(CanUndo(*doc));
  const auto steps = History(*doc).List.size();
  // The request still asks for 1002, which snaps to 1000 again, so the comparison has to be made
  // on the snapped result for this to count as unchanged.
  ASSERT_TRUE(PerformOperation(*doc, OpCode::FormatTableRows, r));
  EXPECT_EQ(History(*doc).List.size(), steps) << "an identical request leaves no undo step";
  UndoStep(*doc, false);
  EXPECT_EQ(row->Format.Height, 0);

  // An alignment goes to the selected cells' paragraphs, never to row-end paragraphs.
  doc->Selection().SetSingleRange(4, 0, 6, 1);
  r.Alignment = 1;
  ASSERT_TRUE(PerformOperation(*doc, OpCode::FormatTableRows, r));
  for (int32_t p = 1; p <= 6; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(GetParFormatField(doc->Paragraph(p).Format, TParProp::Alignment), p == 4 || p == 5 ? 1 : 0);
  }
  // Registration outlives the document, so the operations are removed here to keep them from
  // reaching later tests.
  for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
}

TEST_F(TableNormalizationTest, EqualizeCellWidths) {
  TTableRowFormat row = TemplateRowFormat(4);
  // The first cell's width counts from this edge, so the full row is 2100 - 100 = 2000 wide, or
  // 500 for each of four cells.
  row.LeftEdge = 100;
  const int32_t rights[] = {200, 700, 1000, 2100};
  for (int32_t c = 0; c < 4; ++c) row.Cell(c).Right = rights[c];
  struct TCase {
    int32_t First, Last;
    std::vector<int32_t> Rights;
  };
  // A last cell of -1 means the row's last cell. For cells 1 to 2 the span runs from 200 to 1000,
  // so each gets 400 and the edge between them moves to 600, while the outer edges stay.
  const std::vector<TCase> cases = {
      {0, -1, {600, 1100, 1600, 2100}},
      {1, 2, {200, 600, 1000, 2100}},
      {2, 2, {200, 700, 1000, 2100}},  // one cell: unchanged
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.First) + ".." + std::to_string(c.Last));
    TTableRowFormat out;
    EqualizeCellWidths(row, c.First, c.Last, out);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(out.Cell(i).Right, c.Rights[static_cast<std::size_t>(i)]);
  }
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {


TEST_F(TableNormalizationTest, AnyDamagedTableComesOutWellFormedAndUndoesExactly) {
  // The fixed seed repeats the same rounds on the next run, so the round number in a failure is
  // enough to find it again.
  std::mt19937 random(20261214);
  auto pick = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<TRowSpec> rows;
    const int32_t rowCount = 1 + pick(4);
    for (int32_t r = 0; r < rowCount; ++r) {
      TRowSpec row;
      row.Left = pick(5);
      row.Header = pick(3) == 0;
      const int32_t cells = 1 + pick(4);
      for (int32_t c = 0; c < cells; ++c) {
        // Each edge lies up to 3 twips either side of a multiple of 1000, so two rows may differ
        // by as much as 6, as with 997 and 1003. Some pairs are therefore too far apart to merge
        // directly.
        row.Rights.push_back(1000 * (c + 1) + pick(7) - 3);
        // The doubled entries weight the draw: half the cells continue a merge, and half have no
        // text.
        const char* kinds[] = {"", "^", "~", "~"};
        const char* texts[] = {"", "", "t", "u/v"};
        row.Cells.push_back(std::string(kinds[pick(4)]) + texts[pick(4)]);
      }
      // Only the last row may be left unfinished, about once in four rounds.
      row.Closed = r + 1 < rowCount || pick(4) != 0;
      rows.push_back(row);
    }
    // The paragraphs before and after are optional, so a table may also open the document or end
    // it.
    auto doc = MakeTableDoc(rows, pick(2) == 0, pick(3) != 0);
    // Now and then a row-end mark names a row the document does not have.
    if (pick(5) == 0)
      for (int32_t p = 0; p < doc->ParagraphCount(); ++p)
        if (IsRowEndParagraph(*doc, p)) {
          TPar& end = doc->Paragraph(p);
          end.Text.Clear();
          end.AppendTag(TTagKind::RowEnd, 5000 + round);
          end.RecountLength();
          // One mark is enough; the other rows keep theirs.
          break;
        }
    const std::string before = DumpDocState(*doc);
    const std::string tables = DumpTables(*doc);
    RunAsOneStep(*doc, [&] { NormalizeTablesInRange(*doc, 0, doc->ParagraphCount() - 1); });
    EXPECT_EQ(WellFormedFault(*doc), "") << tables << "->\n" << DumpTables(*doc);
    EXPECT_EQ(doc->ModeStackDepth(), 0u);
    // A table that needed no repair leaves no step to undo, and the document must then equal its
    // first dump as it stands.
    if (CanUndo(*doc)) UndoStep(*doc, false);
    EXPECT_EQ(DumpDocState(*doc), before);
    EXPECT_EQ(DumpTables(*doc), tables);
  }
}

}  // namespace
}  // namespace qlx
