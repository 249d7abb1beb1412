// Names the window timers running now ("TStatusBar timer 3, ..."), so that a check that the
// program sleeps when left alone can say which timer kept it awake.
#pragma once

#include <string>

namespace qlx::platform {

std::string DescribeRunningWindowTimers();

}  // namespace qlx::platform
