/*
 * Builds and runs two password prompts for encrypted documents and hands the typed text on as
 * TSecretBytes. An Execute function shows a form, the form's validator holds OK back until the
 * entry passes, and Accept then takes the password out and clears the edits. The check box on both
 * forms is kept as a bit of one shared settings byte, while a saving password to suggest again
 * sits in a static buffer, encrypted with the session key. The opening prompt reaches the document
 * reader through a static object that InstallPasswordDialogs registers.
 */
#include "ui/dialogs/files/PasswordDialogs.h"

#include "engine/readers/loader/EncryptedDocuments.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

constexpr const char* kBlankValue = "This value cannot be blank.";
constexpr const char* kTooShortFormat = "The password cannot be shorter than %d characters.";
constexpr const char* kReenter = "Please reenter password.";
constexpr const char* kMustMatch = "Both password entries must match.";

// Labels wrap, since several hold sentences longer than a line. Edits start masked and are limited
// to kMaxPasswordLength; buttons and check boxes get neither setting.
TControlSpec PasswordControl(const char* name, TControlKind kind, const char* caption, TRect bounds) {
  TControlSpec c = platform::FormControl(name, kind, caption, bounds);
  c.WordWrap = kind == TControlKind::Label;
  if (kind == TControlKind::Edit) {
    c.Password = true;
    c.MaxLength = static_cast<int32_t>(kMaxPasswordLength);
  }
  return c;
}

// The first edit decides the new state for the whole list, so two edits cannot end up one shown
// and one masked. The list must name at least one edit.
void ToggleShownPassword(platform::TForm& form, std::initializer_list<const char*> edits) {
  const bool masked = !form.TextMasked(*edits.begin());
  for (const char* edit : edits) form.SetTextMasked(edit, masked);
}

// The remembered saving password, scrambled; the opening one lives with the reader.
Bytes& RememberedSavingPassword() {
  static Bytes scrambled;
  return scrambled;
}

// An empty runner, the state at start, means that the saving dialog shows its real window.
TSavingPasswordRunner& SavingRunner() {
  static TSavingPasswordRunner runner;
  return runner;
}

// Changes one choice and leaves the other as it was: with the byte at 1, switching bit 2 on gives
// 3, and switching bit 1 off after that gives 2.
void SetReuseBit(uint8_t bit, bool on) {
  uint8_t& bits = LoadSaveOptions().ReuseEncPass;
  bits = static_cast<uint8_t>(on ? (bits | bit) : (bits & ~bit));
}

// Adapts the opening dialog to the interface the reader asks through. The string argument is
// ignored, and Cancel is passed on as nullopt.
class TOpeningPasswordDialog final : public IDocumentPasswordDialog {
 public:
  std::optional<TPasswordAnswer> AskForOpening(const String&) override {
    bool useForAll = false;
    std::optional<TSecretBytes> password = ExecuteEncPswdForOpeningDialog(&useForAll);
    if (!password) return std::nullopt;
    TPasswordAnswer answer;
    answer.Password = std::move(*password);
    answer.UseForAll = useForAll;
    return answer;
  }
};

// Static because InstallPasswordDialogs hands out its address, which has to stay valid until
// RemovePasswordDialogs replaces it with null.
TOpeningPasswordDialog gOpeningPasswordDialog;

constexpr int32_t kSecuringDocumentsHelp = 205000;

// The sentence stops before its last words; each form's Spec appends its own ending.
constexpr const char* kRamOnlyNote =
    "For maximum security, this password will be encrypted and stored in RAM for the current Quillora working "
    "session only. No password will ever be saved to your ";

}  // namespace

platform::TFormSpec TEncPswdForOpeningForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "EncPswdForOpeningForm";
  spec.Caption = "Specify Password";
  spec.HelpContext = kSecuringDocumentsHelp;
  spec.ClientSize = {296, 195};
  spec.Controls = {
      PasswordControl("Lbl", TControlKind::Label, "This document is password-protected. Specify &password:",
                      {8, 8, 288, 24}),
      PasswordControl("Edt", TControlKind::Edit, "", {8, 28, 190, 49}),
      PasswordControl(kShowPasswordButton, TControlKind::Button, kShowPasswordCaption, {196, 28, 288, 49}),
      PasswordControl("MemChkBx", TControlKind::CheckBox, "Try opening &all encrypted documents\nwith this password.",
                      {8, 58, 288, 90}),
      PasswordControl("NoteLbl", TControlKind::Label, (std::string(kRamOnlyNote) + "hard disk.").c_str(),
                      {8, 96, 288, 150}),
  };
  return spec;
}

TEncPswdForOpeningForm::TEncPswdForOpeningForm() : Form_(std::make_unique<platform::TForm>(Spec())) {
  // The box starts as the user left it at the last accepted prompt, since Accept stores the choice
  // in this bit.
  Form_->SetValue("MemChkBx", (LoadSaveOptions().ReuseEncPass & kReuseOpeningPassword) ? 1 : 0);
  Form_->OnValidate = [this] { return Validate(); };
  Form_->OnClick = [this](const std::string& name) {
    if (name == kShowPasswordButton) ToggleShownPassword(*Form_, {"Edt"});
  };
  Form_->FocusControl("Edt");
}

bool TEncPswdForOpeningForm::Validate() {
  // Emptiness is the one thing checked here. The minimum length applies to new passwords, and
  // whether this one fits the document is found out by the reader.
  if (!Form_->Text("Edt").empty()) return true;
  ShowWarning(kBlankValue);
  Form_->FocusControl("Edt");
  return false;
}

// Call it once, after OK: the edit is emptied on the way out, so a second call would return an
// empty password. The secret copy must be made before the plain string is overwritten with zeros.
TSecretBytes TEncPswdForOpeningForm::Accept() {
  SetReuseBit(kReuseOpeningPassword, Form_->Value("MemChkBx") == 1);
  std::string text = Form_->Text("Edt");
  // The reader remembers the password for all documents once it has proven it.
  TSecretBytes password(text);
  std::fill(text.begin(), text.end(), '\0');
  Form_->SetText("Edt", "");
  return password;
}

platform::TFormSpec TEncPswdForSavingForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "EncPswdForSavingForm";
  spec.Caption = "Specify Password";
  spec.HelpContext = kSecuringDocumentsHelp;
  spec.ClientSize = {422, 214};
  spec.Controls = {
      PasswordControl("InfoLbl", TControlKind::Label,
                      "Please specify the password you would like to use to open this document in future (Quillora "
                      "passwords are case sensitive).",
                      {8, 8, 414, 36}),
      PasswordControl("EdtLbl", TControlKind::Label, "&Enter password:", {8, 44, 130, 57}),
      PasswordControl("Edt", TControlKind::Edit, "", {136, 40, 316, 61}),
      PasswordControl(kShowPasswordButton, TControlKind::Button, kShowPasswordCaption, {322, 40, 414, 61}),
      PasswordControl("Edt2Lbl", TControlKind::Label, "&Re-enter password:", {8, 71, 130, 84}),
      PasswordControl("Edt2", TControlKind::Edit, "", {136, 67, 414, 88}),
      PasswordControl("MemChkBx", TControlKind::CheckBox,
                      "&Suggest this password when creating other encrypted documents.", {8, 96, 414, 113}),
      PasswordControl("NoteLbl", TControlKind::Label, (std::string(kRamOnlyNote) + "disk.").c_str(),
                      {8, 120, 414, 170}),
  };
  return spec;
}

TEncPswdForSavingForm::TEncPswdForSavingForm() : Form_(std::make_unique<platform::TForm>(Spec())) {
  const bool suggest = LoadSaveOptions().ReuseEncPass & kSuggestSavingPassword;
  Form_->SetValue("MemChkBx", suggest ? 1 : 0);
  // The settings bit can be on while nothing has been remembered in this run, so both are checked.
  // The suggestion fills both edits, which lets the user confirm it with OK alone.
  if (suggest && !RememberedSavingPassword().empty()) {
    const TSecretBytes password = GetEncryptionManager().DecryptWithSessionKey(RememberedSavingPassword());
    Form_->SetText("Edt", std::string(password.View()));
    Form_->SetText("Edt2", std::string(password.View()));
  }
  Form_->OnValidate = [this] { return Validate(); };
  // Both entries show or hide together, so the user compares what was typed twice.
  Form_->OnClick = [this](const std::string& name) {
    if (name == kShowPasswordButton) ToggleShownPassword(*Form_, {"Edt", "Edt2"});
  };
  Form_->FocusControl("Edt");
}

// Each refusal names what is wrong, clears what must be typed again and puts the focus
// where the user continues.
bool TEncPswdForSavingForm::Validate() {
  // The checks run from the first edit to the second, so the user hears about one problem at a
  // time. Length is counted in UTF-16 units, not UTF-8 bytes: eight accented letters that take 16
  // bytes count as 8 and pass.
  const std::string first = Form_->Text("Edt");
  const std::string second = Form_->Text("Edt2");
  const char* focus = "Edt";
  if (first.empty()) {
    ShowWarning(kBlankValue);
  } else if (platform::Utf8ToUtf16(first).size() < kMinSavingPasswordLength) {
    std::string text = kTooShortFormat;
    text.replace(text.find("%d"), 2, std::to_string(kMinSavingPasswordLength));
    ShowWarning(text);
    Form_->SetText("Edt", "");
  } else if (second.empty()) {
    // A missing repeat is no reason to retype the first password, so this branch returns before
    // the shared clearing below and moves the focus to the second edit.
    ShowWarning(kReenter);
    Form_->FocusControl("Edt2");
    return false;
  } else if (first != second) {
    ShowWarning(kMustMatch);
    Form_->SetText("Edt", "");
  } else {
    return true;
  }
  // The other refusals end here: the repeat is cleared along with whatever was wrong with the
  // first entry, and typing starts over in the first edit.
  Form_->SetText("Edt2", "");
  Form_->FocusControl(focus);
  return false;
}

// Like the opening form's Accept, it is good for one call, because both edits are emptied. With
// the box ticked, the password is encrypted into the static buffer from which the next form's
// constructor fills its edits.
TSecretBytes TEncPswdForSavingForm::Accept() {
  const bool suggest = Form_->Value("MemChkBx") == 1;
  SetReuseBit(kSuggestSavingPassword, suggest);
  std::string text = Form_->Text("Edt");
  TSecretBytes password(text);
  if (suggest) RememberedSavingPassword() = GetEncryptionManager().EncryptWithSessionKey(password.View());
  std::fill(text.begin(), text.end(), '\0');
  Form_->SetText("Edt", "");
  Form_->SetText("Edt2", "");
  return password;
}

std::optional<TSecretBytes> ExecuteEncPswdForOpeningDialog(bool* useForAll) {
  TEncPswdForOpeningForm form;
  if (form.Form().ShowModal() != platform::FormResult::OK) return std::nullopt;
  // Written on OK alone; after Cancel the caller's variable keeps its old value.
  if (useForAll) *useForAll = form.Form().Value("MemChkBx") == 1;
  return form.Accept();
}

std::optional<TSecretBytes> ExecuteEncPswdForSavingDialog() {
  // An installed runner replaces the form altogether, so its answer passes neither the length
  // check nor the settings bit.
  if (SavingRunner()) {
    std::optional<std::string> answer = SavingRunner()();
    if (!answer) return std::nullopt;
    return TSecretBytes(*answer);
  }
  TEncPswdForSavingForm form;
  if (form.Form().ShowModal() != platform::FormResult::OK) return std::nullopt;
  return form.Accept();
}

void SetSavingPasswordRunner(TSavingPasswordRunner runner) { SavingRunner() = std::move(runner); }

void InstallPasswordDialogs() { SetDocumentPasswordDialog(&gOpeningPasswordDialog); }
void RemovePasswordDialogs() { SetDocumentPasswordDialog(nullptr); }

}  // namespace qlx
