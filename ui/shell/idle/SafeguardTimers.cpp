#include "ui/shell/idle/SafeguardTimers.h"

#include "engine/model/document/Doc.h"
#include "engine/writers/saving/BackupCopies.h"
#include "engine/writers/saving/SafeCopies.h"
#include "engine/writers/saving/SnapshotWrites.h"
#include "foundation/settings/OptionRecords.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/shell/startup/AppErrorHandler.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace qlx {
namespace {

std::chrono::steady_clock::time_point gSafeCopyRoundStart = std::chrono::steady_clock::now();
bool gSafeguardRunning = false;

// Clears the running mark on every path, an error escaping a write included.
class TSafeguardRound {
 public:
  TSafeguardRound() { gSafeguardRunning = true; }
  ~TSafeguardRound() { gSafeguardRunning = false; }
  TSafeguardRound(const TSafeguardRound&) = delete;
  TSafeguardRound& operator=(const TSafeguardRound&) = delete;
};

// A long document's backup and safe copy wait until no input came for ten seconds, whatever
// else holds or lets go the writes of the others.
constexpr int32_t kLongDocumentParagraphs = 16384;
constexpr std::chrono::seconds kLongDocumentIdle{10};

bool WaitsForIdle(const TDoc& doc, std::chrono::steady_clock::time_point now) {
  return doc.ParagraphCount() >= kLongDocumentParagraphs && now - platform::LastInputTime() < kLongDocumentIdle;
}

void StartDueSafeCopies(const std::vector<TDoc*>& documents, std::chrono::steady_clock::time_point now) {
  for (TDoc* doc : documents)
    if (!WaitsForIdle(*doc, now)) StartSafeCopy(*doc);
}

void FinishRunningSafeCopies(const std::vector<TDoc*>& documents) {
  for (TDoc* doc : documents) FinishSafeCopy(*doc);
}

// Records the writes that have ended: safe copies put in place, backups noted.
void FinishEndedWrites(const std::vector<TDoc*>& documents) {
  FinishRunningSafeCopies(documents);
  const platform::FileTime now = platform::CurrentFileTime();
  for (TDoc* doc : documents)
    if (TimedBackupRunning(*doc)) MakeTimedBackup(*doc, now);
}

// A timed backup or a safe copy is written in slices between the keys, and an edit between two
// slices makes it begin again: one begun while the user types would mostly be thrown away.
// Writes that fall due while the user types wait for a pause of a second in the input, but a
// minute at most.
constexpr std::chrono::milliseconds kWriteInputPause{1000};
constexpr std::chrono::seconds kLongestWriteHold{60};
std::optional<std::chrono::steady_clock::time_point> gWritesHeldSince;

bool AnyBackupDue(const std::vector<TDoc*>& documents, platform::FileTime now, std::chrono::steady_clock::time_point tick) {
  return std::any_of(documents.begin(), documents.end(), [now, tick](const TDoc* doc) {
    if (TimedBackupRunning(*doc) || WaitsForIdle(*doc, tick)) return false;
    const std::optional<std::chrono::milliseconds> wait = TimedBackupWait(*doc, now);
    return wait && wait->count() <= 0;
  });
}

bool WritesWaitForPause(bool due, std::chrono::steady_clock::time_point now) {
  if (!due || now - platform::LastInputTime() >= kWriteInputPause) {
    gWritesHeldSince.reset();
    return false;
  }
  if (!gWritesHeldSince) gWritesHeldSince = now;
  return now - *gWritesHeldSince < kLongestWriteHold;
}

// Backups being written are asked after on every tick; new ones start when not held.
void MakeDueTimedBackups(const std::vector<TDoc*>& documents, bool startNew, std::chrono::steady_clock::time_point tick) {
  const platform::FileTime now = platform::CurrentFileTime();
  for (TDoc* doc : documents) {
    if ((!startNew || WaitsForIdle(*doc, tick)) && !TimedBackupRunning(*doc)) continue;
    if (MakeTimedBackup(*doc, now) == TTimedBackupResult::Failed) break;
  }
}

}  // namespace

void RestartSafeCopyInterval(std::chrono::steady_clock::time_point now) {
  gSafeCopyRoundStart = now;
  // A hold belongs to the rounds of one start: one left from before would let writes go at
  // once, as if the user had typed for a minute.
  gWritesHeldSince.reset();
}

std::optional<std::chrono::milliseconds> SafeguardWait(std::chrono::steady_clock::time_point now) {
  using std::chrono::milliseconds;
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return std::nullopt;
  std::optional<milliseconds> wait;
  const auto sooner = [&wait](milliseconds candidate) {
    candidate = std::max(candidate, milliseconds(0));
    if (!wait || candidate < *wait) wait = candidate;
  };
  const int32_t minutes = LoadSaveOptions().AutoSave;
  const platform::FileTime wallNow = platform::CurrentFileTime();
  for (TDoc* doc : dispatcher->Documents()) {
    if (SafeCopyRunning(*doc)) sooner(kSnapshotWritePoll);
    if (minutes > 0 && SafeCopyDue(*doc))
      sooner(std::chrono::duration_cast<milliseconds>(gSafeCopyRoundStart + std::chrono::minutes(minutes) - now));
    if (const std::optional<milliseconds> backup = TimedBackupWait(*doc, wallNow)) sooner(*backup);
  }
  return wait;
}

bool RunSafeguardSlice() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher || gSafeguardRunning || EmergencyInProgress()) return false;
  TSafeguardRound round;
  const bool more = RunSnapshotWriteSlice();
  FinishEndedWrites(dispatcher->Documents());
  return more;
}

namespace {

bool SafeguardWritesRunning() {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return false;
  const std::vector<TDoc*> documents = dispatcher->Documents();
  return std::any_of(documents.begin(), documents.end(),
                     [](const TDoc* doc) { return TimedBackupRunning(*doc) || SafeCopyRunning(*doc); });
}

// A key's own drawing follows it by a few events: a slice in between would hold it up by
// its length, so slices begin only this long after the last input.
constexpr std::chrono::milliseconds kSliceAfterInput{25};
// A box or dialog may be in the middle of work on a document: slices wait until it closes.
constexpr std::chrono::milliseconds kSliceUnderModalWindow{100};
constexpr std::chrono::milliseconds kSliceBesideDisk{5};

}  // namespace

std::optional<std::chrono::milliseconds> RunSafeguardSliceWhenIdle(std::chrono::steady_clock::time_point now) {
  using std::chrono::milliseconds;
  if (!SafeguardWritesRunning()) return std::nullopt;
  if (platform::ModalWindowOpen()) return kSliceUnderModalWindow;
  const auto sinceInput = now - platform::LastInputTime();
  if (sinceInput < kSliceAfterInput)
    return std::chrono::ceil<milliseconds>(kSliceAfterInput - sinceInput);
  if (RunSafeguardSlice()) return milliseconds(0);
  // A write whose file is being made safe on the disk is asked after a little later.
  if (SnapshotWriteBesideProgram()) return kSliceBesideDisk;
  return std::nullopt;
}

void RunSafeguardTick(std::chrono::steady_clock::time_point now) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  // A box shown by a write pumps the timer again: one round at a time.
  if (!dispatcher || gSafeguardRunning || EmergencyInProgress()) return;
  TSafeguardRound round;
  // A copy, as a write may close or open documents through its boxes.
  const std::vector<TDoc*> documents = dispatcher->Documents();
  const int32_t minutes = LoadSaveOptions().AutoSave;
  // The idle pass runs the writes' slices; a tick runs one too, so that they go on where no
  // idle pass comes (a modal loop that never empties its queue).
  RunSnapshotWriteSlice();
  FinishEndedWrites(documents);
  const bool safeCopiesDue = minutes > 0 && now - gSafeCopyRoundStart >= std::chrono::minutes(minutes);
  const bool held = WritesWaitForPause(safeCopiesDue || AnyBackupDue(documents, platform::CurrentFileTime(), now), now);
  if (safeCopiesDue && !held) {
    StartDueSafeCopies(documents, now);
    gSafeCopyRoundStart = std::chrono::steady_clock::now();
  }
  MakeDueTimedBackups(documents, !held, now);
}

}  // namespace qlx
