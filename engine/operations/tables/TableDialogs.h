// The table dialogs as the table operations reach them: narrow interfaces that the dialog
// layer installs at start-up, and headless answerers that tests script. The Table
// Properties command is here too: it collects the selected rows, lets the dialog edit
// working copies of their formats and applies the answer as one row-format operation that
// normalises the table afterwards.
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
  std::vector<TObjHandle> Rows;          // the selected rows, in table order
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

// The Insert Table dialog: row and column counts (both at least 1) of a new table, or, in
// convert mode, of the table the selected text becomes, with its separator (2 paragraph
// marks, 9 tabs, else a character code).
struct TInsertTableAnswer {
  int32_t Rows = 0;
  int32_t Columns = 0;
  int32_t Separator = 9;
};
class IInsertTableDialog {
 public:
  virtual ~IInsertTableDialog() = default;
  // The answer comes in with the proposed values; false when cancelled.
  virtual bool Run(TDoc& doc, bool convertText, TInsertTableAnswer& answer) = 0;
};

// Installed dialogs (not owned; nullptr removes). Without one the commands do nothing.
void SetTablePropertiesDialog(ITablePropertiesDialog* dialog);
ITablePropertiesDialog* TablePropertiesDialog();
void SetInsertTableDialog(IInsertTableDialog* dialog);
IInsertTableDialog* InsertTableDialog();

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

class THeadlessInsertTableDialog final : public IInsertTableDialog {
 public:
  bool Run(TDoc& doc, bool convertText, TInsertTableAnswer& answer) override;
  std::function<bool(bool convertText, TInsertTableAnswer&)> Script;
  int32_t Calls = 0;
};

}  // namespace qlx
