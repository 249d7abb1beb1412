// The running process and launching others: executable path, arguments, user, clocks,
// unique identifiers. Programs are started with an argument vector, never through a shell.
#pragma once

#include "platform/Types.h"

#include <array>
#include <vector>

namespace qlx::platform {

// The running executable's absolute path (from /proc/self/exe).
String ExecutablePath();
// The login name of the effective user; empty when it cannot be found.
String UserName();

// Milliseconds of a monotonic clock with the top bit clear, for tick counts.
uint32_t TickCount();

// A new random (version 4) UUID as 16 bytes.
std::array<uint8_t, 16> NewUuid();

// Fills `buffer` with `count` bytes from the operating system's secure random source (the
// kernel's generator, good for keys). False, with the buffer unspecified, only when the
// source cannot be read at all.
bool SecureRandomBytes(void* buffer, size_t count);

// Starts `program` with `arguments` (argv[1..]) and does not wait; the child is reaped in
// the background. The arguments reach the program unchanged: no shell sees them. A program
// name without "/" is looked up on PATH. False when it could not be started.
bool LaunchProgram(const String& program, const std::vector<String>& arguments);

// The process arguments after the program name (argv[1..]) as UTF-16, in order.
std::vector<String> ArgumentsFromArgv(int argc, const char* const* argv);
// The same, read from /proc/self/cmdline, for code that never saw main's argv.
std::vector<String> ProcessArguments();

// The current directory, without a trailing "/". Empty when it cannot be read. (Paths are
// made absolute by AbsolutePath in Paths.h.)
String CurrentDirectory();

// Signals sent to the process (a quit, a hang-up, a file grown past the size limit) go to the
// program's own thread, never to a helper thread that calls this first; a helper writing past
// the size limit gets a write error instead of ending the program. Faults stay its own.
void KeepProcessSignalsOffThisThread();

// Long passes over a document (a write, a count of its words) call this at each step: on a
// thread that runs in slices (a document write between the user's keys) it lets the thread
// park until its next slice, or unwind when its work was given up; elsewhere it does nothing.
void SlicePoint();
// What SlicePoint does on the calling thread (none: nothing).
void SetSlicePointOfThisThread(void (*point)());

}  // namespace qlx::platform
