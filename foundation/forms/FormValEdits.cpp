/*
 * Keeps edit controls and their TValEdit objects in step by control name: Bind wires the edit's
 * writes to the control, Changed carries typing back.
 */
#include "foundation/forms/FormValEdits.h"

#include "platform/Forms.h"

namespace qlx {

void TFormValEdits::Bind(const std::string& name, TValEdit& edit) {
  // Binding order is the order of checking; for a name bound twice, Changed reaches only the first
  // edit.
  Edits.emplace_back(name, &edit);
  edit.OnTextRewrite = [this, name, &edit] { Form.SetText(name, edit.Text()); };
  edit.OnFocus = [this, name] { Form.FocusControl(name); };
  Form.SetText(name, edit.Text());
}

bool TFormValEdits::Changed(const std::string& name) {
  for (auto& [bound, edit] : Edits) {
    if (bound != name) continue;
    // The control echoing the edit's own rewrite is no new input.
    std::string text = Form.Text(name);
    if (text != edit->Text()) edit->SetText(text);
    return true;
  }
  return false;
}

bool TFormValEdits::ValidateValEdits() {
  for (auto& [name, edit] : Edits)
    if (!edit->ValidateAndFocus()) return false;
  return true;
}

}  // namespace qlx
