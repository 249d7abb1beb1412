// The program follows the desktop's clipboard through its change signal. This unit holds that
// subscription and watches over it from the idle pass: whether the program still owns the
// clipboard is known without asking the desktop, so when another program took the clipboard
// and no change signal told of it within five seconds, the signal is taken as lost: the
// program subscribes again and looks at the clipboard as the signal would have made it.
#pragma once

#include <chrono>

namespace qlx {

// Subscribes to the desktop's clipboard change signal (the clipboard manager's start-up, and
// again whenever the watchdog finds the signal lost).
void SubscribeToClipboardChanges();
void UnsubscribeFromClipboardChanges();

// The idle pass's step.
void RunClipboardWatchdog();

// How long a lost ownership may go without a change signal.
inline constexpr std::chrono::milliseconds kClipboardSignalGrace{5000};
// The watchdog's clock; tests step it. Null restores the steady clock.
using TClipboardWatchdogClock = std::chrono::steady_clock::time_point (*)();
void SetClipboardWatchdogClock(TClipboardWatchdogClock clock);
// How often the subscription was renewed after a lost signal.
int ClipboardResubscriptions();

}  // namespace qlx
