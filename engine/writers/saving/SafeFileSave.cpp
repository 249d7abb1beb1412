#include "engine/writers/saving/SafeFileSave.h"

#include "engine/writers/saving/SnapshotWrites.h"

#include "engine/writers/saving/WriteFaults.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

#include <utility>

namespace qlx {

using platform::FileError;
using platform::TFileHandle;

std::string MessageWithReason(const char* format, const String& name, const String& reason) {
  std::string text = format;
  if (const size_t slot = text.find("%s"); slot != std::string::npos) text.replace(slot, 2, platform::Utf16ToUtf8(name));
  if (!reason.empty()) text += "\r" + platform::Utf16ToUtf8(reason) + ".";
  return text;
}

namespace {

// Retry keeps asking while the user chooses it; every other answer (Cancel, a closed box,
// suppressed boxes) gives up. The system's reason, when it gave one, follows the program's
// message on a line of its own, so the user learns whether the disk is full, the file may not
// be written or the file system is read-only.
bool UserRetries(const char* format, const String& name, const String& reason) {
  return MessageDlg(MessageWithReason(format, name, reason), TMsgDlgType::Error,
                    MsgDlgButtons::Retry | MsgDlgButtons::Cancel) == ModalResult::Retry;
}

// The reason of the step that just failed: the system's own words, else the words for the
// kind of error the step reported.
String ReasonOfFailure(FileError kind) {
  // A file another instance holds is refused by our own lock, not by the system.
  if (kind == FileError::InUse) return {};
  String reason = platform::SystemErrorText();
  return reason.empty() ? platform::FileErrorText(kind) : reason;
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
  platform::ClearSystemError();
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
    FileError error = FileError::None;
    std::optional<TSafeFileSave> save = Begin(target, keptOpen, &error);
    if (save) return save;
    if (!UserRetries(kCannotCreateFile, target, ReasonOfFailure(error))) return std::nullopt;
  }
}

bool TSafeFileSave::TryWriteAt(uint64_t offset, std::string_view data) {
  platform::ClearSystemError();
  const uint64_t taken = BytesTheDiskTakes(offset, data.size());
  // What a full disk still takes lands, as it would on a real one; the new file is thrown
  // away anyway if the user gives up.
  if (taken > 0 && !Replacement.Handle().WriteAt(offset, data.substr(0, static_cast<size_t>(taken)))) return false;
  return taken == data.size();
}

bool TSafeFileSave::WriteAt(uint64_t offset, std::string_view data) {
  while (!TryWriteAt(offset, data)) {
    // A short write without an error of the system's own is the disk filling up.
    if (!UserRetries(kErrorWritingFile, TargetName, ReasonOfFailure(FileError::NoSpace))) return false;
  }
  return true;
}

bool TSafeFileSave::TryCommit(FileError& error) {
  platform::ClearSystemError();
  if (!DiskLetsCommit()) {
    error = FileError::NoSpace;
    return false;
  }
  return Replacement.Commit(&error);
}

bool TSafeFileSave::Commit(IKeptOpenFileOwner* owner) {
  FileError error = FileError::None;
  // Making the file safe on the disk may take long on a busy disk: a write made in slices
  // lets the program go on meanwhile (a failure is asked about back in its turn).
  bool committed = false;
  if (DiskLetsCommit()) {
    committed = RunOutsideSnapshotTurn([this, &error] {
      platform::ClearSystemError();
      return Replacement.Commit(&error);
    });
  } else {
    error = FileError::NoSpace;
  }
  while (!committed) {
    if (!UserRetries(kErrorWritingFile, TargetName, ReasonOfFailure(error))) return false;
    committed = TryCommit(error);
  }
  // The guard locked the file that was just replaced; the saved file holds its own lock.
  Guard.Close();
  TFileHandle saved = Replacement.TakeHandle();
  if (owner) owner->AdoptSavedFile(std::move(saved));
  return true;
}

}  // namespace qlx
