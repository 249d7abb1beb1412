// The main window's periodic protection of work: every "AutoSave" minutes a safe copy of
// each document that changed since its last one (written in slices between the keys), and,
// with backups on, a timed backup of each modified document whose backup interval has
// passed. Driven by the main window's safeguard timer, which is set for the moment the next
// one falls due and does not run while nothing can fall due, and by the idle pass, which runs
// the writes' slices; nothing runs during an emergency.
#pragma once

#include <chrono>
#include <optional>

namespace qlx {

// One tick: safe copies being written that have ended are put in place; new ones start when
// their interval has passed since the last round (or since the start); then the timed
// backups, one failed backup at most per tick. Safe copies and backups that fall due while
// the user types (input less than a second before `now`) wait for a pause, a minute at most;
// those of a document of 16,384 paragraphs or more wait for ten seconds without input.
void RunSafeguardTick(std::chrono::steady_clock::time_point now);
// One slice of a running safe copy or backup; the writes that have ended are recorded at
// once. True while a write has work left.
bool RunSafeguardSlice();
// The idle pass's step: a slice, unless the user's last input came so shortly before that its
// drawing may still be on its way, or a box or dialog is open. When to come back (0: at once);
// none while no write runs.
std::optional<std::chrono::milliseconds> RunSafeguardSliceWhenIdle(std::chrono::steady_clock::time_point now);
// Starts the safe-copy interval afresh and forgets any hold of writes for typing (at start-up).
void RestartSafeCopyInterval(std::chrono::steady_clock::time_point now);
// How long until a tick would have something to do (0: at once): the earlier of the next
// round of safe copies, while some document would get one, and the next timed backup. None
// while no open document has unsaved changes to protect (or both are switched off).
std::optional<std::chrono::milliseconds> SafeguardWait(std::chrono::steady_clock::time_point now);

}  // namespace qlx
