// "Text Cursor Options": the thickness and colour of the text cursor for inserting and for
// overwriting, and the round indicator at its ends with its size and colour, shown blinking
// in a preview as the document windows will draw them.
#pragma once

#include "engine/layout/painting/CaretPainter.h"
#include "foundation/forms/FormBase.h"
#include "foundation/settings/OptionRecords.h"

#include <memory>

namespace qlx {

class TColorPalComboBox;
class TCaretPreview;

class TTextCursorForm final : public TStdDlgForm {
 public:
  explicit TTextCursorForm(const TEditOptions& edit);
  ~TTextCursorForm() override;
  // The edited record: its caret fields are the dialog's.
  const TEditOptions& Edited() const { return Edit; }

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Load();
  void Collect();

  TEditOptions Edit;
  std::unique_ptr<TColorPalComboBox> StdColorBox, OvrColorBox, IndColorBox;
  std::unique_ptr<TCaretPreview> Preview;
};

// Runs the dialog on the caret fields of the edit options; true on OK.
bool ExecuteTextCursorDialog(TEditOptions& edit);

}  // namespace qlx
