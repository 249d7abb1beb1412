/*
 * Builds an argv over the caller's strings and starts the program through posix_spawn, with signal
 * and process-group attributes that take effect only through their flags.
 */
#include "platform/posix/Spawn.h"

#include <csignal>
#include <unistd.h>

extern char** environ;

namespace qlx::platform {

pid_t SpawnChild(std::vector<std::string>& arguments, const posix_spawn_file_actions_t* files) {
  if (arguments.empty() || arguments.front().empty()) return -1;
  std::vector<char*> argv;
  // These pointers aim into the caller's strings, which must stay unchanged until the spawn call
  // returns.
  for (auto& item : arguments) argv.push_back(item.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (::posix_spawnattr_init(&attributes) != 0) return -1;
  // Ignored signals and the blocked mask would otherwise pass through exec to the child.
  sigset_t all;
  sigfillset(&all);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  pid_t pid = 0;
  const std::string& path = arguments.front();
  const bool searchPath = path.find('/') == std::string::npos;
  const int result = searchPath ? ::posix_spawnp(&pid, path.c_str(), files, &attributes, argv.data(), environ)
                                : ::posix_spawn(&pid, path.c_str(), files, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  // The spawn calls return an error number directly, and pid is meaningful only when that is 0.
  return result == 0 ? pid : -1;
}

}  // namespace qlx::platform
