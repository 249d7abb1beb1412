// "Plain Text Files": what "Save As" does with plain text: show the "File Conversion" dialog
// each time, or always use one encoding and one kind of line end.
#pragma once

#include "foundation/forms/FormBase.h"

#include <cstdint>

namespace qlx {

struct TLoadSaveOptions;

class TPlainTextSettingsForm final : public TStdDlgForm {
 public:
  TPlainTextSettingsForm(int32_t encoding, int32_t lineEnd);
  // -1 for the dialog each time, else the encoding chosen.
  int32_t Encoding() const;
  int32_t LineEnd() const;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void UpdateEnabling();
};

// Runs the dialog on the plain-text fields of the options; true on OK.
bool ExecutePlainTextSettingsDialog(TLoadSaveOptions& options);

}  // namespace qlx
