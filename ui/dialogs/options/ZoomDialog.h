// "Zoom": the zoom of one document, a percentage or a fit, applied at once as it is chosen
// (the zoom command with its argument), so the document shows it while the dialog is open;
// Cancel gives the document back the zoom it had. "Default..." edits the default zoom.
#pragma once

#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"

#include <cstdint>

namespace qlx {

class TDoc;

class TZoomForm final : public TStdDlgForm {
 public:
  explicit TZoomForm(TDoc& doc);
  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  // Gives the document the zoom it had when the dialog opened.
  void RestoreStartZoom();

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  void Reload(bool typing = false);
  void Apply(int32_t percent, int32_t fit);
  TDoc& Doc;
  int32_t StartPercent, StartFit;
  bool Updating = false;
  TValEdit PercentEdit;
  TFormValEdits Bound;
};

bool ExecuteZoomDialog(TDoc& doc);

}  // namespace qlx
