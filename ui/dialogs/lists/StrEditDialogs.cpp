/*
 * Runs a form with a single edit box and hands the text back on OK. The length limit travels
 * through a shared one-shot slot that the constructor empties, and the caller's validator is
 * consulted after the base class has handled the button.
 */
#include "ui/dialogs/lists/StrEditDialogs.h"

#include "platform/Unicode.h"

#include <utility>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

platform::TFormSpec StrEditFormSpec(const std::string& caption, int32_t maxLength) {
  platform::TFormSpec spec;
  spec.Name = "StrEditForm";
  spec.Caption = caption;
  spec.ClientSize = {326, 70};
  TControlSpec edit{.Name = "Edt", .Kind = TControlKind::Edit, .Bounds = {8, 8, 318, 29}};
  edit.MaxLength = maxLength;
  spec.Controls.push_back(edit);
  return spec;
}

}  // namespace

// Set it right before opening an editor: the constructor takes the value with std::exchange and
// leaves 0, so a limit of 20 holds for that one editor.
int32_t& StrEditMaxLength() {
  static int32_t length = 0;
  return length;
}

// ---- the string editor ----

TStrEditForm::TStrEditForm(const String& text, const std::string& caption, TStrValidator validator)
    : TStdDlgForm(StrEditFormSpec(caption, std::exchange(StrEditMaxLength(), 0))), Validator(std::move(validator)) {
  Form().SetText("Edt", platform::Utf16ToUtf8(text));
  Form().FocusControl("Edt");
}

String TStrEditForm::Text() const { return platform::Utf8ToUtf16(Form().Text("Edt")); }

void TStrEditForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  // The base class must act first, since its result tells whether this was an OK. An empty
  // validator accepts every text.
  if (ModalResult() != platform::FormResult::OK || !Validator) return;
  if (!Validator(Text())) {
    // Taking the result back to None keeps the dialog open for correcting the text.
    SetModalResult(platform::FormResult::None);
    Form().FocusControl("Edt");
  }
}

bool ExecuteStrEditDialog(String& text, const std::string& caption, TStrValidator validator, uint32_t helpTopic) {
  TStrEditForm form(text, caption, std::move(validator));
  if (helpTopic != 0) form.SetHelpTopic(helpTopic);
  if (form.ShowModal() != platform::FormResult::OK) return false;
  text = form.Text();
  return true;
}

}  // namespace qlx
