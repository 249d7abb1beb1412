/*
 * Measures elapsed time against one replaceable clock, read through IdleNow by both duration
 * functions.
 */
#include "ui/shell/idle/IdleInput.h"

#include "platform/Application.h"

#include <algorithm>

namespace qlx {
namespace {

TIdleClock gIdleClock = nullptr;

}  // namespace

void SetIdleClock(TIdleClock clock) { gIdleClock = clock; }

std::chrono::steady_clock::time_point IdleNow() {
  return gIdleClock ? gIdleClock() : std::chrono::steady_clock::now();
}

int64_t MillisecondsSince(std::chrono::steady_clock::time_point since) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(IdleNow() - since);
  // A `since` ahead of IdleNow, as a replaced clock can produce, counts as 0: -5 ms becomes 0.
  return std::max<int64_t>(0, elapsed.count());
}

int64_t MillisecondsWithoutInput() { return MillisecondsSince(platform::LastInputTime()); }

}  // namespace qlx
