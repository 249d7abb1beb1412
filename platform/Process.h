// The running process and launching others: executable path, arguments, user, clocks,
// unique identifiers. Programs are started with an argument vector, never through a shell.
#pragma once

#include "platform/Types.h"

#include <array>
#include <vector>

namespace qlx::platform {

String ExecutablePath();
String UserName();

// Milliseconds of a monotonic clock with the top bit clear, for tick counts.
uint32_t TickCount();

// A new random UUID as 16 bytes.
std::array<uint8_t, 16> NewUuid();

// Starts `program` with `arguments` (argv[1..]) and does not wait. False when it could not
// be started.
bool LaunchProgram(const String& program, const std::vector<String>& arguments);

}  // namespace qlx::platform
