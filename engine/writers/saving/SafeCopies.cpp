#include "engine/writers/saving/SafeCopies.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/readers/rtf/RtfReader.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SafeFileSave.h"
#include "engine/writers/saving/SaveHostOverlay.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/SnapshotWrites.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/DirectoryWalk.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace qlx {
namespace {

struct TSafeCopyState {
  String FileName;
  TKeptOpenFile File;
  bool Has = false;
  bool Writing = false;
  bool Restored = false;
};

std::map<const TDoc*, std::unique_ptr<TSafeCopyState>>& SafeCopyStates() {
  static std::map<const TDoc*, std::unique_ptr<TSafeCopyState>> states;
  return states;
}

TSafeCopyState* FindSafeCopyState(const TDoc& doc) {
  const auto found = SafeCopyStates().find(&doc);
  return found == SafeCopyStates().end() ? nullptr : found->second.get();
}

TSafeCopyState& SafeCopyStateOf(const TDoc& doc) {
  // Every copy is kept through here (written, started beside the program or adopted after a
  // crash), so from the first one on a save under the document's own name lets it go.
  static const bool releasedBySaves = [] {
    SetSavedUnderOwnNameListener([](const TDoc& saved) { ReleaseSafeCopy(saved, TSafeCopyDisposal::Delete); });
    return true;
  }();
  (void)releasedBySaves;
  auto& slot = SafeCopyStates()[&doc];
  if (!slot) slot = std::make_unique<TSafeCopyState>();
  return *slot;
}

String& SafeCopyFolderOverride() {
  static String folder;
  return folder;
}

// Swaps the document's name for the safe copy's and lays the writing host over the
// installed one for one write, putting both back on every path.
class TSafeCopyWriteScope {
 public:
  TSafeCopyWriteScope(TDoc& doc, TSafeCopyState& state)
      : Doc(doc), State(state), Overlay(doc, TOverlayWrite::SafeCopy, &state.File), OwnName(doc.FileName) {
    State.Writing = true;
    Doc.FileName = State.FileName;
  }
  ~TSafeCopyWriteScope() {
    Doc.FileName = OwnName;
    State.Writing = false;
  }
  TSafeCopyWriteScope(const TSafeCopyWriteScope&) = delete;
  TSafeCopyWriteScope& operator=(const TSafeCopyWriteScope&) = delete;
  const String& OwnFileName() const { return OwnName; }

 private:
  TDoc& Doc;
  TSafeCopyState& State;
  TSaveHostOverlayScope Overlay;
  String OwnName;
  // Between the slices of a safe copy made in slices the document has its own name and no
  // copy counts as being written (a copy written at once, at a crash, must not wait for it).
  TSnapshotSliceSwap Slices{[this] {
                              Doc.FileName = OwnName;
                              State.Writing = false;
                            },
                            [this] {
                              State.Writing = true;
                              Doc.FileName = State.FileName;
                            }};
};

// A new, empty ".qad" file of our own, open and locked from the start so that no other
// instance takes it for a crashed one's.
bool CreateSafeCopyFile(TSafeCopyState& state) {
  const String folder = SafeCopyFolder();
  for (;;) {
    const auto path = folder.empty() ? std::nullopt : platform::CreateTempFileIn(folder, u"~Qor", kSafeCopyExtension);
    if (path) {
      state.File.Handle = platform::TFileHandle::Open(*path, platform::FileAccess::ReadWrite,
                                                      platform::FileShare::DenyWriters);
      if (state.File.Handle.IsOpen()) {
        state.FileName = *path;
        return true;
      }
      platform::DeleteFileAt(*path);
    }
    const String shown = path ? *path : folder + u"/~Qor" + kSafeCopyExtension;
    if (MessageDlgFmtW(kCannotCreateFile, shown, TMsgDlgType::Error, MsgDlgButtons::Retry | MsgDlgButtons::Cancel) !=
        ModalResult::Retry)
      return false;
  }
}

void DropSafeCopyFile(TSafeCopyState& state) {
  state.File.Handle.Close();
  if (!state.FileName.empty()) platform::DeleteFileAt(state.FileName);
  state.FileName.clear();
  state.Has = false;
}

bool SafeCopyIsDue(TDoc& doc, const TSafeCopyState* state, TSafeCopyWhen when) {
  if (state && state->Writing) return false;
  if (CurrentSaveHost().IsScrapoBank(doc)) return false;
  const bool has = state && state->Has;
  if (when == TSafeCopyWhen::Emergency) return doc.Modified();
  return doc.ModeFlag(OpMode::ChangedSinceAutoSave) && (doc.Modified() || has);
}

TDocSavingOptions SafeCopySavingOptions(TDoc& doc) {
  TDocSavingOptions options;
  options.Flags = SaveFlag::SaveCopy;
  options.Range = WholeMainStoryRange(doc);
  options.Format = doc.ScrambledPassword.empty() || doc.Format != kFormatEncrypted ? kFormatRtf : kFormatEncrypted;
  options.DisplayName = doc.FileName;
  return options;
}

void NoteSafeCopyWritten(TDoc& doc, TSafeCopyState& state) {
  state.Has = true;
  TUndoHistory& history = History(doc);
  history.AutoSaveMarker = history.Current;
  doc.SetModeFlag(OpMode::ChangedSinceAutoSave, false);
}

// The safe copy's work, made in slices: the document as it is into `temporary`, complete and
// on the disk, or a result other than 0. The program puts it in place.
int WriteSafeCopyInSlices(TDoc& doc, TSafeCopyState& state, const String& temporary) {
  TDocSavingOptions options = SafeCopySavingOptions(doc);
  options.TargetFile = temporary;
  TSafeCopyWriteScope writing(doc, state);
  return WriteDocument(doc, options) == 0 ? 0 : 1;
}

// The written file takes the safe copy's name. It is locked before it gets the name, so no
// other instance ever finds the new copy unlocked and takes it for a crashed one's; the old
// copy's handle goes only once the new one is held.
bool PutWrittenCopyInPlace(TSafeCopyState& state, const String& temporary) {
  platform::TFileHandle written = platform::TFileHandle::Open(temporary, platform::FileAccess::ReadWrite,
                                                              platform::FileShare::DenyWriters,
                                                              platform::FileCreation::OpenExisting);
  if (!written.IsOpen() || !written.RenameOver(state.FileName)) return false;
  state.File.AdoptSavedFile(std::move(written));
  return true;
}

}  // namespace

String SafeCopyFolder() {
  if (!SafeCopyFolderOverride().empty()) return SafeCopyFolderOverride();
  const String data = GetAppFolder(TAppFolder::UserData);
  if (data.empty()) return {};
  const String folder = data + u"SafeCopies";
  return platform::MakePrivateFolder(folder) ? folder : String();
}

void SetSafeCopyFolderForTesting(const String& folder) { SafeCopyFolderOverride() = folder; }

bool SafeCopyDue(TDoc& doc) { return SafeCopyIsDue(doc, FindSafeCopyState(doc), TSafeCopyWhen::WhenDue); }

TSafeCopyResult WriteSafeCopy(TDoc& doc, TSafeCopyWhen when) {
  TSafeCopyState* existing = FindSafeCopyState(doc);
  if (!SafeCopyIsDue(doc, existing, when)) return TSafeCopyResult::NotDue;
  // A copy being written in slices holds an older moment than this write: given up.
  AbandonSnapshotWrite(doc, TSnapshotWriteKind::SafeCopy);
  TSafeCopyState& state = SafeCopyStateOf(doc);
  const bool hadOne = state.Has;
  if (!state.File.Handle.IsOpen() && !CreateSafeCopyFile(state)) return TSafeCopyResult::Failed;

  TDocSavingOptions options = SafeCopySavingOptions(doc);
  uint8_t result = 2;
  {
    TSafeCopyWriteScope writing(doc, state);
    result = WriteDocument(doc, options);
  }
  if (result != 0) {
    if (!hadOne) DropSafeCopyFile(state);
    return TSafeCopyResult::Failed;
  }
  NoteSafeCopyWritten(doc, state);
  return TSafeCopyResult::Written;
}

TSafeCopyResult StartSafeCopy(TDoc& doc) {
  if (SafeCopyRunning(doc)) return TSafeCopyResult::Running;
  if (!SafeCopyIsDue(doc, FindSafeCopyState(doc), TSafeCopyWhen::WhenDue)) return TSafeCopyResult::NotDue;
  TSafeCopyState& state = SafeCopyStateOf(doc);
  if (!state.File.Handle.IsOpen() && !CreateSafeCopyFile(state)) return TSafeCopyResult::Failed;
  // Beside the copy, so that the rename into its place stays on one file system, and under
  // a name that no instance takes for a safe copy.
  const std::optional<String> temporary =
      platform::CreateTempFileIn(SafeCopyFolder(), u"~Qor", kSafeCopyTemporaryExtension);
  if (!temporary || !StartSnapshotWrite(doc, TSnapshotWriteKind::SafeCopy, *temporary, platform::CurrentFileTime(),
                                        [&doc, &state, temporary = *temporary] {
                                          return WriteSafeCopyInSlices(doc, state, temporary);
                                        })) {
    if (temporary) platform::DeleteFileAt(*temporary);
    if (!state.Has) DropSafeCopyFile(state);
    return TSafeCopyResult::Failed;
  }
  return TSafeCopyResult::Running;
}

TSafeCopyResult FinishSafeCopy(TDoc& doc) {
  if (!SafeCopyRunning(doc)) return TSafeCopyResult::NotDue;
  const std::optional<TSnapshotWriteEnd> done = PollSnapshotWrite(doc, TSnapshotWriteKind::SafeCopy);
  if (!done) return TSafeCopyResult::Running;
  TSafeCopyState& state = SafeCopyStateOf(doc);
  if (done->Result == 0 && PutWrittenCopyInPlace(state, done->Temporary)) {
    // The copy holds the document as it stood when the write began: only if it is still in
    // that state does it need no further copy.
    if (done->DocumentUnchanged) NoteSafeCopyWritten(doc, state);
    state.Has = true;
    return TSafeCopyResult::Written;
  }
  // The old copy (or the empty placeholder of a first one) is as it was.
  platform::DeleteFileAt(done->Temporary);
  if (!state.Has) DropSafeCopyFile(state);
  return TSafeCopyResult::Failed;
}

bool SafeCopyRunning(const TDoc& doc) { return SnapshotWriteRunning(doc, TSnapshotWriteKind::SafeCopy); }

bool HasSafeCopy(const TDoc& doc) {
  const TSafeCopyState* state = FindSafeCopyState(doc);
  return state && state->Has;
}

String SafeCopyFileOf(const TDoc& doc) {
  const TSafeCopyState* state = FindSafeCopyState(doc);
  return state ? state->FileName : String();
}

bool IsRestoredDocument(const TDoc& doc) {
  const TSafeCopyState* state = FindSafeCopyState(doc);
  return state && state->Restored;
}

void ClearRestoredMark(const TDoc& doc) {
  if (TSafeCopyState* state = FindSafeCopyState(doc)) state->Restored = false;
}

void AdoptRestoredSafeCopy(TDoc& doc, const String& safeCopyPath) {
  TSafeCopyState& state = SafeCopyStateOf(doc);
  // The loader's own handle holds the file's lock; a second handle of ours would conflict
  // with it, so the lock changes hands by moving the handle.
  if (doc.File.Handle.IsOpen() && platform::IsSameFileOrFolder(doc.File.Handle.Path(), safeCopyPath)) {
    state.File.Handle = std::move(doc.File.Handle);
    doc.File.Handle = {};
  } else {
    state.File.Handle = platform::TFileHandle::Open(safeCopyPath, platform::FileAccess::ReadWrite,
                                                    platform::FileShare::DenyWriters);
  }
  doc.File.RecordedSize = 0;
  state.FileName = safeCopyPath;
  state.Has = true;
  state.Restored = true;
}

void ReleaseSafeCopy(const TDoc& doc, TSafeCopyDisposal disposal) {
  AbandonSnapshotWrite(doc, TSnapshotWriteKind::SafeCopy);
  const auto found = SafeCopyStates().find(&doc);
  if (found == SafeCopyStates().end()) return;
  TSafeCopyState& state = *found->second;
  if (disposal == TSafeCopyDisposal::Delete) DropSafeCopyFile(state);
  // Kept: the handle closes and its lock goes with it, so the next start may offer the file.
  state.File.Handle.Close();
  SafeCopyStates().erase(found);
}

std::vector<String> FindSafeCopies(const String& folder) {
  std::vector<String> found;
  if (folder.empty()) return found;
  for (const platform::TDirEntry& entry : platform::ListFolder(folder, u"*.qad")) {
    if (entry.Kind != platform::EntryKind::File) continue;
    const String path = folder + u"/" + entry.Name;
    // A copy another running instance holds stays its own: neither offered nor deleted.
    platform::TFileHandle probe = platform::TFileHandle::Open(path, platform::FileAccess::ReadWrite,
                                                              platform::FileShare::DenyWriters);
    if (!probe.IsOpen()) continue;
    const auto size = probe.Size();
    probe.Close();
    if (size && *size == 0) {
      platform::DeleteFileAt(path);
      continue;
    }
    found.push_back(path);
  }
  return found;
}

String SafeCopyOriginalName(const String& safeCopyPath) {
  const auto bytes = platform::ReadWholeFile(safeCopyPath);
  if (!bytes) return {};
  TDoc scratch;
  const TRtfReadResult read = ReadRtfFromMemory(scratch, std::string_view(bytes->data(), bytes->size()));
  return read.Info.HasAutosavedOriginalName ? read.Info.AutosavedOriginalName : String();
}

}  // namespace qlx
