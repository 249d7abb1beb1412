/*
 * Asks for the hot key of one item, typed into a hot-key box or picked from the list of unused
 * keys. The box holds the current choice, and both buttons beside it only change its value.
 * Pressing OK first runs the check for a key that belongs to another owner, and the caller's key
 * is replaced only after that has passed. A key of 0 means none.
 */
#include "ui/dialogs/hotkeys/HotKeyDialog.h"

#include "foundation/controls/HotKeyControl.h"
#include "foundation/units/Scaling.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/hotkeys/ChooseHotKeyDialog.h"
#include "ui/dialogs/hotkeys/HotKeyOwners.h"
#include "ui/document/window/DocumentFrame.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr const char* kHotKeyDialogHelpText =
    "Click the \"Hot key\" box above, and press\nthe required hot key on your keyboard.\nOr click the three dots button in "
    "this dialog,\nto choose from the list of unused hot keys.";

platform::TFormSpec HotKeyDialogSpec(const std::string& title) {
  platform::TFormSpec spec;
  spec.Name = "HotKeyForm";
  spec.Caption = title;
  spec.HelpContext = 21900;  // the page on customizing hot keys
  // The form brings its own OK and Cancel in the control list below, where ArrangeHotKeyDialog
  // places them by name.
  spec.Buttons = 0;
  spec.Controls = {
      {.Name = "HotKeyLbl", .Kind = TControlKind::Label, .Caption = "&Hot key:"},
      {.Name = "HotKeyEdt", .Kind = TControlKind::Custom},
      {.Name = "ChooseBtn", .Kind = TControlKind::Button, .Caption = "..."},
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
  const int32_t dots = layout.ButtonWidth({}) / 3;
  const int32_t info = layout.Width("InfoLbl");
  // The box takes the width that the help text leaves over, but at least 160 design pixels. With a
  // text 400 wide, label 50, dots 25, clear 75 and gap 8, it gets 400 - 150 - 24 = 226, and the
  // whole row is again 400 wide.
  const int32_t boxWidth = std::max(ScaleDesignPixels(160), info - label - dots - clear - 3 * gap);
  int32_t y = m;
  layout.Place("HotKeyLbl", m, y + (layout.EditHeight() - layout.Height("HotKeyLbl")) / 2, label);
  layout.Place("HotKeyEdt", m + label + gap, y, boxWidth, layout.EditHeight());
  layout.Place("ChooseBtn", m + label + 2 * gap + boxWidth, y, dots, layout.EditHeight());
  layout.Place("ClearBtn", m + label + 3 * gap + boxWidth + dots, y, clear, layout.EditHeight());
  const int32_t width = label + 3 * gap + boxWidth + dots + clear;
  y += layout.EditHeight() + 2 * gap;
  // The text's measured bottom sets the height of the buttons' row, so a taller text pushes them
  // down.
  y = layout.Place("InfoLbl", m, y, width).Bottom + 2 * gap;
  const int32_t buttons = layout.ButtonWidth({"OKBtn", "CancelBtn"});
  layout.Place("CancelBtn", m + width - buttons, y, buttons, layout.ButtonHeight());
  layout.Place("OKBtn", m + width - 2 * buttons - gap, y, buttons, layout.ButtonHeight());
  form.SetClientSize({width + 2 * m, y + layout.ButtonHeight() + m});
}

}  // namespace

bool ExecuteHotKeyDialog(THotKeyCode& key, const std::string& itemName, bool chordsAllowed) {
  platform::TForm form(HotKeyDialogSpec(itemName), GetHostWindow());
  THotKeyControl box;
  box.Attach(form, "HotKeyEdt");
  THotKeyManager* manager = GetHotKeyManager();
  // The box learns which strokes begin a chord only when chords are allowed for this item.
  if (manager && chordsAllowed)
    box.HotKey().IsChordPrefix = [manager](THotKeyValue value) { return manager->IsChordPrefix(value); };
  box.SetControlValue(int32_t(key));
  form.SetHint("ChooseBtn", "Choose from the list of unused hot keys");
  form.OnClick = [&](const std::string& name) {
    if (name == "ClearBtn") {
      box.SetControlValue(0);
    } else if (name == "ChooseBtn") {
      THotKeyCode chosen = 0;
      // Cancelling the list leaves the box as it was.
      if (ExecuteChooseHotKeyDialog(chosen, chordsAllowed)) box.SetControlValue(int32_t(chosen));
    } else {
      // Other controls, OK and Cancel among them, must not pull the focus back into the box.
      return;
    }
    form.FocusControl("HotKeyEdt");
  };
  // The item keeps its own key without a question; another owner's key is taken only on Yes.
  const THotKeyCode had = key;
  form.OnValidate = [&] {
    const auto chosen = THotKeyCode(box.ControlValue());
    // The order matters: TakeHotKeyFor may ask the user, so it is reached only for a key that is
    // neither empty nor the item's own. A refusal returns to the box with the dialog still open.
    if (chosen == 0 || chosen == had || TakeHotKeyFor(chosen, itemName)) return true;
    form.FocusControl("HotKeyEdt");
    return false;
  };
  ArrangeHotKeyDialog(form);
  form.FocusControl("HotKeyEdt");
  if (form.ShowModal() != platform::FormResult::OK) return false;
  // May be 0 after Clear. That still returns true, so the caller must take 0 as removing the hot
  // key.
  key = THotKeyCode(box.ControlValue());
  return true;
}

}  // namespace qlx
