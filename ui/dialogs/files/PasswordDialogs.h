// The two "Specify Password" dialogs of encrypted documents: one password for opening (with
// the choice to try it on every encrypted document opened later in this run) and a new
// password typed twice for saving (at least 8 characters, with the choice to suggest it for
// other encrypted documents). Remembered passwords live only in memory, scrambled under the
// run's session key; the two choices are bits of "ReuseEncPass".
#pragma once

#include "foundation/packages/EncryptionManager.h"
#include "platform/Forms.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qlx {

inline constexpr size_t kMinSavingPasswordLength = 8;
inline constexpr uint8_t kReuseOpeningPassword = 1;  // "ReuseEncPass" bit 0
inline constexpr uint8_t kSuggestSavingPassword = 2;  // bit 1
// The button beside the (first) password edit that shows the typed password or masks it again.
inline constexpr const char* kShowPasswordButton = "ShowPwBtn";
inline constexpr const char* kShowPasswordCaption = "Show password";

class TEncPswdForOpeningForm {
 public:
  TEncPswdForOpeningForm();
  platform::TForm& Form() { return *Form_; }
  // OK's checks; false keeps the form open after telling the user.
  bool Validate();
  // After OK: the password, and the check box's choice taken into the settings.
  TSecretBytes Accept();
  static platform::TFormSpec Spec();

 private:
  std::unique_ptr<platform::TForm> Form_;
};

class TEncPswdForSavingForm {
 public:
  TEncPswdForSavingForm();
  platform::TForm& Form() { return *Form_; }
  bool Validate();
  TSecretBytes Accept();
  static platform::TFormSpec Spec();

 private:
  std::unique_ptr<platform::TForm> Form_;
};

// The dialogs; nullopt is Cancel.
std::optional<TSecretBytes> ExecuteEncPswdForOpeningDialog(bool* useForAll = nullptr);
std::optional<TSecretBytes> ExecuteEncPswdForSavingDialog();

// Tests answer the saving dialog instead of showing it; null restores the window.
using TSavingPasswordRunner = std::function<std::optional<std::string>()>;
void SetSavingPasswordRunner(TSavingPasswordRunner runner);

// Installs the opening dialog as the one the reader of encrypted documents asks (start-up),
// and removes it (shutdown).
void InstallPasswordDialogs();
void RemovePasswordDialogs();

}  // namespace qlx
