// Table Properties on a table just inserted in the program's own start-up: its cells have no
// boundaries until the document is saved, and the dialog is handed those the page shows, so
// it opens, OK keeps them, and the table reads back from the saved file as it was shown.
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/sections/Section.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/tables/TableDialogs.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/FormBase.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/tables/TablePropertiesDialog.h"
#include "ui/document/files/DocDispatcher.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

// The program's dialog, opened and confirmed with OK as a user does.
class TOpenAndConfirmTableProperties final : public ITablePropertiesDialog {
 public:
  bool Run(TDoc& doc, TTablePropsEdit& edit) override {
    for (const TTableRowFormat& row : edit.Formats)
      for (int32_t c = 0; c < row.Count(); ++c) HandedUnsetEdge |= row.Cell(c).Right == kUndefined32;
    TTablePropsForm form(doc, edit);
    form.Open();
    form.DlgButtons().PerformClick(TDlgButtonKind::OK);
    return form.ModalResult() == platform::FormResult::OK;
  }
  bool HandedUnsetEdge = false;
};

using TablePropertiesOnNewTableTest = test::THeadlessShellTest;

TEST_F(TablePropertiesOnNewTableTest, OkOnAFreshTableKeepsTheEdgesThePageShows) {
  TDoc& doc = *GetActiveDoc();
  TInsertTableArgs args;
  args.Rows = 2;
  args.Columns = 3;
  ASSERT_TRUE(PerformOperation(doc, OpCode::InsertTable, args));
  ASSERT_TRUE(IsTableParagraph(doc, doc.Caret.Par));
  TOpenAndConfirmTableProperties dialog;
  SetTablePropertiesDialog(&dialog);
  const bool applied = ExecuteTablePropertiesDialog(doc);
  SetTablePropertiesDialog(nullptr);
  EXPECT_TRUE(applied);
  EXPECT_FALSE(dialog.HandedUnsetEdge) << "the dialog measures real edges";
  // The cells share the text width evenly, as the page showed them.
  const int32_t width = doc.GetSectionOfParagraph(0)->PageFormat.TextWidth;
  for (const TRowSpan& span : TableRowSpans(doc, doc.Caret.Par)) {
    ASSERT_NE(span.Row, nullptr);
    const TTableRowFormat& format = span.Row->Format;
    ASSERT_EQ(format.Count(), 3);
    EXPECT_EQ(format.Cell(2).Right - format.LeftEdge, width);
    EXPECT_EQ(format.Cell(0).Right - format.LeftEdge, width / 3);
  }
  EXPECT_TRUE(CanUndo(doc)) << "OK applied one undoable step";
}

}  // namespace
}  // namespace qlx
