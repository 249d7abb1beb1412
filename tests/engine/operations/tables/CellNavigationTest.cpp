#include "engine/operations/tables/CellNavigation.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "tests/engine/operations/OperationTestSupport.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::DumpDocState;
using test::DumpTables;
using test::MakeTableDoc;

class CellNavigationTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterTableOperations();
  }
  void TearDown() override {
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }
  static void Tab(TDoc& doc, int32_t par) {
    TCellMoveArgs a;
    a.Par = par;
    ASSERT_TRUE(PerformOperation(doc, OpCode::MoveToNextCell, a));
  }
  // The selection as "start.par,start.offset-end.par,end.offset".
  static std::string Sel(TDoc& doc) {
    const TDocRange& r = doc.Selection().GetRange(0);
    return std::to_string(r.Start.Par) + "," + std::to_string(r.Start.Offset) + "-" + std::to_string(r.End.Par) +
           "," + std::to_string(r.End.Offset);
  }
};

TEST_F(CellNavigationTest, TabAndShiftTabSelectTheNeighbouringCellAndRecordNothing) {
  // 0 before; 1 a, 2 bb, 3 row end; 4 c, 5 (empty), 6 row end; 7 after.
  auto doc = MakeTableDoc({{0, {1000, 2000}, {"a", "bb"}}, {0, {1000, 2000}, {"c", ""}}});
  SetDocumentHasWindow(*doc, true);
  struct TCase {
    bool Forward;
    int32_t From;
    std::string Selection;  // empty: nothing happens
  };
  const std::vector<TCase> cases = {
      {true, 1, "2,0-2,2"},   // the content without its cell-end mark
      {true, 2, "4,0-4,1"},   // from the row's last cell to the next row's first
      {true, 3, "4,0-4,1"},   // from a row-end paragraph
      {true, 4, "5,0-5,0"},   // an empty cell gets only the caret
      {false, 4, "2,0-2,2"},  // from a row's first cell to the row above's last
      {false, 2, "1,0-1,1"},
      {false, 1, ""},         // nothing before the first cell
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Forward ? "Tab" : "Shift+Tab") + " from " + std::to_string(c.From));
    doc->Caret = TDocPos{c.From, 0};
    doc->Selection().SetSingleRange(c.From, 0, c.From, 0);
    if (c.Forward)
      Tab(*doc, c.From);
    else
      MoveToPreviousCell(*doc, c.From);
    EXPECT_EQ(Sel(*doc), c.Selection.empty() ? std::to_string(c.From) + ",0-" + std::to_string(c.From) + ",0"
                                             : c.Selection);
    EXPECT_EQ(doc->Caret.Par, doc->Selection().GetRange(0).Start.Par);
    EXPECT_FALSE(CanUndo(*doc));
  }
}

TEST_F(CellNavigationTest, TabInTheLastCellAppendsARowWithoutMergesAsOneStep) {
  auto doc = MakeTableDoc({{0, {1000, 2000}, {"a", "b"}}, {0, {1000, 2000}, {"^c", "d"}, true}});
  // The merge start has nothing below it, but the copy must not carry it anyway.
  SetDocumentHasWindow(*doc, true);
  const std::string before = DumpDocState(*doc);
  const std::string tables = DumpTables(*doc);
  Tab(*doc, 5);
  EXPECT_EQ(DumpTables(*doc),
            "P before\n0 1000 2000 : a b\nH 0 1000 2000 : ^c d\nH 0 1000 2000 : _ _\nP after\n");
  EXPECT_EQ(Sel(*doc), "7,0-7,0");
  ASSERT_TRUE(CanUndo(*doc));
  EXPECT_EQ(UndoNameText(History(*doc).List.back()->UndoName), "format table");
  UndoStep(*doc, false);
  EXPECT_EQ(DumpDocState(*doc), before);
  EXPECT_EQ(DumpTables(*doc), tables);
}

TEST_F(CellNavigationTest, MergedCellsAreEnteredAtTheirOriginAndLeftFromTheRowEnteredThrough) {
  // 0 before; row 0: 1 a, 2 b (merge start), 3 c, 4 end; row 1: 5 d, 6 continuation, 7 f,
  // 8 end; row 2: 9 g, 10 h, 11 i, 12 end; 13 after.
  auto doc = MakeTableDoc({{0, {1000, 2000, 3000}, {"a", "^b", "c"}},
                           {0, {1000, 2000, 3000}, {"d", "~", "f"}},
                           {0, {1000, 2000, 3000}, {"g", "h", "i"}}});
  Tab(*doc, 1);
  EXPECT_EQ(Sel(*doc), "2,0-2,1");
  Tab(*doc, 2);
  EXPECT_EQ(Sel(*doc), "3,0-3,1") << "entered from its own row, the merged cell leads on in that row";
  Tab(*doc, 5);
  EXPECT_EQ(Sel(*doc), "2,0-2,1") << "the continuation is entered as its origin";
  Tab(*doc, 2);
  EXPECT_EQ(Sel(*doc), "7,0-7,1") << "the next move goes on from the continuation's row";
  MoveToPreviousCell(*doc, 7);
  EXPECT_EQ(Sel(*doc), "2,0-2,1");
  MoveToPreviousCell(*doc, 2);
  EXPECT_EQ(Sel(*doc), "5,0-5,1");
}

TEST_F(CellNavigationTest, TypingAtARowEndSkipsContinuationCells) {
  // 0 before; 1 a, 2 b, 3 end; 4 continuation, 5 d, 6 end; 7 after.
  auto doc = MakeTableDoc({{0, {1000, 2000}, {"^a", "b"}}, {0, {1000, 2000}, {"~", "d"}}});
  struct TCase {
    int32_t Caret;
    int32_t After;
  };
  for (const TCase c : {TCase{3, 5}, TCase{6, 7}, TCase{2, 2}}) {
    SCOPED_TRACE(c.Caret);
    doc->Caret = TDocPos{c.Caret, 0};
    SkipMergedCellsAfterRowEnd(*doc);
    EXPECT_EQ(doc->Caret.Par, c.After);
  }
}

}  // namespace
}  // namespace qlx
