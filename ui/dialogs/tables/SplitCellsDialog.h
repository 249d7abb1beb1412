// "Split Cells": into how many columns and rows each selected cell is split, remembered in
// the settings for the operation and the next time. A split that would give a row more than
// 63 cells is refused while the dialog is still open.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"

#include <cstdint>

namespace qlx {

class TDoc;

class TSplitCellsForm : public TStdDlgForm {
 public:
  TSplitCellsForm(TDoc& doc, int32_t columns, int32_t rows);
  int32_t Columns() const { return FColumns.Value(); }
  int32_t Rows() const { return FRows.Value(); }
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 private:
  void Arrange();

  TDoc& FDoc;
  TValEdit FColumns, FRows;
  TFormValEdits FBound;
};

// The Split Cells command: the dialog, then the split as one undoable step. One column and
// one row change nothing, and the next time offers two columns. True when the document changed.
bool SplitCellsWithDialog(TDoc& doc);

}  // namespace qlx
