/*
 * Shows the clip library folder and a switch for replacing clip names while typing, both read from
 * the shared options holder when the form is built. The switch is written back to that holder as
 * soon as it changes, so there is no OK step and nothing to undo on closing. The folder is display
 * only here; its button creates it if needed and opens it on the desktop. Once the modal form
 * ends, a refresh of the clip library is requested.
 */
#include "ui/dialogs/clips/ClipLibraryOptionsDialog.h"

#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/panels/clips/ClipLibPanel.h"

#include <algorithm>

namespace qlx {
namespace {

using platform::TControlKind;

constexpr int32_t kClipLibraryOptionsHelp = 37200;

platform::TFormSpec ClipLibraryOptionsSpec() {
  platform::TFormSpec spec;
  spec.Name = "OrganizeClipLibForm";
  spec.Caption = "Clip Library Options";
  spec.Buttons = 0;
  spec.HelpContext = kClipLibraryOptionsHelp;
  spec.Controls = {
      platform::FormControl("FldrLbl", TControlKind::Label, "Clip Library &Folder:", {}),
      platform::FormControl("FldrEdt", TControlKind::Edit, "", {}),
      platform::FormControl("ViewFldrBtn", TControlKind::Button, "&View...", {}),
      platform::FormControl("ReplaceChkBx", TControlKind::CheckBox, "&Replace clip names As-You-Type", {}),
      platform::FormControl("CloseBtn", TControlKind::Button, "Close", {}),
  };
  // These two settings go by position: index 1 must stay the folder box and the last entry the
  // Close button if controls are added or moved.
  spec.Controls[1].ReadOnly = true;
  spec.Controls.back().ModalResult = platform::FormResult::Cancel;
  return spec;
}

}  // namespace

TOrganizeClipLibForm::TOrganizeClipLibForm() : TFormEx(ClipLibraryOptionsSpec()) {
  platform::TForm& f = Form();
  f.SetText("FldrEdt", platform::Utf16ToUtf8(GetOptionsHolder().ClipLib.Folder));
  // Filled in before OnChange is attached, so loading the stored value cannot call
  // StoreReplaceSwitch.
  f.SetValue("ReplaceChkBx", (GetOptionsHolder().ClipLib.Flags & kClipFlagReplaceNamesAsYouType) ? 1 : 0);
  // Whichever of the toolkit's reports comes for the check box, the switch follows it.
  f.OnChange = [this](const std::string& name) {
    if (name == "ReplaceChkBx") StoreReplaceSwitch();
  };
  Arrange();
}

void TOrganizeClipLibForm::Arrange() {
  TMeasuredLayout layout(Form());
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  const int32_t buttonWidth = layout.ButtonWidth({"ViewFldrBtn", "CloseBtn"});
  const int32_t editWidth =
      std::max({ScaleDesignPixels(260), layout.Width("FldrLbl"), layout.Width("ReplaceChkBx")});
  const int32_t right = m + editWidth + gap;
  int32_t y = layout.PlaceLabel("FldrLbl", m, m, editWidth);
  layout.Place("FldrEdt", m, y, editWidth, layout.EditHeight());
  layout.Place("ViewFldrBtn", right, y, buttonWidth, h);
  // The folder box and its button share a row, so the taller of the two decides where the next row
  // starts.
  y += std::max(layout.EditHeight(), h) + 2 * gap;
  y = layout.Place("ReplaceChkBx", m, y, editWidth).Bottom + 2 * gap;
  layout.Place("CloseBtn", right, y, buttonWidth, h);
  Form().SetClientSize({right + buttonWidth + m, y + h + m});
}

void TOrganizeClipLibForm::ControlClick(const std::string& name) {
  const String folder = GetOptionsHolder().ClipLib.Folder;
  if (name == "ViewFldrBtn") {
    // The folder is opened by the desktop's own opener, given as one argument.
    platform::CreateDirectories(folder);
    platform::LaunchProgram(u"xdg-open", {folder});
  } else if (name == "ReplaceChkBx") {
    StoreReplaceSwitch();
  }
}

// Copies the box's current state instead of toggling the flag, so a click and a change report for
// the same action give the same result. The other bits in Flags are kept.
void TOrganizeClipLibForm::StoreReplaceSwitch() {
  uint8_t& flags = GetOptionsHolder().ClipLib.Flags;
  if (Form().Value("ReplaceChkBx") == 1) flags |= kClipFlagReplaceNamesAsYouType;
  else flags &= uint8_t(~kClipFlagReplaceNamesAsYouType);
}

void ExecuteClipLibraryOptions() {
  TOrganizeClipLibForm form;
  form.ShowModal();
  RequestClipLibraryRefresh();
}

}  // namespace qlx
