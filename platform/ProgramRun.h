// Running another program to its end: started with an argument vector (no shell), its
// output collected, and stopped when it runs longer than the caller allows. For tools the
// program hands work to and waits for, such as a converter.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx::platform {

struct TProgramRun {
  bool Started = false;   // false when the program could not be started at all
  bool TimedOut = false;  // it ran too long and was stopped, with everything it started
  int ExitCode = -1;      // its exit status; -1 when it did not exit normally
  std::string Output;     // what it wrote to its standard output and error, interleaved
};

// Runs `program` with `arguments` (argv[1..]) and waits at most `timeoutMs` milliseconds.
// The program runs in a process group of its own, so that on a time-out the helpers it
// started are stopped with it. A program name without "/" is looked up on PATH.
TProgramRun RunProgram(const String& program, const std::vector<String>& arguments, int32_t timeoutMs);

}  // namespace qlx::platform
