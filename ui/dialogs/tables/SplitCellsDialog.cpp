/*
 * Asks into how many columns and rows the selected cells are split, and starts the operation. The
 * form binds two count edits to the range 1 to 63 and, on OK, checks the numbers and then the row
 * limit before it lets itself close. The command stores both counts in the general options, which
 * has to happen before PerformOperation because that call carries no arguments.
 */
#include "ui/dialogs/tables/SplitCellsDialog.h"
#include "ui/dialogs/tables/InsertTableDialog.h"

#include "engine/operations/tables/TableEditing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kSplitCellsMaxCount = 63;

platform::TFormSpec SplitCellsSpec() {
  platform::TFormSpec spec;
  spec.Name = "SplitCellsForm";
  spec.Caption = "Split Cells";
  spec.HelpContext = kCreatingTablesHelp;
  spec.Controls = {
      platform::FormControl("ColLbl", TControlKind::Label, "Number of &columns:", {0, 0, 1, 1}),
      platform::FormControl("ColEdt", TControlKind::Edit, "", {0, 0, 1, 1}),
      platform::FormControl("RowLbl", TControlKind::Label, "Number of &rows:", {0, 0, 1, 1}),
      platform::FormControl("RowEdt", TControlKind::Edit, "", {0, 0, 1, 1}),
  };
  return spec;
}

}  // namespace

TSplitCellsForm::TSplitCellsForm(TDoc& doc, int32_t columns, int32_t rows)
    : TStdDlgForm(SplitCellsSpec()), FDoc(doc), FBound(Form()) {
  for (auto [edit, value, name] : {std::tuple{&FColumns, columns, "ColEdt"}, std::tuple{&FRows, rows, "RowEdt"}}) {
    edit->SetSepDigits(0);
    edit->Min = 1;
    edit->Max = kSplitCellsMaxCount;
    FBound.Bind(name, *edit);
    // Remembered counts are pulled into the range first: 0 becomes 1, and 100 becomes 63.
    edit->SetValue(std::clamp(value, 1, kSplitCellsMaxCount));
  }
  Form().OnChange = [this](const std::string& name) { FBound.Changed(name); };
  Arrange();
  Form().FocusControl("ColEdt");
}

void TSplitCellsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t labelWidth = layout.WidestOf({"ColLbl", "RowLbl"});
  const int32_t editWidth = measure.Width("0000") + 3 * gap;
  int32_t y = layout.PlaceLabelled("ColLbl", "ColEdt", m, m, labelWidth, editWidth);
  y = layout.PlaceLabelled("RowLbl", "RowEdt", m, y, labelWidth, editWidth) + 2 * gap;
  const int32_t rowButtons = 2 * ScaleDesignPixels(DlgButtons().ButtonWidth) + ScaleDesignPixels(DlgButtons().Gap);
  f.SetClientSize({std::max(labelWidth + gap + editWidth, rowButtons) + 2 * m, y + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

void TSplitCellsForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  // The base class settles the modal result first; setting it back to None further down is what
  // keeps the dialog open.
  TStdDlgForm::ButtonClick(button, kind);
  if (ModalResult() != platform::FormResult::OK) return;
  if (!FBound.ValidateValEdits()) {
    SetModalResult(platform::FormResult::None);
    return;
  }
  // Only the columns are passed, since splitting a cell into more rows puts no further cells
  // beside it.
  if (!SplitCellsFitRowLimit(FDoc, Columns())) {
    ShowWarning(kCellLimitMessage);
    Form().FocusControl("ColEdt");
    SetModalResult(platform::FormResult::None);
  }
}

bool SplitCellsWithDialog(TDoc& doc) {
  TGeneralOptions& options = GeneralOptions();
  int32_t columns = 0, rows = 0;
  {
    // The block ends the form's life before the operation runs, so the counts are copied out of
    // it.
    TSplitCellsForm form(doc, options.TblData1, options.TblData2);
    if (form.ShowModal() != platform::FormResult::OK) return false;
    columns = form.Columns();
    rows = form.Rows();
  }
  options.TblData1 = columns;
  options.TblData2 = rows;
  // Both counts are already stored at this point, so replacing the columns alone leaves one row
  // for the next proposal.
  if (columns == 1 && rows == 1) {
    // Nothing to split; the next time proposes the usual split in two.
    options.TblData1 = 2;
    return false;
  }
  return PerformOperation(doc, OpCode::SplitCells);
}

}  // namespace qlx
