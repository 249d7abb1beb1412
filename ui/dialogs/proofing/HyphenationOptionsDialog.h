// "Hyphenation": a document's automatic hyphenation, words in capitals, hyphenation zone and
// limit of consecutive hyphens, with the way to the language's custom patterns and to manual
// hyphenation. Cancel also takes back what the custom patterns dialog changed meanwhile.
#pragma once

#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"

namespace qlx {

class THyphOptForm : public TStdDlgForm {
 public:
  THyphOptForm(const THyphenationArgs& options, int32_t language);
  ~THyphOptForm() override;

  // The controls' values (valid once the dialog was confirmed).
  THyphenationArgs Options() const;
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;

  static constexpr int kManualResult = 6;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void ShowNoLimitForZero();

  int32_t Language;
  TValEdit ZoneEdit;
  TValEdit LimitEdit;
  TFormValEdits Bound;
  THyphenationArgs Initial;
};

enum class THyphenationDialogResult { OK = 0, Cancelled = 1, Manual = 2 };

// Runs the dialog on the options (changed in place unless cancelled).
THyphenationDialogResult ExecuteHyphenationOptionsDialog(THyphenationArgs& options, int32_t language);

}  // namespace qlx
