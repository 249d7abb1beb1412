// "Proportional Font Scaling": the percentage by which every font size of the selection
// grows or shrinks, remembered for the next time; the command scales the sizes in one step.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Forms.h"

#include <cstdint>
#include <memory>

namespace qlx {

class TDoc;

class TScaleFontForm {
 public:
  explicit TScaleFontForm(int32_t percentage);
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec();
  int32_t Percentage() const { return ScaleEdit.Value(); }

 private:
  std::unique_ptr<platform::TForm> Form_;
  TValEdit ScaleEdit;
  TFormValEdits Bound;
};

// Runs the dialog on the remembered percentage; true on OK with a value other than 100,
// which is remembered.
bool ExecuteScaleFontDialog(int32_t& percentage);

// The Proportional font scaling command: every size of the selection times the percentage.
bool ScaleFontsWithDialog(TDoc& doc);

}  // namespace qlx
