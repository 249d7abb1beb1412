#include "engine/writers/saving/SnapshotWrites.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/Operation.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Process.h"
#include "platform/ReplacementFile.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace qlx {
namespace {

// Thrown at a checkpoint of a write that was given up; caught at the top of its thread.
struct TSnapshotWriteAbandoned {};

// One run of a write's work on its own thread. The turn passes strictly between the program's
// thread and the write's under the mutex: whoever does not hold it waits, so the document and
// every program-wide state are only ever touched by one of them, and each hand-over orders
// what the one did before what the other does after.
//
// A thread that sleeps until the turn comes back must then wait for a processor, which on a
// busy machine took 3 to 6 ms after one slice in a hundred: a key that came meanwhile waited
// as long. So the one that gives the turn away keeps its processor for as long as the turn
// is likely to come back soon (the program's thread for the slice, the write's for the
// program's short pass between two slices), and only then sleeps. And a turn offered to the
// write is only its own once its thread has taken it: one that finds no processor in time is
// taken back, so the program never waits for the write's thread to wake up, only for a slice
// it runs. The write's thread, woken too late, stays awake for the next offer.
//
// The program's thread waits without yielding its processor: on a busy machine a yield handed
// it to another process until the system's next tick, 3 to 6 ms later, after the write had
// long handed the turn back.
constexpr std::chrono::microseconds kHandBackAfterSlice{1000};
constexpr std::chrono::microseconds kNextSliceSoon{300};
constexpr std::chrono::microseconds kTakeTurnWithin{500};
// A moment's busy wait that keeps the processor (and tells it so, on the processors that can be).
void PauseWhileTurnAway() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

class TSlicedWrite {
 public:
  explicit TSlicedWrite(std::function<int()> work) : Work(std::move(work)) {
    Worker = std::thread([this] { RunOnWorker(); });
  }
  ~TSlicedWrite() { Abandon(); }
  TSlicedWrite(const TSlicedWrite&) = delete;
  TSlicedWrite& operator=(const TSlicedWrite&) = delete;

  // The program's thread: lets the write run until it parks or ends, unless its thread does
  // not take the turn in time.
  void RunSlice() {
    std::unique_lock lock(Mutex);
    if (Finished || Beside) return;
    OfferTurn(lock);
    if (Finished) JoinWorker(lock);
  }

  // The program's thread: the write unwinds from where it parked, if its thread takes the
  // turn in time (else it is asked again at the next slice); true once its thread has ended.
  bool TryGiveUp() {
    std::unique_lock lock(Mutex);
    if (!Finished && !Beside) {
      GivenUp = true;
      OfferTurn(lock);
    }
    if (!Finished) return false;
    JoinWorker(lock);
    return true;
  }

  // The program's thread: the write unwinds from where it parked (or never begins) and its
  // thread ends, however long its thread takes to wake.
  void Abandon() {
    std::unique_lock lock(Mutex);
    if (!Finished) {
      GivenUp = true;
      Turn = TTurn::Worker;
      TurnChanged.notify_all();
      TurnChanged.wait(lock, [this] { return Turn != TTurn::Worker; });
    }
    JoinWorker(lock);
  }

  bool Ended() {
    std::lock_guard lock(Mutex);
    return Finished;
  }
  // The write runs a step of its own beside the program (the disk at work).
  bool BesideProgram() {
    std::lock_guard lock(Mutex);
    return Beside;
  }
  int Result() {
    std::lock_guard lock(Mutex);
    return Outcome;
  }

  // The write's thread, at a checkpoint.
  void ParkWhenSliceSpent() {
    if (std::chrono::steady_clock::now() < SliceEnd) return;
    for (auto swap = Swaps.rbegin(); swap != Swaps.rend(); ++swap) (*swap)->Leave();
    {
      std::unique_lock lock(Mutex);
      Turn = TTurn::Program;
      TurnChanged.notify_all();
      TakeTurn(lock, std::chrono::steady_clock::now() + kNextSliceSoon);
    }
    ResumeSlice();
  }

  // The write's thread: gives the turn back at once, runs `step` beside the program and then
  // waits for its next slice.
  bool RunBesideProgram(const std::function<bool()>& step) {
    for (auto swap = Swaps.rbegin(); swap != Swaps.rend(); ++swap) (*swap)->Leave();
    {
      std::lock_guard lock(Mutex);
      Beside = true;
      Turn = TTurn::Program;
      TurnChanged.notify_all();
    }
    const bool done = step();
    {
      std::unique_lock lock(Mutex);
      Beside = false;
      TakeTurn(lock, std::chrono::steady_clock::now());
    }
    ResumeSlice();
    return done;
  }

  std::vector<const TSnapshotSliceSwap*> Swaps;  // the write's thread's own

 private:
  enum class TTurn : uint8_t { Program, Worker };

  void ResumeSlice() {
    for (const TSnapshotSliceSwap* swap : Swaps) swap->Back();
    if (GivenUp) throw TSnapshotWriteAbandoned{};
  }

  // The program's thread, holding the lock: offers the turn and waits until it comes back,
  // or takes it back when the write's thread has not taken it within kTakeTurnWithin.
  void OfferTurn(std::unique_lock<std::mutex>& lock) {
    Taken = false;
    Turn = TTurn::Worker;
    TurnChanged.notify_all();
    lock.unlock();
    const auto offered = std::chrono::steady_clock::now();
    const auto awakeUntil = offered + kTakeTurnWithin + kSnapshotSliceBudget + kHandBackAfterSlice;
    for (auto now = offered; Turn == TTurn::Worker && now < awakeUntil; now = std::chrono::steady_clock::now()) {
      if (!Taken && now - offered >= kTakeTurnWithin && TakeBackUntakenTurn(lock)) return;
      PauseWhileTurnAway();
    }
    lock.lock();
    if (!Taken && Turn == TTurn::Worker) {
      Turn = TTurn::Program;
      return;
    }
    TurnChanged.wait(lock, [this] { return Turn != TTurn::Worker; });
  }

  // The program's thread, not holding the lock: true (with the lock held again) when the turn
  // was still untaken and is the program's again.
  bool TakeBackUntakenTurn(std::unique_lock<std::mutex>& lock) {
    lock.lock();
    if (!Taken && Turn == TTurn::Worker) {
      Turn = TTurn::Program;
      return true;
    }
    lock.unlock();
    return false;
  }

  // The write's thread, holding the lock: waits for an offer of the turn, awake until
  // `awakeUntil` and again for a moment after an offer it was woken too late for, and takes
  // it with a fresh slice.
  void TakeTurn(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point awakeUntil) {
    while (Turn != TTurn::Worker) {
      lock.unlock();
      while (Turn != TTurn::Worker && std::chrono::steady_clock::now() < awakeUntil) std::this_thread::yield();
      lock.lock();
      if (Turn == TTurn::Worker) break;
      TurnChanged.wait(lock);
      awakeUntil = std::chrono::steady_clock::now() + kNextSliceSoon;
    }
    Taken = true;
    SliceEnd = std::chrono::steady_clock::now() + kSnapshotSliceBudget;
  }

  void JoinWorker(std::unique_lock<std::mutex>& lock) {
    if (!Worker.joinable()) return;
    lock.unlock();
    Worker.join();
    lock.lock();
  }

  void RunOnWorker();

  std::function<int()> Work;
  std::mutex Mutex;
  std::condition_variable TurnChanged;
  std::atomic<TTurn> Turn = TTurn::Program;
  std::atomic<bool> Taken = false;  // the offered turn was taken (set under the mutex)
  bool GivenUp = false;
  bool Finished = false;
  bool Beside = false;
  int Outcome = kSnapshotWriteDied;
  std::chrono::steady_clock::time_point SliceEnd;  // the write's thread's own
  std::thread Worker;
};

thread_local TSlicedWrite* tCurrentSlicedWrite = nullptr;

// Boxes answer Cancel unseen and no progress shows while the write runs; both are the
// program's again between slices.
class TQuietSnapshotWrite {
 public:
  TQuietSnapshotWrite()
      : Boxes(InstallMessageBoxBackend(nullptr)),
        Progress(InstallSaveProgressDisplay(nullptr)),
        Slices([this] { Leave(); }, [this] { Back(); }) {}
  ~TQuietSnapshotWrite() { Leave(); }
  TQuietSnapshotWrite(const TQuietSnapshotWrite&) = delete;
  TQuietSnapshotWrite& operator=(const TQuietSnapshotWrite&) = delete;

 private:
  void Leave() {
    InstallMessageBoxBackend(std::move(Boxes));
    InstallSaveProgressDisplay(Progress);
  }
  void Back() {
    Boxes = InstallMessageBoxBackend(nullptr);
    Progress = InstallSaveProgressDisplay(nullptr);
  }

  std::unique_ptr<IMessageBoxBackend> Boxes;
  ISaveProgressDisplay* Progress;
  TSnapshotSliceSwap Slices;
};

void TSlicedWrite::RunOnWorker() {
  platform::KeepProcessSignalsOffThisThread();
  tCurrentSlicedWrite = this;
  // Passes below the writers (the count of words the file's header holds) park here too.
  platform::SetSlicePointOfThisThread(&SnapshotWriteCheckpoint);
  int result = kSnapshotWriteDied;
  bool runs = false;
  {
    std::unique_lock lock(Mutex);
    TakeTurn(lock, std::chrono::steady_clock::now());
    runs = !GivenUp;
  }
  if (runs) {
    try {
      TQuietSnapshotWrite quiet;
      result = Work();
    } catch (...) {
      // Given up, or an error the work did not handle: either way nothing was made.
      result = kSnapshotWriteDied;
    }
  }
  tCurrentSlicedWrite = nullptr;
  std::unique_lock lock(Mutex);
  Outcome = result;
  Finished = true;
  Turn = TTurn::Program;
  TurnChanged.notify_all();
}

struct TRunningSnapshotWrite {
  std::unique_ptr<TSlicedWrite> Writer;  // none while it waits to begin again
  std::function<int()> Work;
  String Temporary;
  platform::FileTime Started = 0;
  uint64_t OperationsAtStart = 0;
};

using TSnapshotWriteKey = std::pair<const TDoc*, TSnapshotWriteKind>;

// Never destroyed: a write still parked when the process ends must not be torn down under
// static objects already gone.
std::map<TSnapshotWriteKey, TRunningSnapshotWrite>& RunningSnapshotWrites() {
  static auto* running = new std::map<TSnapshotWriteKey, TRunningSnapshotWrite>;
  return *running;
}

int32_t& SnapshotMarkerOf(TDoc& doc, TSnapshotWriteKind kind) {
  return History(doc).SnapshotMarkers[static_cast<std::size_t>(kind)];
}

// The moment a (new) run of the write holds: the history's state, kept through every step
// as the other markers are, and the count of operations begun, which also sees edits that
// leave no step (a document without a window).
void MarkSnapshotMoment(TDoc& doc, TSnapshotWriteKind kind, TRunningSnapshotWrite& write) {
  TUndoHistory& history = History(doc);
  SnapshotMarkerOf(doc, kind) = history.Current;
  write.OperationsAtStart = history.OperationsBegun;
}

bool DocumentChangedSinceMoment(TDoc& doc, TSnapshotWriteKind kind, const TRunningSnapshotWrite& write) {
  const TUndoHistory& history = History(doc);
  const int32_t marker = SnapshotMarkerOf(doc, kind);
  return marker == kUndefined32 || marker != history.Current || history.OperationsBegun != write.OperationsAtStart;
}

// What a run that did not finish left: the new file of its safe save beside the temporary
// (the temporary itself stays as its place holder, empty or from before).
void RemoveUnfinishedOutput(const String& temporary) {
  if (!temporary.empty()) platform::TReplacementFile::RemoveLeftoversBeside(temporary);
}

bool BeginRun(TDoc& doc, TSnapshotWriteKind kind, TRunningSnapshotWrite& write) {
  MarkSnapshotMoment(doc, kind, write);
  try {
    write.Writer = std::make_unique<TSlicedWrite>(write.Work);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace

bool StartSnapshotWrite(TDoc& doc, TSnapshotWriteKind kind, const String& temporary, platform::FileTime started,
                        const std::function<int()>& work) {
  if (SnapshotWriteRunning(doc, kind)) return false;
  TRunningSnapshotWrite write;
  write.Work = work;
  write.Temporary = temporary;
  write.Started = started;
  if (!BeginRun(doc, kind, write)) {
    SnapshotMarkerOf(doc, kind) = kUndefined32;
    return false;
  }
  RunningSnapshotWrites()[{&doc, kind}] = std::move(write);
  return true;
}

bool SnapshotWriteRunning(const TDoc& doc, TSnapshotWriteKind kind) {
  return RunningSnapshotWrites().count({&doc, kind}) != 0;
}

std::optional<TSnapshotWriteEnd> PollSnapshotWrite(TDoc& doc, TSnapshotWriteKind kind) {
  const auto running = RunningSnapshotWrites().find({&doc, kind});
  if (running == RunningSnapshotWrites().end()) return std::nullopt;
  TRunningSnapshotWrite& write = running->second;
  if (!write.Writer || !write.Writer->Ended()) return std::nullopt;
  TSnapshotWriteEnd end;
  end.Result = write.Writer->Result();
  end.Temporary = write.Temporary;
  end.Started = write.Started;
  RunningSnapshotWrites().erase(running);
  if (end.Result == kSnapshotWriteDied) RemoveUnfinishedOutput(end.Temporary);
  int32_t& marker = SnapshotMarkerOf(doc, kind);
  // No slice ran after a change, so the document is in the written state unless it changed
  // after the last slice.
  end.DocumentUnchanged = marker != kUndefined32 && marker == History(doc).Current;
  marker = kUndefined32;
  return end;
}

void AbandonSnapshotWrite(const TDoc& doc, TSnapshotWriteKind kind) {
  const auto running = RunningSnapshotWrites().find({&doc, kind});
  if (running == RunningSnapshotWrites().end()) return;
  // Unwound and joined before anything of it is removed.
  std::unique_ptr<TSlicedWrite> writer = std::move(running->second.Writer);
  const String temporary = running->second.Temporary;
  RunningSnapshotWrites().erase(running);
  writer.reset();
  if (temporary.empty()) return;
  RemoveUnfinishedOutput(temporary);
  platform::DeleteFileAt(temporary);
}

void AbandonSnapshotWritesOf(const TDoc& doc) {
  AbandonSnapshotWrite(doc, TSnapshotWriteKind::Backup);
  AbandonSnapshotWrite(doc, TSnapshotWriteKind::SafeCopy);
}

void AbandonAllSnapshotWrites() {
  while (!RunningSnapshotWrites().empty()) {
    const TSnapshotWriteKey key = RunningSnapshotWrites().begin()->first;
    AbandonSnapshotWrite(*key.first, key.second);
  }
}

bool RunSnapshotWriteSlice() {
  for (auto& [key, write] : RunningSnapshotWrites()) {
    TDoc& doc = const_cast<TDoc&>(*key.first);
    if (write.Writer && (write.Writer->Ended() || write.Writer->BesideProgram())) continue;
    if (write.Writer && DocumentChangedSinceMoment(doc, key.second, write)) {
      // The slices so far hold another moment than the next would: begun again from scratch,
      // at the next slice, once the run has unwound (its thread may not be awake yet).
      if (write.Writer->TryGiveUp()) {
        write.Writer.reset();
        RemoveUnfinishedOutput(write.Temporary);
      }
      return true;
    }
    if (!write.Writer && !BeginRun(doc, key.second, write)) continue;
    write.Writer->RunSlice();
    return true;
  }
  return false;
}

bool SnapshotWriteBesideProgram() {
  for (auto& [key, write] : RunningSnapshotWrites())
    if (write.Writer && write.Writer->BesideProgram()) return true;
  return false;
}

void SnapshotWriteCheckpoint() {
  if (tCurrentSlicedWrite) tCurrentSlicedWrite->ParkWhenSliceSpent();
}

bool RunOutsideSnapshotTurn(const std::function<bool()>& step) {
  return tCurrentSlicedWrite ? tCurrentSlicedWrite->RunBesideProgram(step) : step();
}

bool OnSnapshotWriteThread() { return tCurrentSlicedWrite != nullptr; }

TSnapshotSliceSwap::TSnapshotSliceSwap(std::function<void()> leave, std::function<void()> back)
    : LeaveSlice(std::move(leave)), BackToSlice(std::move(back)) {
  if (!tCurrentSlicedWrite) return;
  tCurrentSlicedWrite->Swaps.push_back(this);
  Registered = true;
}

TSnapshotSliceSwap::~TSnapshotSliceSwap() {
  if (Registered && tCurrentSlicedWrite && !tCurrentSlicedWrite->Swaps.empty()) tCurrentSlicedWrite->Swaps.pop_back();
}

}  // namespace qlx
