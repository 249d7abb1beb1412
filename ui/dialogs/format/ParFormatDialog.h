// The "Paragraph Format" dialog: edits one paragraph format (alignment, outline level,
// indents, spacing, line spacing, keep and break flags), either concrete or as a pattern whose
// properties may stay undefined, and reaches the tab stops and the borders and shading
// through its More menu. Whole paragraph formats are copied and pasted through a clipboard
// of their own.
#pragma once

#include "engine/model/formats/ParFormat.h"
#include "foundation/forms/FormBase.h"
#include "foundation/forms/FormValEdits.h"
#include "foundation/controls/ValEdit.h"
#include "platform/Types.h"
#include "ui/document/clipboard/FormatClipboards.h"

#include <cstdint>
#include <string>

namespace qlx {

namespace ParDialogFlag {
inline constexpr int32_t AllowUndefined = 1;
inline constexpr int32_t NoOutlineLevel = 2;  // the outline level is fixed by a heading style
}  // namespace ParDialogFlag

bool ExecuteParFormatDialog(TParFormat& format, int32_t flags, uint32_t helpContext);

class TParFormatForm : public TStdDlgForm {
 public:
  TParFormatForm(const TParFormat& format, int32_t flags, uint32_t helpContext);

  const TParFormat& Working() const { return FWorking; }
  int32_t Field(TParProp p) const { return GetParFormatField(FWorking, p); }
  void ClearProperty(const std::string& control);
  // The More menu's items: 1 tabs, 2 borders and shading.
  void MoreCommand(int32_t command);
  static int32_t& RememberedPage();

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  bool ValidateValEdits() override;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void ControlChange(const std::string& name);
  void UpdateControls(const std::string& source);
  void SetLineSpacingMode(bool multiple);
  void ShowSpacing(TValEdit& edit, const std::string& control, int32_t twips);
  void UndoOutdentShift();
  bool AllowsUndefined() const { return (FFlags & ParDialogFlag::AllowUndefined) != 0; }
  void Set(TParProp p, int32_t v) { SetParFormatField(FWorking, p, v); }

  TParFormat FWorking{};
  int32_t FFlags = 0;
  bool FUpdating = false;
  bool FMultipleMode = true;
  TValEdit FLeftEdt, FRightEdt, FFirstEdt, FBeforeEdt, FAfterEdt, FLineEdt;
  TFormValEdits FBound;
};

}  // namespace qlx
