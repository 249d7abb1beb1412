/*
 * Changes a document's zoom through the zoom command while the dialog is open. A click on a choice
 * or a readable number in the edit goes to Apply, and Reload then sets the controls from what the
 * document holds. The Updating flag keeps Reload's own changes from being taken for the user's.
 * The constructor keeps the starting percentage and fit, and ExecuteZoomDialog applies them again
 * unless the dialog ends with OK.
 */
#include "ui/dialogs/options/ZoomDialog.h"

#include "engine/model/document/Doc.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/options/DefaultZoomDialog.h"
#include "ui/document/commands/ArgumentWindowCommands.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr uint32_t kZoomDialogHelpTopic = 215100;
constexpr int32_t kZoomCommand = 206100;
constexpr uint8_t kDraftView = 1, kDraftWrappedView = 2;

platform::TFormSpec ZoomSpec() {
  platform::TFormSpec spec;
  spec.Name = "ZoomForm";
  spec.Caption = "Zoom";
  spec.HelpContext = kZoomDialogHelpTopic;
  AddZoomChoiceControls(spec);
  spec.Controls.push_back(platform::FormControl("DefaultBtn", TControlKind::Button, "&Default...", {}));
  return spec;
}

// The fits the view can take: Draft has no pages to fit, and Draft wrapped to the window
// has no text width of its own either.
bool FitAllowed(int32_t fit, uint8_t viewMode) {
  // Plain Draft refuses fits 1, 3 and 4 and keeps 2; the wrapped view refuses 2 as well.
  if (viewMode == kDraftView || viewMode == kDraftWrappedView)
    if (fit == 1 || fit == 3 || fit == 4) return false;
  return !(viewMode == kDraftWrappedView && fit == 2);
}

}  // namespace

TZoomForm::TZoomForm(TDoc& doc)
    : TStdDlgForm(ZoomSpec()), Doc(doc), StartPercent(doc.Zoom()), StartFit(doc.ZoomKind), Bound(Form()) {
  SetHelpTopic(kZoomDialogHelpTopic);
  BindZoomPercentEdit(Bound, PercentEdit);
  Form().OnChange = [this](const std::string& name) {
    if (Updating || !Bound.Changed(name)) return;
    // Blank or unreadable input is passed over while typing, and the number already in force sends
    // no command.
    if (!PercentEdit.Blank() && PercentEdit.IsValid() && PercentEdit.Value() != Doc.Zoom()) Apply(PercentEdit.Value(), 0);
    // Passing true leaves the edit's text alone, so the user's typing is not overwritten.
    Reload(true);
  };
  Arrange();
  Reload();
}

void TZoomForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  int32_t width = ScaleDesignPixels(160);
  const int32_t y = PlaceZoomChoiceControls(f, m, 0, width);
  const int32_t button = layout.ButtonWidth({"DefaultBtn"});
  layout.Place("DefaultBtn", m + width + 2 * gap, m, button, layout.ButtonHeight());
  f.SetClientSize({m + width + 2 * gap + button + m, y + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// Percentage and fit travel packed in one number; a fit of 0 means a plain percentage.
void TZoomForm::Apply(int32_t percent, int32_t fit) {
  TVarCommandParam param;
  param.Number = MakeZoomArgument(percent, fit);
  ExecuteCommandWithParam(kZoomCommand, param);
}

void TZoomForm::ControlClick(const std::string& name) {
  if (Updating) return;
  if (name == "DefaultBtn") {
    ExecuteDefaultZoomDialog(ViewOptions().DefZoom);
    return;
  }
  const auto* choice =
      std::find_if(kZoomChoices.begin(), kZoomChoices.end(), [&](const TZoomChoice& c) { return name == c.Name; });
  if (choice == kZoomChoices.end()) return;
  // A percentage drops the fit; a fit keeps the document's percentage.
  if (choice->Value > 0) Apply(choice->Value, 0);
  else Apply(Doc.Zoom(), -choice->Value);
  Reload();
}

void TZoomForm::Reload(bool typing) {
  platform::TForm& f = Form();
  Updating = true;
  const int32_t fit = Doc.ZoomKind;
  if (!typing) PercentEdit.SetValue(Doc.Zoom());
  for (const TZoomChoice& choice : kZoomChoices) {
    const bool isFit = choice.Value < 0;
    f.SetEnabled(choice.Name, !isFit || FitAllowed(-choice.Value, Doc.ViewMode));
    // A percentage is marked only when no fit is on and it matches exactly, so a zoom that is not
    // among the choices leaves them all unmarked.
    f.SetValue(choice.Name, isFit ? (fit == -choice.Value ? 1 : 0) : (fit == 0 && Doc.Zoom() == choice.Value ? 1 : 0));
  }
  Updating = false;
}

void TZoomForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  // Runs after the base class, so that None replaces the result it set and the dialog stays open
  // on an invalid number.
  if (kind == TDlgButtonKind::OK && !PercentEdit.ValidateAndFocus()) SetModalResult(platform::FormResult::None);
}

void TZoomForm::RestoreStartZoom() {
  // Both values are compared, since a fit can change while the percentage stays the same.
  if (Doc.Zoom() != StartPercent || Doc.ZoomKind != StartFit) Apply(StartPercent, StartFit);
}

bool ExecuteZoomDialog(TDoc& doc) {
  TZoomForm form(doc);
  if (form.ShowModal() == platform::FormResult::OK) return true;
  form.RestoreStartZoom();
  return false;
}

}  // namespace qlx
