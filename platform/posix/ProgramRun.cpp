#include "platform/ProgramRun.h"

#include "platform/Unicode.h"
#include "platform/posix/Spawn.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qlx::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Closes both ends of a pipe that are still open.
struct TPipe {
  int Ends[2] = {-1, -1};
  ~TPipe() {
    for (int fd : Ends)
      if (fd >= 0) ::close(fd);
  }
};

pid_t Spawn(std::vector<std::string>& storage, int outputFd) {
  posix_spawn_file_actions_t files;
  if (::posix_spawn_file_actions_init(&files) != 0) return -1;
  ::posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&files, outputFd, 1);
  ::posix_spawn_file_actions_adddup2(&files, outputFd, 2);
  const pid_t pid = SpawnChild(storage, &files);
  ::posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Appends what can be read now without waiting.
void Drain(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TProgramRun RunProgram(const String& program, const std::vector<String>& arguments, int32_t timeoutMs) {
  TProgramRun run;
  if (program.empty()) return run;
  std::vector<std::string> storage;
  storage.push_back(Utf16ToUtf8(program));
  for (const auto& argument : arguments) storage.push_back(Utf16ToUtf8(argument));

  TPipe pipe;
  if (::pipe2(pipe.Ends, O_CLOEXEC) != 0) return run;
  const pid_t pid = Spawn(storage, pipe.Ends[1]);
  if (pid <= 0) return run;
  run.Started = true;
  // Only the child may hold the writing end, so that the end of its output is seen.
  ::close(pipe.Ends[1]);
  pipe.Ends[1] = -1;
  ::fcntl(pipe.Ends[0], F_SETFL, O_NONBLOCK);

  // The output is read while the program runs, so that it never blocks on a full pipe; its
  // end is checked between reads, since helpers it left behind may keep the pipe open.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool outputClosed = false;
  for (;;) {
    pollfd entry{pipe.Ends[0], POLLIN, 0};
    if (outputClosed) {
      ::usleep(20000);  // a closed pipe would make poll return at once
    } else if (::poll(&entry, 1, 50) > 0) {
      Drain(pipe.Ends[0], run.Output);
      outputClosed = (entry.revents & POLLHUP) && !(entry.revents & POLLIN);
    }
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      Drain(pipe.Ends[0], run.Output);
      run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return run;
    }
    if (done < 0 && errno != EINTR) return run;
    if (Clock::now() >= deadline) break;
  }
  // The whole group: a launcher's helpers would otherwise run on.
  run.TimedOut = true;
  ::kill(-pid, SIGKILL);
  WaitFor(pid);
  return run;
}

}  // namespace qlx::platform
