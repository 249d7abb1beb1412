/*
 * Settles the password of an encrypted document, deciphers the whole file in memory and points the
 * load's input at the result. The opener first tries a password already known, then falls back to
 * the dialog, looping until one opens the file, the user gives up or the file is refused. Between
 * the steps the password travels in the document's own scrambled field, where empty means that one
 * must be asked for. The shared password and the dialog pointer are globals, so they carry over
 * from one load to the next.
 */
#include "engine/readers/loader/EncryptedDocuments.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/readers/loader/LoadOptions.h"
#include "foundation/packages/EncryptedDocumentFile.h"
#include "foundation/forms/MessageDialogs.h"

#include <limits>
#include <memory>

namespace qlx {

namespace {

THook<IDocumentPasswordDialog*> gDialog{"encrypted documents: the password dialog", THookFiller::Program};
Bytes gScrambledForAll;

// The deciphered text, owned by the load for as long as the reader reads it.
class TDecipheredSource final : public TInputSource {
 public:
  explicit TDecipheredSource(Bytes text) : Text(std::move(text)), Reader(Text) {}
  std::optional<size_t> Read(uint8_t* dest, size_t max) override { return Reader.Read(dest, max); }

 private:
  // Text must stay declared before Reader: members are built in this order, and Reader views the
  // bytes that Text owns.
  Bytes Text;
  TMemorySource Reader;
};

// Files beyond what the loader counts in 32 bits are not read into memory.
constexpr uint64_t kMaxEncryptedFileSize = std::numeric_limits<int32_t>::max();

enum class TProof : uint8_t { Opened, WrongPassword, Unreadable };

TProof ProvePassword(TLoadContext& c, const Bytes& scrambled, Bytes& body) {
  // The size is checked before the read, so a file of 2,147,483,648 bytes, one over the limit, is
  // refused without being loaded.
  const std::optional<uint64_t> size = c.Doc.File.Handle.Size();
  if (!size || *size > kMaxEncryptedFileSize) return TProof::Unreadable;
  std::optional<Bytes> file = c.Doc.File.Handle.ReadAll();
  if (!file) {
    ShowErrorFmtW("Error reading file \"%s\".", c.OpenedFileName);
    return TProof::WrongPassword;
  }
  TEncryptionManager& manager = GetEncryptionManager();
  const TSecretBytes password = manager.DecryptWithSessionKey(scrambled);
  const TDecryptResult result = DecryptDocument(manager, *file, password.View(), body);
  return result == TDecryptResult::Opened ? TProof::Opened : TProof::WrongPassword;
}

// The password the document starts with: its own, else the one for all documents.
bool TakeKnownPassword(TDoc& doc) {
  if (!doc.ScrambledPassword.empty()) return true;
  if (ReusePasswordForAll() && !gScrambledForAll.empty()) {
    doc.ScrambledPassword = gScrambledForAll;
    return true;
  }
  return false;
}

bool AskForPassword(TLoadContext& c) {
  if (!gDialog) return false;
  std::optional<TPasswordAnswer> answer = gDialog->AskForOpening(c.Options.FileName);
  if (!answer) return false;
  std::string_view typed = answer->Password.View();
  // Cuts the input at 64 * 4 = 256 bytes: a UTF-8 character takes at most four, so 64 characters
  // of any script fit.
  if (typed.size() > kMaxPasswordLength * 4) typed = typed.substr(0, kMaxPasswordLength * 4);
  TEncryptionManager& manager = GetEncryptionManager();
  c.Doc.ScrambledPassword = manager.EncryptWithSessionKey(typed);
  if (answer->UseForAll) gScrambledForAll = c.Doc.ScrambledPassword;
  // With the choice off, TakeKnownPassword passes over an older shared password, although it is
  // still stored.
  SetReusePasswordForAll(answer->UseForAll);
  return true;
}

}  // namespace

void SetDocumentPasswordDialog(IDocumentPasswordDialog* dialog) { gDialog = dialog; }

void RememberPasswordForAll(std::string_view password) {
  gScrambledForAll = GetEncryptionManager().EncryptWithSessionKey(password);
}

void ForgetPasswordForAll() { gScrambledForAll.clear(); }

bool OpenEncryptedDocumentInput(TLoadContext& c) {
  TDoc& doc = c.Doc;
  bool typed = !TakeKnownPassword(doc);
  Bytes body;
  for (;;) {
    if (doc.ScrambledPassword.empty()) {
      if (!AskForPassword(c)) return false;
      typed = true;
    }
    const TProof proof = ProvePassword(c, doc.ScrambledPassword, body);
    if (proof == TProof::Opened) break;
    // The emptied field makes the next pass ask, and a failed password does not stay with the
    // document.
    doc.ScrambledPassword.clear();
    if (proof == TProof::Unreadable) {
      ShowErrorFmtW("Error reading file \"%s\".", c.OpenedFileName);
      return false;
    }
    // A known password that fails leads straight to the dialog; the question comes only after the
    // user has typed one.
    if (typed && MessageDlg(std::string(kIncorrectPasswordQuestion), TMsgDlgType::Confirm,
                            MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      return false;
  }
  // The context has to own the source before Attach, because Input keeps only a pointer to it.
  c.Source = std::make_unique<TDecipheredSource>(std::move(body));
  c.Input.Attach(*c.Source);
  return true;
}

}  // namespace qlx
