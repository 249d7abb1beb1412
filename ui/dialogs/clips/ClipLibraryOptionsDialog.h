// Clip Library Options: where the clip library lives (with a button that opens the folder in
// the file manager) and whether clip names typed after an asterisk are replaced by their clips.
// The switch takes effect as it is clicked; the dialog only closes.
#pragma once

#include "foundation/forms/FormBase.h"

#include <string>

namespace qlx {

class TOrganizeClipLibForm : public TFormEx {
 public:
  TOrganizeClipLibForm();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void StoreReplaceSwitch();
};

// Runs the dialog; the clip library panel reads the library again afterwards.
void ExecuteClipLibraryOptions();

}  // namespace qlx
