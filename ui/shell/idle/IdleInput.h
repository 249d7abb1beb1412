// How long the user has left the keyboard and mouse alone, as the idle pass's deferred work
// sees it: some of that work waits for a pause in the typing or pointing so that it does not
// get in the way. Tests put a clock of their own in place of the real one.
#pragma once

#include <chrono>
#include <cstdint>

namespace qlx {

using TIdleClock = std::chrono::steady_clock::time_point (*)();
// nullptr: the real clock again.
void SetIdleClock(TIdleClock clock);
std::chrono::steady_clock::time_point IdleNow();
// Milliseconds from the last user input to IdleNow (never negative).
int64_t MillisecondsWithoutInput();
// Milliseconds from `since` to IdleNow (never negative).
int64_t MillisecondsSince(std::chrono::steady_clock::time_point since);

}  // namespace qlx
