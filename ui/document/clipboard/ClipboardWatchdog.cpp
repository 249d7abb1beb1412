#include "ui/document/clipboard/ClipboardWatchdog.h"

#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "ui/document/clipboard/ClipboardManager.h"

#include <optional>

namespace qlx {
namespace {

using TSteadyTime = std::chrono::steady_clock::time_point;

TClipboardWatchdogClock gWatchdogClock = nullptr;
// Whether the program owned the clipboard when the watchdog last looked.
bool gOwnedAtLastLook = false;
// When the watchdog saw the ownership go without a signal; empty while nothing is missing.
std::optional<TSteadyTime> gOwnershipLostAt;
int gResubscriptions = 0;

TSteadyTime WatchdogNow() { return gWatchdogClock ? gWatchdogClock() : std::chrono::steady_clock::now(); }

// What a change signal makes the program do: the history and the collecting bank look at the
// new content. The watchdog has nothing missing any more.
void TakeClipboardChange() {
  gOwnershipLostAt.reset();
  gOwnedAtLastLook = platform::Clipboard().OwnsContent();
  if (TClipboardManager* manager = GetClipboardManager()) manager->ClipboardChanged();
}

}  // namespace

void SubscribeToClipboardChanges() {
  // The history follows the desktop's clipboard, including what this program puts there.
  platform::SetClipboardChangedHandler([] { platform::PostTask(TakeClipboardChange); });
}

void UnsubscribeFromClipboardChanges() {
  platform::SetClipboardChangedHandler(nullptr);
  gOwnershipLostAt.reset();
  gOwnedAtLastLook = false;
}

void RunClipboardWatchdog() {
  if (!GetClipboardManager()) return;
  const bool owned = platform::Clipboard().OwnsContent();
  const TSteadyTime now = WatchdogNow();
  if (gOwnedAtLastLook && !owned && !gOwnershipLostAt) gOwnershipLostAt = now;
  gOwnedAtLastLook = owned;
  if (!gOwnershipLostAt) return;
  if (now - *gOwnershipLostAt <= kClipboardSignalGrace) {
    // The signal may still come; if it does not, the pass after the grace looks again.
    platform::RequestIdlePassIn(std::chrono::duration_cast<std::chrono::milliseconds>(
        *gOwnershipLostAt + kClipboardSignalGrace - now + std::chrono::milliseconds(1)));
    return;
  }
  ++gResubscriptions;
  UnsubscribeFromClipboardChanges();
  SubscribeToClipboardChanges();
  TakeClipboardChange();
}

void SetClipboardWatchdogClock(TClipboardWatchdogClock clock) { gWatchdogClock = clock; }
int ClipboardResubscriptions() { return gResubscriptions; }

}  // namespace qlx
