#include "ui/shell/idle/IdleStatistics.h"

#include "engine/operations/statistics/BackgroundStatistics.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Application.h"
#include "platform/Process.h"
#include "ui/dialogs/writing/WritingTargetDialog.h"
#include "ui/shell/window/MainForm.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/shell/window/StatusBar.h"

#include <chrono>

namespace qlx {
namespace {

// Slices of a few milliseconds, at most one every 50 ms, keep typing responsive in a long
// text: a key pressed while a slice runs waits for its end, so a slice takes a small part of
// the time a keystroke may take to show.
constexpr uint32_t kCountingSliceMs = 4;
constexpr uint32_t kCountingPauseMs = 50;
// Counting starts again after this pause when the program did anything since the last
// count began (every change raises a refresh pass): the counter then recounts only the
// paragraphs changed since, and the pause keeps the status bar from being redrawn for every
// key. A program left alone is not woken to count the same text again.
constexpr uint32_t kRecountPauseMs = 1000;

constexpr int32_t kWritingTargetReachedSound = 15000;

uint32_t gLastCountingTick = 0;
const TDoc* gCountedDoc = nullptr;
uint64_t gRefreshesAtSweepStart = 0;

void RequestCountingTurnIn(uint32_t milliseconds) { platform::RequestIdlePassIn(std::chrono::milliseconds(milliseconds)); }

}  // namespace

bool CountPanelsShown() {
  const uint32_t panels = ViewOptions().SBarPanels3;
  const uint32_t counts = (1u << StatusPanel::CharsNoSpaces) | (1u << StatusPanel::CharsWithSpaces) |
                          (1u << StatusPanel::Words);
  return (panels & counts) != 0;
}

void CountStatisticsWhenIdle(TDoc& doc, bool statusBarShown) {
  // A target being measured needs the counts even while no count panel shows them.
  const bool measuring = WritingTargetOf(doc).Amount != 0 && WritingTargetProgress(doc) != kWritingTargetReached;
  if (!measuring && (!statusBarShown || !CountPanelsShown())) return;
  TBackgroundStatistics& counter = BackgroundStatistics();
  // Only the active document's counts are kept: another one is counted afresh when it
  // becomes active, so a closed document leaves nothing behind.
  if (gCountedDoc != &doc) {
    if (gCountedDoc) counter.Forget(*gCountedDoc);
    gCountedDoc = &doc;
    counter.Restart(doc);
    gRefreshesAtSweepStart = RefreshPassCount();
  }
  const uint32_t now = platform::TickCount();
  const uint32_t since = now - gLastCountingTick;
  if (counter.SweepDone(doc)) {
    if (RefreshPassCount() == gRefreshesAtSweepStart) return;
    if (since < kRecountPauseMs) {
      RequestCountingTurnIn(kRecountPauseMs - since);
      return;
    }
    counter.Restart(doc);
    gRefreshesAtSweepStart = RefreshPassCount();
  } else if (since <= kCountingPauseMs) {
    RequestCountingTurnIn(kCountingPauseMs + 1 - since);
    return;
  }
  const std::optional<TCountTotals> before = counter.Totals(doc);
  const bool published = counter.Step(doc, [] { return platform::TickCount(); }, kCountingSliceMs);
  gLastCountingTick = platform::TickCount();
  if (!published) {
    RequestCountingTurnIn(kCountingPauseMs + 1);
    return;
  }
  const std::optional<TCountTotals> totals = counter.Totals(doc);
  if (totals && measuring) {
    const int32_t progressBefore = WritingTargetProgress(doc);
    if (MeasureWritingTarget(doc, *totals)) PlaySoundEvent(kWritingTargetReachedSound);
    if (WritingTargetProgress(doc) != progressBefore) RequestUIUpdate();
  }
  if (totals != before) RequestUIUpdate();
}

}  // namespace qlx
