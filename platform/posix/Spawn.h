// Starting a child program without a shell, the one way both launching and running-and-
// waiting do it: the arguments passed as they are, default signal handling, and a process
// group of its own so that a terminal's Ctrl+C aimed at this program does not reach it (and
// a time-out can end the child's whole group).
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace qlx::platform {

// `arguments` holds the program's path first; a path without a slash is looked up on PATH.
// Returns the child's id, or -1 when it could not be started.
pid_t SpawnChild(std::vector<std::string>& arguments, const posix_spawn_file_actions_t* files);

}  // namespace qlx::platform
