#include "engine/writers/saving/SnapshotWrites.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/ReplacementFile.h"
#include "platform/SnapshotProcess.h"

#include <map>
#include <memory>
#include <utility>

namespace qlx {
namespace {

struct TRunningSnapshotWrite {
  std::unique_ptr<platform::TSnapshotProcess> Writer;
  String Temporary;
  platform::FileTime Started = 0;
};

using TSnapshotWriteKey = std::pair<const TDoc*, TSnapshotWriteKind>;

std::map<TSnapshotWriteKey, TRunningSnapshotWrite>& RunningSnapshotWrites() {
  static std::map<TSnapshotWriteKey, TRunningSnapshotWrite> running;
  return running;
}

int32_t& SnapshotMarkerOf(TDoc& doc, TSnapshotWriteKind kind) {
  return History(doc).SnapshotMarkers[static_cast<std::size_t>(kind)];
}

// The work in the copy. Every question is answered Cancel unseen, and the result tells the
// program what happened; the copy's own bookkeeping dies with it.
int RunSnapshotWriteWork(const std::function<int()>& work) {
  InstallMessageBoxBackend(nullptr);
  InstallSaveProgressDisplay(nullptr);
  return work();
}

}  // namespace

bool StartSnapshotWrite(TDoc& doc, TSnapshotWriteKind kind, const String& temporary, platform::FileTime started,
                        const std::function<int()>& work) {
  if (SnapshotWriteRunning(doc, kind)) return false;
  std::unique_ptr<platform::TSnapshotProcess> writer =
      platform::TSnapshotProcess::Start([&work] { return RunSnapshotWriteWork(work); });
  if (!writer) return false;
  TUndoHistory& history = History(doc);
  SnapshotMarkerOf(doc, kind) = history.Current;
  RunningSnapshotWrites()[{&doc, kind}] = TRunningSnapshotWrite{std::move(writer), temporary, started};
  return true;
}

bool SnapshotWriteRunning(const TDoc& doc, TSnapshotWriteKind kind) {
  return RunningSnapshotWrites().count({&doc, kind}) != 0;
}

std::optional<TSnapshotWriteEnd> PollSnapshotWrite(TDoc& doc, TSnapshotWriteKind kind) {
  const auto running = RunningSnapshotWrites().find({&doc, kind});
  if (running == RunningSnapshotWrites().end()) return std::nullopt;
  const std::optional<int> result = running->second.Writer->Poll();
  if (!result) return std::nullopt;
  TSnapshotWriteEnd end;
  end.Result = *result == platform::TSnapshotProcess::kDied ? kSnapshotWriteDied : *result;
  end.Temporary = running->second.Temporary;
  end.Started = running->second.Started;
  RunningSnapshotWrites().erase(running);
  // A copy that died while writing leaves the new file of its safe save behind.
  if (end.Result == kSnapshotWriteDied) platform::TReplacementFile::RemoveLeftoversBeside(end.Temporary);
  int32_t& marker = SnapshotMarkerOf(doc, kind);
  // The marker was kept through every step since: dropped when a new step replaced the
  // state, shifted when the history was cut.
  end.DocumentUnchanged = marker != kUndefined32 && marker == History(doc).Current;
  marker = kUndefined32;
  return end;
}

void AbandonSnapshotWrite(const TDoc& doc, TSnapshotWriteKind kind) {
  const auto running = RunningSnapshotWrites().find({&doc, kind});
  if (running == RunningSnapshotWrites().end()) return;
  const String temporary = running->second.Temporary;
  // The copy is ended and reaped by its owner's destruction, whatever it was writing.
  RunningSnapshotWrites().erase(running);
  if (temporary.empty()) return;
  platform::TReplacementFile::RemoveLeftoversBeside(temporary);
  platform::DeleteFileAt(temporary);
}

}  // namespace qlx
