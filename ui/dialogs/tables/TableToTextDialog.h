// "Convert Table to Text": what separates the cells' texts once the table is gone
// (paragraph marks, commas, tabs or another character), remembered in the settings where
// the conversion reads it.
#pragma once

#include "foundation/forms/FormBase.h"
#include "ui/dialogs/tables/TableSeparatorChoice.h"

#include <cstdint>

namespace qlx {

class TDoc;

class TTableToTextForm : public TStdDlgForm {
 public:
  explicit TTableToTextForm(int32_t separator);
  // 2 paragraph marks, 44 commas, 9 tabs, else the character of "Other" (a control
  // character counts as a tab).
  int32_t Separator() const;
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  TSeparatorChoice FSeparator;
};

// The Convert Table to Text command: the dialog, then the table at the caret becomes text
// in one undoable step. True when the document changed.
bool ConvertTableToTextWithDialog(TDoc& doc);

}  // namespace qlx
