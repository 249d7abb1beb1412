/*
 * Checks the path from the table properties command through a dialog to the changed rows. A
 * headless dialog is registered globally, and its Script plays the user: it receives the edit
 * record, changes row formats and returns true to accept or false to cancel. Accepted changes are
 * applied and the table is tidied afterwards; a cancelled or unregistered dialog leaves the
 * document as it was.
 */
#include "engine/operations/tables/TableDialogs.h"

#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "tests/engine/operations/TableTestSupport.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

using test::DumpTables;
using test::MakeTableDoc;

class TableDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    InitEngineGlobals(0x0409);
    RegisterTableOperations();
    SetTablePropertiesDialog(&Dialog);
  }
  void TearDown() override {
    // The registered pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture goes away.
    SetTablePropertiesDialog(nullptr);
    for (uint8_t code = 0; code < kOperationCodeCount; ++code) UnregisterOperation(code);
  }
  THeadlessTablePropertiesDialog Dialog;
};

TEST_F(TableDialogsTest, TablePropertiesEditsTheCaretsRowAndNormalisesTheTable) {
  struct TCase {
    const char* Name;
    bool HeadersAbove;  // the first two rows are header rows
    bool ThirdIsHeader;
  };
  const std::vector<TCase> cases = {
      {"a header row alone after ordinary rows is undone", false, false},
      {"a header row under header rows stays", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // 0 before; rows end at 2, 4 and 6; 7 after.
    auto doc = MakeTableDoc({{0, {1000}, {"a"}, c.HeadersAbove}, {0, {1000}, {"b"}, c.HeadersAbove}, {0, {1000}, {"c"}}});
    SetDocumentHasWindow(*doc, true);
    doc->Caret = TDocPos{5, 0};
    Dialog.Script = [](TTablePropsEdit& edit) {
      EXPECT_EQ(edit.Rows.size(), 3u);
      EXPECT_EQ(edit.TablePar, 1);
      // Index 2 is the third row, the one with the caret in paragraph 5. The edit holds the
      // formats of all three rows although only this one is changed.
      edit.Formats[2].HeaderRow = 1;
      edit.Formats[2].Cell(0).Right = 1002;  // off the grid: snapped back
      return true;
    };
    EXPECT_TRUE(ExecuteTablePropertiesDialog(*doc));
    const TTableRow* third = RowOfRowEndParagraph(*doc, 6);
    EXPECT_EQ(third->Format.HeaderRow != 0, c.ThirdIsHeader);
    EXPECT_EQ(third->Format.Cell(0).Right, 1000);
    // The request to normalise must be used up by the time the command returns, or it would still
    // be set for a later operation.
    EXPECT_EQ(doc->ModeFlag(TableMode::NormalizeAfterRowFormat), 0);
  }
}

TEST_F(TableDialogsTest, CancelChangesNothingAndWithoutADialogNothingRuns) {
  auto doc = MakeTableDoc({{0, {1000}, {"a"}}, {0, {1000}, {"b"}}});
  SetDocumentHasWindow(*doc, true);
  // Paragraph 1 is the cell of the first row and 3 that of the second, with a row end between
  // them, so the edit should hold two rows.
  doc->Selection().SetSingleRange(1, 0, 3, 1);  // touches both rows
  std::size_t rows = 0;
  Dialog.Script = [&](TTablePropsEdit& edit) {
    rows = edit.Rows.size();
    edit.Formats[0].Height = 500;
    // Returning false cancels, so the height written just before must not reach the table.
    return false;
  };
  const std::string before = DumpTables(*doc);
  EXPECT_FALSE(ExecuteTablePropertiesDialog(*doc));
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(DumpTables(*doc), before);
  EXPECT_FALSE(CanUndo(*doc));
  SetTablePropertiesDialog(nullptr);
  EXPECT_FALSE(ExecuteTablePropertiesDialog(*doc));
  // Still 1, from the cancelled run: once unregistered, the dialog is not called again.
  EXPECT_EQ(Dialog.Calls, 1);
}

}  // namespace
}  // namespace qlx
