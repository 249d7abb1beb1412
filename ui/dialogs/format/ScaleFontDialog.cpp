/*
 * Lets the user pick a percentage in a small modal form and scales font sizes by it.
 * ScaleFontsWithDialog runs the dialog, which starts from the percentage kept in the general
 * options and stores the accepted one back there, and then sends one step operation to the
 * dispatcher. Cancel and 100 per cent both end without an operation.
 */
#include "ui/dialogs/format/ScaleFontDialog.h"

#include "engine/operations/formatting/FormatStepOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FormControls.h"

namespace qlx {

namespace {

constexpr int32_t kScaleFontHelp = 17000;
constexpr int32_t kFontSizeProperty = 1;
constexpr int32_t kScaleByPercent = 2000;  // a size step above 2000 scales by (step - 2000) per cent

}  // namespace

platform::TFormSpec TScaleFontForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "ScaleFontForm";
  spec.Caption = "Proportional Font Scaling";
  spec.ClientSize = {236, 76};
  spec.HelpContext = kScaleFontHelp;
  spec.Controls = {
      platform::FormControl("ScaleLbl", platform::TControlKind::Label, "&Scale by", {8, 14, 90, 28}),
      platform::FormControl("ScaleUpDnEdt", platform::TControlKind::Edit, "", {94, 10, 180, 31}),
  };
  return spec;
}

TScaleFontForm::TScaleFontForm(int32_t percentage)
    : Form_(std::make_unique<platform::TForm>(Spec())), Bound(*Form_) {
  ScaleEdit.SetSepDigits(0);
  ScaleEdit.SetTailString("%");
  ScaleEdit.Min = 1;
  ScaleEdit.Max = 1000;
  ScaleEdit.SetValue(percentage);
  Bound.Bind("ScaleUpDnEdt", ScaleEdit);
  Form_->OnChange = [this](const std::string& name) { Bound.Changed(name); };
  Form_->OnValidate = [this] { return Bound.ValidateValEdits(); };
  Form_->FocusControl("ScaleUpDnEdt");
}

bool ExecuteScaleFontDialog(int32_t& percentage) {
  int32_t& remembered = GeneralOptions().FntScale;
  TScaleFontForm form(remembered);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  // Stored before the test for 100, so an accepted 100 is remembered too, though the caller is
  // told there is nothing to do.
  remembered = form.Percentage();
  percentage = remembered;
  return percentage != 100;
}

bool ScaleFontsWithDialog(TDoc& doc) {
  int32_t percentage = 0;
  if (!ExecuteScaleFontDialog(percentage)) return false;
  TStepFontArgs args;
  args.Property = kFontSizeProperty;
  // 80 per cent becomes step 2080. The edit's minimum of 1 keeps the step above 2000, where
  // scaling begins.
  args.Step = kScaleByPercent + percentage;
  return PerformOperation(doc, OpCode::StepFontProperty, args);
}

}  // namespace qlx
