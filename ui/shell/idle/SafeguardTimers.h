// The main window's periodic protection of work: every "AutoSave" minutes a safe copy of
// each document that changed since its last one, and, with backups on, a timed backup of
// each modified document whose backup interval has passed. Driven by the main window's
// one-second safeguard timer; nothing runs during an emergency.
#pragma once

#include <chrono>

namespace qlx {

// One tick: safe copies when their interval has passed since the last round (or since the
// start), then the timed backups, one failed backup at most per tick.
void RunSafeguardTick(std::chrono::steady_clock::time_point now);
// Starts the safe-copy interval afresh (at start-up).
void RestartSafeCopyInterval(std::chrono::steady_clock::time_point now);

}  // namespace qlx
