/*
 * Captures one hot key in a modal form built entirely in code. The spec names the controls, the
 * layout step measures and places them by those names, and the entry function binds the hot-key
 * control to the custom slot before the form is shown. The caller's key is read once at the start
 * and written back only after OK.
 */
#include "ui/shell/commands/HotKeyDialog.h"

#include "foundation/controls/HotKeyControl.h"
#include "foundation/units/Scaling.h"
#include "ui/dialogs/MeasuredLayout.h"
#include "ui/shell/window/MainForm.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr const char* kHotKeyDialogHelpText =
    "Click the \"Hot key\" box above, and press\nthe required hot key on your keyboard.";

platform::TFormSpec HotKeyDialogSpec(const std::string& title) {
  platform::TFormSpec spec;
  spec.Name = "HotKeyForm";
  spec.Caption = title;
  spec.Buttons = 0;
  spec.Controls = {
      {.Name = "HotKeyLbl", .Kind = TControlKind::Label, .Caption = "&Hot key:"},
      {.Name = "HotKeyEdt", .Kind = TControlKind::Custom},
      {.Name = "ClearBtn", .Kind = TControlKind::Button, .Caption = "C&lear"},
      {.Name = "InfoLbl", .Kind = TControlKind::Label, .Caption = kHotKeyDialogHelpText},
      {.Name = "OKBtn", .Kind = TControlKind::Button, .Caption = "OK", .ModalResult = platform::FormResult::OK,
       .Default = true},
      {.Name = "CancelBtn", .Kind = TControlKind::Button, .Caption = "Cancel", .ModalResult = platform::FormResult::Cancel},
  };
  return spec;
}

void ArrangeHotKeyDialog(platform::TForm& form) {
  TMeasuredLayout layout(form);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t label = layout.Width("HotKeyLbl");
  const int32_t clear = layout.ButtonWidth({"ClearBtn"});
  const int32_t info = layout.Width("InfoLbl");
  // The box takes whatever makes the top row as wide as the help text, but at least 160 design
  // pixels. With a help text of 300, label 50, Clear 60 and gap 8 it gets 300 - 50 - 60 - 16 =
  // 174, and the row is again 300 wide.
  const int32_t boxWidth = std::max(ScaleDesignPixels(160), info - label - clear - 2 * gap);
  int32_t y = m;
  layout.Place("HotKeyLbl", m, y + (layout.EditHeight() - layout.Height("HotKeyLbl")) / 2, label);
  layout.Place("HotKeyEdt", m + label + gap, y, boxWidth, layout.EditHeight());
  layout.Place("ClearBtn", m + label + 2 * gap + boxWidth, y, clear, layout.EditHeight());
  const int32_t width = label + 2 * gap + boxWidth + clear;
  y += layout.EditHeight() + 2 * gap;
  y = layout.Place("InfoLbl", m, y, width).Bottom + 2 * gap;
  const int32_t buttons = layout.ButtonWidth({"OKBtn", "CancelBtn"});
  layout.Place("CancelBtn", m + width - buttons, y, buttons, layout.ButtonHeight());
  layout.Place("OKBtn", m + width - 2 * buttons - gap, y, buttons, layout.ButtonHeight());
  form.SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
}

}  // namespace

bool ExecuteHotKeyDialog(THotKeyCode& key, const std::string& title) {
  platform::TForm form(HotKeyDialogSpec(title), GetMainForm());
  THotKeyControl box;
  box.Attach(form, "HotKeyEdt");
  // Without a hot-key manager the prefix test stays unset.
  if (THotKeyManager* manager = GetHotKeyManager())
    box.HotKey().IsChordPrefix = [manager](THotKeyValue value) { return manager->IsChordPrefix(value); };
  box.SetControlValue(int32_t(key));
  // The handler holds references to the local form and box, so it is valid only while this
  // function runs. Clear stores 0, no hot key, and returns the focus so that a new combination can
  // be pressed at once.
  form.OnClick = [&](const std::string& name) {
    if (name != "ClearBtn") return;
    box.SetControlValue(0);
    form.FocusControl("HotKeyEdt");
  };
  ArrangeHotKeyDialog(form);
  form.FocusControl("HotKeyEdt");
  // Any result but OK leaves the caller's key as it was, even after Clear.
  if (form.ShowModal() != platform::FormResult::OK) return false;
  key = THotKeyCode(box.ControlValue());
  return true;
}

}  // namespace qlx
