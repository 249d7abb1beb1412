/*
 * Offers two ways to run the program on default settings. One button launches a second process and
 * leaves the dialog open; the other ends the dialog with a result code of its own, which
 * ExecuteFactorySettings turns into a scheduled restart followed by closing the program. Both
 * starts take their switches from the two argument functions, and both buttons first consult the
 * instance directory about other running copies.
 */
#include "ui/dialogs/options/FactorySettingsDialog.h"

#include "foundation/environment/AppEnvironment.h"
#include "foundation/environment/RunningInstance.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Process.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/document/window/DocumentFrame.h"

namespace qlx {

namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr uint32_t kFactorySettingsHelpTopic = 233000;
constexpr const char16_t* kStandardSettingsFile = u"Quillora.ini";

platform::TFormSpec FactorySettingsSpec() {
  platform::TFormSpec spec;
  spec.Name = "FactSettingsForm";
  spec.Caption = "Factory Settings";
  spec.HelpContext = kFactorySettingsHelpTopic;
  spec.Buttons = 0;
  // Cancelling gives the same result as the Close button, so kFactoryResetResult remains the one
  // code that means a reset.
  spec.CancelResult = platform::FormResult::OK;
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    TControlSpec c = platform::FormControl(name, kind, caption, {});
    c.WordWrap = kind == TControlKind::Label;
    return c;
  };
  platform::TControlSpec close = control("CloseBtn", TControlKind::Button, "Close");
  close.ModalResult = platform::FormResult::OK;
  close.Default = true;
  spec.Controls = {
      control("IntroLbl", TControlKind::Label,
              "If Quillora is malfunctioning on your system,\nit might be linked to your current Quillora settings.\n\n"
              "To check up on this, you can launch a test copy of Quillora with its default factory settings."),
      control("LaunchBtn", TControlKind::Button, "Launch a test copy of Quillora\nwith factory settings"),
      control("RestoreLbl", TControlKind::Label,
              "If Quillora works correctly under its default factory settings, you might want to restore them."),
      control("SwitchBtn", TControlKind::Button, "Switch to factory settings"),
      close,
  };
  return spec;
}

}  // namespace

std::vector<String> TestCopyArguments() { return {u"-dls", u"-dss"}; }

// Unlike the test copy's list, this leaves out -dss and names the settings file, because the
// restarted program has to write its settings back there.
std::vector<String> FactoryResetArguments(const String& settingsFileName) {
  // The file name is one argument of its own, however it is spelt.
  return {u"-dls", u"-sfn", settingsFileName};
}

TFactSettingsForm::TFactSettingsForm() : TFormEx(FactorySettingsSpec()) {
  SetHelpTopic(kFactorySettingsHelpTopic);
  Arrange();
}

// Stacks the controls downwards, with y carrying each bottom edge plus spacing to the next. The
// width is fixed at 380 design pixels while the wrapped labels decide the height, so the client
// size can be set only at the end.
void TFactSettingsForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t width = ScaleDesignPixels(380);
  int32_t y = m;
  y = layout.PlaceWrapped("IntroLbl", m, y, width).Bottom + 2 * gap;
  const TSize launch = layout.Need("LaunchBtn");
  // Centred in the column: with a width of 380 and a button needing 200, the left edge is m + 90.
  y = layout.Place("LaunchBtn", m + (width - launch.Width) / 2, y, launch.Width, launch.Height + gap).Bottom + 3 * gap;
  y = layout.PlaceWrapped("RestoreLbl", m, y, width).Bottom + 2 * gap;
  const TSize reset = layout.Need("SwitchBtn");
  y = layout.Place("SwitchBtn", m + (width - reset.Width) / 2, y, reset.Width, reset.Height + gap).Bottom + 3 * gap;
  const int32_t closeWidth = layout.ButtonWidth({"CloseBtn"});
  y = layout.Place("CloseBtn", m + width - closeWidth, y, closeWidth, layout.ButtonHeight()).Bottom + m;
  f.SetClientSize({width + 2 * m, y});
}

void TFactSettingsForm::ControlClick(const std::string& name) {
  if (name == "LaunchBtn") {
    // One test copy is enough: a copy already running without the settings is left alone.
    std::unique_ptr<IInstanceDirectory> copies = MakeLocalInstanceDirectory();
    // Without an instance directory the check is skipped and the copy is launched.
    if (copies && FindRunningInstance(*copies, TInstanceSearch::StartedWithoutSettings)) return;
    if (!platform::LaunchProgram(OwnExecutablePath(), TestCopyArguments()))
      ShowErrorFmtW("Cannot open file \"%s\".", OwnExecutablePath());
  } else if (name == "SwitchBtn") {
    std::unique_ptr<IInstanceDirectory> copies = MakeLocalInstanceDirectory();
    // The threshold is one rather than zero to allow for this instance itself.
    if (copies && CountRunningInstances(*copies) > 1) {
      ShowWarning("Please close other running instances of Quillora.");
      return;
    }
    if (MessageDlg("Are you sure that you want to switch to factory settings of Quillora?", TMsgDlgType::Confirm,
                   MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      return;
    // SwitchBtn carries no modal result in its spec, so the handler has to end the dialog;
    // ExecuteFactorySettings compares against this code.
    SetModalResult(kFactoryResetResult);
    Form().EndModal(kFactoryResetResult);
  }
}

bool ExecuteFactorySettings() {
  TFactSettingsForm form;
  if (form.ShowModal() != kFactoryResetResult) return false;
  const TStorageChoice& choice = GetOptionsHolder().StorageChoice();
  // The restart is scheduled before the program is told to close. When the storage choice names no
  // settings file, the standard name is passed.
  ScheduleRestartWith(FactoryResetArguments(choice.SettingsFileName.value_or(String(kStandardSettingsFile))));
  if (TDocumentHost* host = GetDocumentHost()) host->CloseProgram();
  return true;
}

}  // namespace qlx
