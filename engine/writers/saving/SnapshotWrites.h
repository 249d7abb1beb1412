// Writes of a document made in slices between the user's keys (timed backups and safe
// copies): the write runs on a thread of its own that only ever runs while the program's
// thread waits for it, for a few milliseconds at a time, so the two never touch the document
// at once and a key waits at most for one slice. The file holds one moment of the document:
// when the document changes between two slices the write is given up, its files removed, and
// it begins again from the start; at its end the document is in the state it wrote.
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
// How long one slice may run before the write parks and hands the program back.
inline constexpr std::chrono::milliseconds kSnapshotSliceBudget{1};

// The result of a write that did not end by itself (an error escaped it): its files are left
// as they were, the temporary one aside.
inline constexpr int kSnapshotWriteDied = -1;

struct TSnapshotWriteEnd {
  int Result = kSnapshotWriteDied;  // the work's own result, or kSnapshotWriteDied
  bool DocumentUnchanged = false;   // the document is in the state the write wrote
  String Temporary;                 // the write's temporary file, for the caller to move or delete
  platform::FileTime Started = 0;
};

// Registers `work` to run in slices from the next RunSnapshotWriteSlice on; it shows no box
// and no progress (every question is answered Cancel unseen). `temporary` is handed back at
// the end. The work may run more than once: it must begin by itself again from scratch (its
// captures are copies). False when one of the kind already runs for the document or no thread
// could be made (the caller deletes the temporary file).
bool StartSnapshotWrite(TDoc& doc, TSnapshotWriteKind kind, const String& temporary, platform::FileTime started,
                        const std::function<int()>& work);
bool SnapshotWriteRunning(const TDoc& doc, TSnapshotWriteKind kind);
// The write's end once its work has returned, after which it is forgotten; nullopt while it
// runs or when none runs.
std::optional<TSnapshotWriteEnd> PollSnapshotWrite(TDoc& doc, TSnapshotWriteKind kind);
// A running write is given up (the document closes, or is written otherwise now): its thread
// unwinds from where it parked and ends, and its temporary file goes.
void AbandonSnapshotWrite(const TDoc& doc, TSnapshotWriteKind kind);
// Every write of the document, or of every document (the program ends).
void AbandonSnapshotWritesOf(const TDoc& doc);
void AbandonAllSnapshotWrites();

// Runs one slice of a running write on behalf of the calling (the program's) thread, which
// waits meanwhile. A write whose document changed since its run began is given up first and
// begun again at once, from the document as it is now. True while a write has work left (the
// next slice is wanted as soon as the input allows); ended ones wait for PollSnapshotWrite.
bool RunSnapshotWriteSlice();
// Whether a write is running a step of its own beside the program (RunOutsideSnapshotTurn):
// it takes no slice until the step is done.
bool SnapshotWriteBesideProgram();

// Called by the writers at each paragraph and block of output: on a write's own thread,
// once its slice is spent, parks it until the next slice (and unwinds it when it was given
// up meanwhile); anywhere else it does nothing.
void SnapshotWriteCheckpoint();

// Runs `step`, which must touch nothing but its own files (the file made safe on the disk),
// with the program's thread let go meanwhile: on a write's own thread the program goes on
// while the disk works, and the write waits for its next slice afterwards. Elsewhere it just
// runs it.
bool RunOutsideSnapshotTurn(const std::function<bool()>& step);
// True on a write's own thread.
bool OnSnapshotWriteThread();

// Program-wide state a write changes for its own length (a save host laid over the installed
// one, the document's name swapped for its copy's, a mode pushed) must not be seen by the
// program between two slices: such a change is put back when the write parks and made again
// when it resumes. Constructed after the change and destroyed before it is undone, on any
// thread (it does nothing outside a write's thread).
class TSnapshotSliceSwap {
 public:
  TSnapshotSliceSwap(std::function<void()> leave, std::function<void()> back);
  ~TSnapshotSliceSwap();
  TSnapshotSliceSwap(const TSnapshotSliceSwap&) = delete;
  TSnapshotSliceSwap& operator=(const TSnapshotSliceSwap&) = delete;

  void Leave() const { LeaveSlice(); }
  void Back() const { BackToSlice(); }

 private:
  std::function<void()> LeaveSlice;
  std::function<void()> BackToSlice;
  bool Registered = false;
};

}  // namespace qlx
