// Steps the benchmarks that drive the real program on a display share: the Go To dialog taken
// to a page as a user does, and the median of what they timed.
#pragma once

#include "tests/support/DisplayDriver.h"
#include "tests/support/ProgramOnDisplay.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace qlx::bench {

// Ctrl+G, the page's number, Enter, and Esc to close the dialog; each step waits for the
// screen to go quiet. `settled` is how long quiet means after the dialog closed.
inline void GoToPageOnDisplay(test::TProgramOnDisplay& program, test::TDisplayDriver& display, const std::string& page,
                              std::chrono::milliseconds settled) {
  using namespace std::chrono_literals;
  program.Keys("ctrl+g");
  display.WaitForQuiet(300ms, 10s);
  program.Type(page);
  program.Keys("Return");
  display.WaitForQuiet(300ms, 30s);
  program.Keys("Escape");
  display.WaitForQuiet(settled, 60s);
}

// The middle value of those timed; -1 when none was.
inline double MedianOf(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace qlx::bench
