// Opening password-protected documents: the password comes from the document, the password
// remembered for all encrypted documents, or the user; it is proven against the check block
// that ends the file before a single deciphered byte reaches the RTF reader. Passwords stay
// scrambled in memory and are descrambled only for the key set-up.
#pragma once

#include "foundation/packages/EncryptionManager.h"
#include "platform/Types.h"

#include <optional>
#include <string_view>

namespace qlx {

struct TLoadContext;

// The answer of the "Specify Password" dialog.
struct TPasswordAnswer {
  TSecretBytes Password;   // the typed password, UTF-8
  bool UseForAll = false;  // "Try opening all encrypted documents with this password."
};

// The dialog that asks for a document's password; the dialogs layer installs the real one,
// tests a scripted one. nullopt is Cancel.
class IDocumentPasswordDialog {
 public:
  virtual ~IDocumentPasswordDialog() = default;
  virtual std::optional<TPasswordAnswer> AskForOpening(const String& fileName) = 0;
};
// Without a dialog installed, a document without a known password cannot be opened.
void SetDocumentPasswordDialog(IDocumentPasswordDialog* dialog);

inline constexpr std::string_view kIncorrectPasswordQuestion =
    "Incorrect password. Would you like to try opening this encrypted document with another password?";
inline constexpr size_t kMaxPasswordLength = 64;

// The password for all encrypted documents, kept scrambled under the run's session key.
void RememberPasswordForAll(std::string_view password);
void ForgetPasswordForAll();

// The opener the loader runs for format 4: settles the password, proves it, and gives the
// reader the deciphered text. False after telling the user or after Cancel.
bool OpenEncryptedDocumentInput(TLoadContext& context);

}  // namespace qlx
