// Writes of a document done by a copy of the program taken at one moment (timed backups and
// safe copies): the program starts the copy and goes on at once, so typing never waits for a
// long document's write, and later rounds ask whether the copy has ended. The history keeps
// the state the copy holds, so the end of a write says whether the document is still in it.
#pragma once

#include "platform/Files.h"
#include "platform/Types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace qlx {

class TDoc;

// One write of each kind may run for a document at a time.
enum class TSnapshotWriteKind : uint8_t { Backup = 0, SafeCopy = 1 };

// How often the main window asks whether a running write has ended.
inline constexpr std::chrono::milliseconds kSnapshotWritePoll{100};

// The result of a copy that did not end by itself (a fault, a signal): its files are left as
// they were, the temporary one aside.
inline constexpr int kSnapshotWriteDied = -1;

struct TSnapshotWriteEnd {
  int Result = kSnapshotWriteDied;  // the work's own result (0-124), or kSnapshotWriteDied
  bool DocumentUnchanged = false;   // the document is in the state the copy wrote
  String Temporary;                 // the write's temporary file, for the caller to move or delete
  platform::FileTime Started = 0;
};

// Starts `work` in a copy of the program taken now; the copy shows no box and no progress,
// as the display belongs to the program. `temporary` is handed back at the end. False when
// no copy could be made (the caller deletes the temporary file).
bool StartSnapshotWrite(TDoc& doc, TSnapshotWriteKind kind, const String& temporary, platform::FileTime started,
                        const std::function<int()>& work);
bool SnapshotWriteRunning(const TDoc& doc, TSnapshotWriteKind kind);
// The write's end once its copy has ended, after which it is forgotten; nullopt while the
// copy runs or when none runs.
std::optional<TSnapshotWriteEnd> PollSnapshotWrite(TDoc& doc, TSnapshotWriteKind kind);
// A running write is given up (the document closes, or is written otherwise now): its copy
// ends at once and its temporary file goes.
void AbandonSnapshotWrite(const TDoc& doc, TSnapshotWriteKind kind);

}  // namespace qlx
