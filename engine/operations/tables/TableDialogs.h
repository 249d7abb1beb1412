// The Table Properties dialog as the table operations reach it: a narrow interface that the
// dialog layer installs at start-up, and a headless answerer that tests script. The command
// is here too: it collects the selected rows, lets the dialog edit working copies of their
// formats and applies the answer as one row-format operation that normalises the table
// afterwards.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/tables/TableRow.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

class TDoc;

// What the Table Properties dialog edits: working copies of the selected rows' formats.
struct TTablePropsEdit {
  std::vector<TObjHandle> Rows;          // every row of the table, in table order
  std::vector<TTableRowFormat> Formats;  // one working copy per row
  int32_t TablePar = 0;                  // the table's first paragraph
  int32_t Alignment = -1;                // paragraph alignment for the cells; -1 unchanged
};

class ITablePropertiesDialog {
 public:
  virtual ~ITablePropertiesDialog() = default;
  // Edits the working copies in place; false when cancelled.
  virtual bool Run(TDoc& doc, TTablePropsEdit& edit) = 0;
};

// The installed dialog (not owned; nullptr removes). Without one the command does nothing.
void SetTablePropertiesDialog(ITablePropertiesDialog* dialog);
ITablePropertiesDialog* TablePropertiesDialog();

// The Table Properties command on the table at the selection (or the caret): true when the
// dialog was answered with OK and the operation ran.
bool ExecuteTablePropertiesDialog(TDoc& doc);

// Scripted answers for tests: each call runs the script (when set) and answers its result;
// without a script OK leaves the values as proposed.
class THeadlessTablePropertiesDialog final : public ITablePropertiesDialog {
 public:
  bool Run(TDoc& doc, TTablePropsEdit& edit) override;
  std::function<bool(TTablePropsEdit&)> Script;
  int32_t Calls = 0;
};

}  // namespace qlx
