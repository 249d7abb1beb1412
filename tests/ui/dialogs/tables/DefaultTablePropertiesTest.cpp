// The default properties of new tables through the program's own documents: "Edit" opens a
// new "Default Table.rtf" holding a selected 10 x 10 table, what the user formats there and
// saves is what the next new table takes (from the open document, whose file is locked, or
// from the file), and "Restore" removes the file, so new tables take the built-in
// properties again.
#include "engine/model/document/Doc.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/tables/TableDialogs.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Files.h"
#include "tests/support/FakeHome.h"
#include "tests/support/ScriptedBoxes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/support/ShellTestSupport.h"
#include "ui/dialogs/tables/DefaultTableProperties.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/commands/CommandManager.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr int32_t kSaveCommand = 180;

// The height of the first row of a 2 x 2 table inserted at the start of a document, which
// is then taken out again.
int32_t HeightOfNewTable(TDoc& doc) {
  ClearSelection(doc, 0);
  doc.Caret = TDocPos{0, 0};
  TInsertTableArgs args;
  args.Rows = 2;
  args.Columns = 2;
  EXPECT_TRUE(PerformOperation(doc, OpCode::InsertTable, args));
  const TTableRow* row = TableRowOfParagraph(doc, 0);
  const int32_t height = row ? row->Format.Height : -1;
  UndoStep(doc, true);
  return height;
}

TEST(DefaultTablePropertiesTest, EditSaveAndRestore) {
  test::TFakeHome home;
  auto session = test::StartTestShell({u"-dss", test::PrivateFixtureCopy("data/rtf/table_dialogs.rtf")});
  test::TScriptedBoxes boxes;
  TDoc& fixture = *GetActiveDoc();
  const String path = GetDefaultTableFilePath();
  ASSERT_FALSE(platform::FileExists(path));
  const int32_t builtIn = HeightOfNewTable(fixture);

  EditDefaultTableProperties();
  TDoc& defaults = *GetActiveDoc();
  ASSERT_NE(&defaults, &fixture);
  EXPECT_TRUE(IsDefaultTableDocument(defaults));
  ASSERT_EQ(boxes.Boxes->Shown.size(), 1u);
  EXPECT_NE(boxes.Boxes->Shown[0].Text.find("Table Properties"), std::string::npos);
  ASSERT_TRUE(IsTableParagraph(defaults, 0));
  EXPECT_EQ(TableRowSpans(defaults, 0).size(), 10u);
  EXPECT_EQ(TableRowSpans(defaults, 0).front().CellStarts.size(), 10u);
  TDocRange selected;
  defaults.Selection().GetBoundingRange(selected);
  EXPECT_EQ(selected.Start.Par, 0);
  EXPECT_EQ(selected.End.Par, TableRangeOfParagraph(defaults, 0).End.Par) << "the whole table is selected";

  // Every row of the default table made exactly 600 twips high, and the file saved.
  THeadlessTablePropertiesDialog dialog;
  dialog.Script = [](TTablePropsEdit& edit) {
    for (TTableRowFormat& f : edit.Formats) f.Height = -600;
    return true;
  };
  SetTablePropertiesDialog(&dialog);
  EXPECT_TRUE(ExecuteTablePropertiesDialog(defaults));
  SetTablePropertiesDialog(nullptr);
  ASSERT_TRUE(ExecuteCommand(kSaveCommand));
  ASSERT_TRUE(platform::FileExists(path));
  // While the document is open its file is locked: the open copy is asked.
  EXPECT_EQ(HeightOfNewTable(fixture), -600);
  // Restore asks; No keeps everything.
  boxes.Boxes->Script = {ModalResult::No, ModalResult::Yes};
  EXPECT_FALSE(RestoreDefaultTableProperties());
  EXPECT_TRUE(platform::FileExists(path));
  // Closed, the file itself is read.
  GetDocDispatcher()->CloseDocument(defaults);
  EXPECT_EQ(HeightOfNewTable(fixture), -600);

  // Yes removes the file (and would close an open copy unsaved).
  EXPECT_TRUE(RestoreDefaultTableProperties());
  EXPECT_FALSE(platform::FileExists(path));
  EXPECT_EQ(FindOpenDocument(path, false), nullptr);
  EXPECT_EQ(HeightOfNewTable(fixture), builtIn);
  test::StopTestShell(std::move(session));
}

}  // namespace
}  // namespace qlx
