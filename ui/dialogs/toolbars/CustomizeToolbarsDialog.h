// "Customize Toolbars": the toolbar style, which toolbars show (the document bar among them),
// button size, command rows, icon brightness and the spacing, name and tooltip options, each
// applied to the main window's toolbars at once. OK keeps the result; Cancel puts back both
// toolbar sets, the style and the document bar's place as the dialog found them.
#pragma once

#include "foundation/forms/FormBase.h"
#include "ui/shell/bars/ToolbarSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TCheckListBoxControl;
class TFormValEdits;
class TValEdit;
struct TMenuNode;

class TCustomizeToolbarsForm final : public TStdDlgForm {
 public:
  TCustomizeToolbarsForm();
  ~TCustomizeToolbarsForm() override;
  // The toolbar numbers the list shows now, in its order.
  const std::vector<int>& ListedToolbars() const { return Listed; }
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  // Puts back what the dialog found (any close but OK).
  void Restore();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Refill();
  void ControlChange(const std::string& name);
  void ToolbarsTicked();
  void ShowMoreOptions();
  void BuildMoreOptions(TMenuNode& menu);
  void RestoreDefault();
  void Applied(TToolbarSettings& settings);

  std::unique_ptr<TCheckListBoxControl> List;
  std::unique_ptr<TValEdit> RowsEdit;
  std::unique_ptr<TFormValEdits> Bound;
  std::vector<int> Listed;
  bool Filling = false;
  // What Cancel puts back.
  TToolbarSettings StartBands{TToolbarStyle::Bands};
  TToolbarSettings StartClassic{TToolbarStyle::Classic};
  TToolbarStyle StartStyle = TToolbarStyle::Bands;
  uint8_t StartDocBarShown = 0, StartDocBarPlace = 0;
};

// Runs the dialog on the main window's toolbars; true on OK.
bool ExecuteCustomizeToolbars();

}  // namespace qlx
