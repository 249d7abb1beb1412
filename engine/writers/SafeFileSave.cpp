#include "engine/writers/SafeFileSave.h"

#include "engine/writers/WriteFaults.h"
#include "foundation/MessageDialogs.h"

#include <utility>

namespace qlx {

using platform::FileError;
using platform::TFileHandle;

namespace {

// Retry keeps asking while the user chooses it; every other answer (Cancel, a closed box,
// suppressed boxes) gives up.
bool UserRetries(const char* format, const String& name) {
  return MessageDlgFmtW(format, name, TMsgDlgType::Error, MsgDlgButtons::Retry | MsgDlgButtons::Cancel) ==
         ModalResult::Retry;
}

}  // namespace

void TKeptOpenFile::AdoptSavedFile(TFileHandle saved) {
  // Assigning closes the old handle only now, after the saved file is already locked.
  Handle = std::move(saved);
  if (!KeepOpen) Handle.Close();
}

TSafeFileSave::TSafeFileSave(platform::TReplacementFile replacement, TFileHandle guard, String targetName)
    : Replacement(std::move(replacement)), Guard(std::move(guard)), TargetName(std::move(targetName)) {}

std::optional<TSafeFileSave> TSafeFileSave::Begin(const String& target, const TFileHandle* keptOpen,
                                                  FileError* error) {
  if (!DiskLetsCreate()) {
    if (error) *error = FileError::NoSpace;
    return std::nullopt;
  }
  // Our own kept-open file is already locked by us (a second lock would conflict with it).
  // Any other existing target is locked now: as the old in-place rewrite did, a save fails
  // on a file that another instance holds or that we may not write.
  TFileHandle guard;
  const bool ownFile = keptOpen && keptOpen->IsOpen() && platform::IsSameFileOrFolder(keptOpen->Path(), target);
  if (!ownFile && platform::FileExists(target)) {
    guard = TFileHandle::Open(target, platform::FileAccess::ReadWrite, platform::FileShare::DenyWriters,
                              platform::FileCreation::OpenExisting, error);
    if (!guard.IsOpen()) return std::nullopt;
  }
  std::optional<platform::TReplacementFile> replacement = platform::TReplacementFile::Create(target, error);
  if (!replacement) return std::nullopt;
  return TSafeFileSave(std::move(*replacement), std::move(guard), target);
}

std::optional<TSafeFileSave> TSafeFileSave::BeginWithRetry(const String& target, const TFileHandle* keptOpen) {
  for (;;) {
    std::optional<TSafeFileSave> save = Begin(target, keptOpen);
    if (save) return save;
    if (!UserRetries(kCannotCreateFile, target)) return std::nullopt;
  }
}

bool TSafeFileSave::TryWriteAt(uint64_t offset, std::string_view data) {
  const uint64_t taken = BytesTheDiskTakes(offset, data.size());
  // What a full disk still takes lands, as it would on a real one; the new file is thrown
  // away anyway if the user gives up.
  if (taken > 0 && !Replacement.Handle().WriteAt(offset, data.substr(0, static_cast<size_t>(taken)))) return false;
  return taken == data.size();
}

bool TSafeFileSave::WriteAt(uint64_t offset, std::string_view data) {
  while (!TryWriteAt(offset, data)) {
    if (!UserRetries(kErrorWritingFile, TargetName)) return false;
  }
  return true;
}

bool TSafeFileSave::TryCommit() { return DiskLetsCommit() && Replacement.Commit(); }

bool TSafeFileSave::Commit(IKeptOpenFileOwner* owner) {
  while (!TryCommit()) {
    if (!UserRetries(kErrorWritingFile, TargetName)) return false;
  }
  // The guard locked the file that was just replaced; the saved file holds its own lock.
  Guard.Close();
  TFileHandle saved = Replacement.TakeHandle();
  if (owner) owner->AdoptSavedFile(std::move(saved));
  return true;
}

}  // namespace qlx
