// Numeric edits on declarative forms: each TValEdit is bound to one of the form's edit
// controls by name, the control shows the edit's text, typing is read back, and OK checks
// every bound edit, warning about (and focusing) the first that is unreadable or out of range.
#pragma once

#include "foundation/controls/ValEdit.h"

#include <string>
#include <utility>
#include <vector>

namespace qlx {
namespace platform {
class TForm;
}

class TFormValEdits {
 public:
  explicit TFormValEdits(platform::TForm& form) : Form(form) {}

  // From now on the control `name` (an Edit) shows what `edit` writes, and the warning of
  // an invalid entry focuses it. Both must outlive this binding.
  void Bind(const std::string& name, TValEdit& edit);
  // For the form's OnChange: a bound control's text goes to its edit; false for others.
  bool Changed(const std::string& name);
  // For the form's OnValidate: true when every bound edit is blank or valid.
  bool ValidateValEdits();

 private:
  platform::TForm& Form;
  std::vector<std::pair<std::string, TValEdit*>> Edits;
};

}  // namespace qlx
