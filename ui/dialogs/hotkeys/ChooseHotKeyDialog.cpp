/*
 * Offers the hot keys that the manager reports as free and returns the one picked. The codes are
 * kept beside the list in the same order, so the selected row leads straight back to its code.
 * Zero stands for no choice.
 */
#include "ui/dialogs/hotkeys/ChooseHotKeyDialog.h"

#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

platform::TFormSpec ChooseHotKeySpec() {
  platform::TFormSpec spec;
  spec.Name = "ChooseHotKeyFrm";
  spec.Caption = "Choose Hot Key";
  spec.HelpContext = 21900;  // the page on customizing hot keys tells of this dialog too
  spec.Controls = {platform::FormControl("KeysLstBx", TControlKind::ListBox, "", {})};
  return spec;
}

}  // namespace

TChooseHotKeyForm::TChooseHotKeyForm(bool withChords) : TStdDlgForm(ChooseHotKeySpec()) {
  if (THotKeyManager* hotKeys = GetHotKeyManager()) Codes = hotKeys->ListFreeHotKeys(withChords);
  std::vector<std::string> texts;
  for (THotKeyCode code : Codes) texts.push_back(HotKeyToText(code));
  platform::TForm& f = Form();
  f.SetItems("KeysLstBx", texts);
  // The first key is selected at once, so OK works without a click; an empty list selects nothing.
  f.SetValue("KeysLstBx", Codes.empty() ? -1 : 0);
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "KeysLstBx") Confirm();
  };
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  // At least wide enough for two standard buttons and the gap between them.
  const int32_t width = std::max(ScaleDesignPixels(200), 2 * layout.ButtonWidth({}) + gap);
  layout.Place("KeysLstBx", m, m, width, ScaleDesignPixels(260));
  f.SetClientSize({width + 2 * m, m + ScaleDesignPixels(260) + 2 * gap + h + m});
  DlgButtons().CreateButtons();
}

THotKeyCode TChooseHotKeyForm::Chosen() const {
  const int32_t index = Form().Value("KeysLstBx");
  return index >= 0 && index < int32_t(Codes.size()) ? Codes[size_t(index)] : 0;
}

bool ExecuteChooseHotKeyDialog(THotKeyCode& code, bool withChords) {
  TChooseHotKeyForm form(withChords);
  // OK on an empty list counts as no choice, so the caller's code is left untouched.
  if (form.ShowModal() != platform::FormResult::OK || form.Chosen() == 0) return false;
  code = form.Chosen();
  return true;
}

}  // namespace qlx
