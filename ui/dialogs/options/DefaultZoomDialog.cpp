/*
 * Lets the user choose a default zoom and holds the choice in one number: 0 for off, positive for
 * a percentage, negative for a fit. Clicks and typing change that number first, and Reload then
 * derives the state of all the controls from it. While Reload writes to the controls, the Updating
 * flag makes the handlers ignore the resulting events. The functions that add, bind and place the
 * percentage edit and its buttons stand outside the form, so that another zoom dialog can use
 * them.
 */
#include "ui/dialogs/options/DefaultZoomDialog.h"

#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kZoomHelpTopic = 215100;
// The zoom taken when the box is ticked, since 0 would mean off.
constexpr int32_t kFirstZoom = 100;

platform::TFormSpec DefaultZoomSpec() {
  platform::TFormSpec spec;
  spec.Name = "DefaultZoomForm";
  spec.Caption = "Default Zoom";
  spec.HelpContext = kZoomHelpTopic;
  spec.Controls = {platform::FormControl("AlwaysChkBx", TControlKind::CheckBox, "&Always open documents with specified zoom:", {})};
  AddZoomChoiceControls(spec);
  return spec;
}

}  // namespace

// The names in kZoomChoices become the control names, by which placing, clicking and reloading
// find the buttons again.
void AddZoomChoiceControls(platform::TFormSpec& spec) {
  spec.Controls.push_back(platform::FormControl("PercentEdt", TControlKind::Edit, "", {}));
  for (const TZoomChoice& choice : kZoomChoices)
    spec.Controls.push_back(platform::FormControl(choice.Name, TControlKind::RadioButton, choice.Caption, {}));
}

void BindZoomPercentEdit(TFormValEdits& bound, TValEdit& edit) {
  edit.SetSepDigits(0);
  edit.Min = kSmallestZoom;
  edit.Max = kLargestZoom;
  edit.SetTailString("%");
  bound.Bind("PercentEdt", edit);
}

// Only the buttons widen the width, which counts the indent but not the margin. The returned
// position already includes half a gap below the last button.
int32_t PlaceZoomChoiceControls(platform::TForm& form, int32_t top, int32_t indent, int32_t& width) {
  TMeasuredLayout layout(form);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  int32_t y = layout.Place("PercentEdt", m + indent, top, ScaleDesignPixels(70), layout.EditHeight()).Bottom + gap;
  for (const TZoomChoice& choice : kZoomChoices) {
    y = layout.Place(choice.Name, m + indent, y, layout.Width(choice.Name)).Bottom + gap / 2;
    width = std::max(width, indent + layout.Width(choice.Name));
  }
  return y;
}

// Brings a stored value into range before anything is shown: -9 becomes -4, 5 becomes 0 (off) and
// 900 becomes 500.
TDefaultZoomForm::TDefaultZoomForm(int32_t zoom)
    : TStdDlgForm(DefaultZoomSpec()),
      Zoom_(zoom < 0 ? std::max(zoom, kZoomTwoPages) : zoom < kSmallestZoom ? 0 : std::min(zoom, kLargestZoom)),
      Bound(Form()) {
  SetHelpTopic(kZoomHelpTopic);
  BindZoomPercentEdit(Bound, PercentEdit);
  Form().OnChange = [this](const std::string& name) {
    if (Updating || !Bound.Changed(name)) return;
    // A percentage counts once it is valid; the edit keeps what is typed meanwhile.
    if (Zoom_ != 0 && !PercentEdit.Blank() && PercentEdit.IsValid()) Zoom_ = PercentEdit.Value();
    Reload(true);
  };
  Arrange();
  Reload();
}

void TDefaultZoomForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), indent = ScaleDesignPixels(18);
  int32_t width = layout.Width("AlwaysChkBx");
  const int32_t y = PlaceZoomChoiceControls(f, layout.Place("AlwaysChkBx", m, m, width).Bottom + gap, indent, width);
  f.SetClientSize({width + 2 * m, y + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Clicks reload everything including the edit, so a half-typed percentage is replaced.
void TDefaultZoomForm::ControlClick(const std::string& name) {
  if (Updating) return;
  if (name == "AlwaysChkBx") {
    Zoom_ = Form().Value("AlwaysChkBx") == 1 ? kFirstZoom : 0;
  } else {
    const auto* choice = std::find_if(kZoomChoices.begin(), kZoomChoices.end(),
                                      [&](const TZoomChoice& c) { return name == c.Name; });
    if (choice == kZoomChoices.end()) return;
    Zoom_ = choice->Value;
  }
  Reload();
}

// With typing set, the edit is left alone and only the buttons follow: typing 75 checks the 75%
// button.
void TDefaultZoomForm::Reload(bool typing) {
  platform::TForm& f = Form();
  Updating = true;
  const bool on = Zoom_ != 0;
  f.SetValue("AlwaysChkBx", on ? 1 : 0);
  f.SetEnabled("PercentEdt", on);
  // A fit shows no percentage; the edit keeps 100 underneath.
  if (!typing) {
    if (on && Zoom_ > 0) PercentEdit.SetValue(Zoom_);
    else PercentEdit.SetBlank(true);
  }
  for (const TZoomChoice& choice : kZoomChoices) {
    f.SetEnabled(choice.Name, on);
    f.SetValue(choice.Name, on && Zoom_ == choice.Value ? 1 : 0);
  }
  Updating = false;
}

// The base class acts first, so a failed validation has to take the result back to None to keep
// the dialog open. A blank edit passes, and the last accepted zoom stands.
void TDefaultZoomForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  if (kind != TDlgButtonKind::OK || Zoom_ == 0 || PercentEdit.Blank()) return;
  if (!PercentEdit.ValidateAndFocus()) {
    SetModalResult(platform::FormResult::None);
    return;
  }
  if (Zoom_ > 0) Zoom_ = PercentEdit.Value();
}

// The caller's value is written on OK only.
bool ExecuteDefaultZoomDialog(int32_t& zoom) {
  TDefaultZoomForm form(zoom);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  zoom = form.Zoom();
  return true;
}

}  // namespace qlx
