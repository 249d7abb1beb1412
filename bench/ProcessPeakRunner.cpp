// Runs one program as its own child and reports that child's peak resident memory, for the
// process benchmarks. A process spawned straight from the benchmark inherits the benchmark's
// own high-water mark: the kernel folds the old address space's peak into the new program's
// maximum at exec, and a spawn shares (or copies) the large benchmark's address space until
// then. Started from this small process instead, the program's reported peak is its own.
//
// Usage: process_peak_runner PROGRAM ARGUMENTS... with the report channel open as descriptor 3.
// Writes "EXIT_STATUS PEAK_KIB\n" to descriptor 3 and exits with the program's exit code.
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  constexpr int kReportChannel = 3;
  if (argc < 2 || fcntl(kReportChannel, F_SETFD, FD_CLOEXEC) != 0) return 125;
  const pid_t pid = fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 125;
  dprintf(kReportChannel, "%d %ld\n", status, usage.ru_maxrss);
  close(kReportChannel);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
