#include "platform/SnapshotProcess.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qlx::platform {
namespace {

// The program's own handlers of fatal signals write safe copies and show boxes; in the copy
// a fault must only end the copy, which the program then sees as a failed piece of work.
void RestoreDefaultSignalsInSnapshot() {
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGPIPE})
    std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void RunSnapshotWork(const std::function<int()>& work, TSnapshotPriority priority) {
  RestoreDefaultSignalsInSnapshot();
  // The program's window comes first when both want the processor.
  if (priority == TSnapshotPriority::Background) setpriority(PRIO_PROCESS, 0, 10);
  int result = 125;
  try {
    result = work();
  } catch (...) {
    result = 125;
  }
  // _exit: the copy's exit handlers, static destructors and buffered output belong to the
  // program and must not run or be written twice.
  _exit(result < 0 || result > 125 ? 125 : result);
}

}  // namespace

std::unique_ptr<TSnapshotProcess> TSnapshotProcess::Start(const std::function<int()>& work,
                                                          TSnapshotPriority priority) {
  const pid_t pid = fork();
  if (pid < 0) return nullptr;
  if (pid == 0) RunSnapshotWork(work, priority);
  return std::unique_ptr<TSnapshotProcess>(new TSnapshotProcess(pid));
}

TSnapshotProcess::~TSnapshotProcess() {
  if (Result) return;
  kill(Pid, SIGKILL);
  Reap(true);
}

std::optional<int> TSnapshotProcess::Reap(bool wait) {
  if (Result) return Result;
  int status = 0;
  pid_t ended = 0;
  do {
    ended = waitpid(Pid, &status, wait ? 0 : WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended == 0) return std::nullopt;
  if (ended < 0) {
    // Reaped elsewhere (a handler that reaps every child): the result is lost.
    Result = kDied;
  } else {
    Result = WIFEXITED(status) && WEXITSTATUS(status) != 125 ? WEXITSTATUS(status) : kDied;
  }
  return Result;
}

std::optional<int> TSnapshotProcess::Poll() { return Reap(false); }

int TSnapshotProcess::Wait() { return *Reap(true); }

}  // namespace qlx::platform
