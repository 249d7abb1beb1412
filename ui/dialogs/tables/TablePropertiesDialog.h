// "Table Properties": the table, its rows, columns and cells, their borders and shading, on
// six pages that edit working copies of the table's row formats. Stepping through rows or
// columns moves the document's selection (and keeps it moved); the document itself changes
// only when the command applies the copies after OK, as one undoable step.
#pragma once

#include "engine/operations/tables/TableDialogs.h"
#include "foundation/colors/ColorPalComboBox.h"
#include "foundation/controls/ListBoxControl.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "ui/dialogs/format/FormatPreview.h"
#include "ui/dialogs/tables/TableBorderReconciliation.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

// The objects of the "Modify borders of:" and "Modify shading of:" lists.
enum class TTableCellScope : int32_t { Cells = 0, WholeTable = 1 };

class TTablePropsForm : public TStdDlgForm {
 public:
  TTablePropsForm(TDoc& doc, TTablePropsEdit& edit);

  // The painter's hit strips by slot (empty where the layout has no such edge).
  const std::array<TRect, kBorderSlotCount>& BorderStrips() const { return FStrips; }
  // A click on a slot of the painter (a press held longer than a second picks up its line).
  void ClickBorderSlot(int32_t slot, bool longPress);

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ControlChange(const std::string& name);
  void FlushPendingWidth();
  void ApplyWidth(const std::string& name);
  void Refresh(const std::string& cause = {});
  void RefreshTablePage(const std::string& cause);
  void RefreshRowPage(const std::string& cause);
  void RefreshWidthEdit(const std::string& edit, const std::string& list, const std::vector<TCellRef>& cells,
                        const std::string& cause);
  void RefreshCellPage(const std::string& cause);
  void RefreshScopeList(const std::string& name);
  void RefreshBordersPage();
  void RefreshShading();
  void PaintBorderPainter();
  void StepRows(int32_t step);
  void StepColumns(int32_t step);
  void SetRowFlag(const std::string& name, int32_t state);
  void ApplyRowHeight();
  void ApplyPreset(int32_t preset);
  void ApplySlots(const std::array<std::optional<TBorder>, kBorderSlotCount>& slots);
  void BorderMenu(TPoint point);
  void ApplyShading();

  std::vector<int32_t> SelectedRows() const;
  std::vector<TCellRef> SelectedCells() const;
  std::vector<int32_t> SelectedColumns() const;
  std::vector<TCellRef> CellsOfSelectedColumns() const;
  // The cells the Cell page acts on: the chosen ones, or the table's when none is.
  std::vector<TCellRef> CellPageCells() const;
  // The cells a scope list chooses.
  std::vector<TCellRef> ScopeCells(const std::string& list) const;
  bool ScopeIsWholeTable(const std::string& list) const;
  int32_t ChosenBorderWidth() const;
  int32_t ChosenBorderColor() const { return int32_t(FBorderColor.Color()); }
  bool TablePercentMode() const;

  TDoc& FDoc;
  TTablePropsEdit& FEdit;
  TTableWorkingRows FRows;
  std::vector<TTableRowFormat> FBefore;  // the rows as the dialog found them
  int32_t FAvailableWidth = 0;
  TValEdit FTableWidth, FLeftIndent, FRowHeight, FColWidth, FCellWidth;
  std::array<TValEdit, 4> FDefMargins, FCellMargins;
  TFormValEdits FBound;
  TColorPalComboBox FBorderColor, FShadingColor;
  TListBoxControl FBorderWidths{18};
  TPreviewBox FPainter;
  std::array<TRect, kBorderSlotCount> FStrips{};
  TBorderSlots FSlots{};
  int32_t FHotSlot = -1;
  uint32_t FPressTime = 0;
  std::string FPendingWidth;
  int32_t FRowHeightState = 0;  // 0 automatic, 1 given, 2 each row's own
  bool FUpdating = false;
};

// Installs the dialog the Table Properties command runs (start-up).
void InstallTablePropertiesDialog();

}  // namespace qlx
