/*
 * Answers questions about the running process from the system (procfs, the password database, the
 * steady clock, the kernel's random source) and starts other programs without waiting for them.
 * Text is UTF-8 on the system side and is converted to or from UTF-16 here. Lookups that fail give
 * an empty result rather than an error. The one piece of state kept between calls is a callback
 * per thread, which a thread must set for itself before its slice points do anything.
 */
#include "platform/Process.h"

#include "platform/Unicode.h"
#include "platform/posix/Spawn.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/random.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qlx::platform {

String ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminating NUL, so the length must come from n.
  if (n <= 0) return {};
  return Utf8ToUtf16(std::string_view(buffer, static_cast<size_t>(n)));
}

String UserName() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // A user without an entry still gives 0 but leaves found null, hence both checks before falling
  // back to USER.
  if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
    return Utf8ToUtf16(found->pw_name);
  const char* user = std::getenv("USER");
  return Utf8ToUtf16(user ? user : "");
}

uint32_t TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Keeps 31 bits, so the value is never negative as an int32_t but returns to 0 about every 24.8
  // days: 0x80000005 ms gives 5.
  return static_cast<uint32_t>(ms.count()) & 0x7FFFFFFFu;
}

bool SecureRandomBytes(void* buffer, size_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::getrandom(bytes + done, count - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes already obtained stay; the fallback below continues at done.
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (done < count) {
    // getrandom is missing only on very old kernels; the urandom device is the same source.
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      while (done < count) {
        const ssize_t n = ::read(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(fd);
    }
  }
  return done == count;
}

std::array<uint8_t, 16> NewUuid() {
  std::array<uint8_t, 16> id{};
  SecureRandomBytes(id.data(), id.size());
  // Marks a version 4 (random) UUID: the high half of byte 6 becomes 4, so 0xAB turns into 0x4B.
  // The top two bits of byte 8 become 10, so 0xFF turns into 0xBF.
  id[6] = static_cast<uint8_t>((id[6] & 0x0F) | 0x40);
  id[8] = static_cast<uint8_t>((id[8] & 0x3F) | 0x80);
  return id;
}

bool LaunchProgram(const String& program, const std::vector<String>& arguments) {
  if (program.empty()) return false;
  const std::string path = Utf16ToUtf8(program);
  std::vector<std::string> storage;
  storage.reserve(arguments.size() + 1);
  storage.push_back(path);
  for (const auto& argument : arguments) storage.push_back(Utf16ToUtf8(argument));
  const pid_t pid = SpawnChild(storage, nullptr);
  if (pid < 0) return false;
  // Reap the child when it ends so that it never lingers as a zombie; the program does not
  // wait for it otherwise.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

std::vector<String> ArgumentsFromArgv(int argc, const char* const* argv) {
  std::vector<String> arguments;
  for (int i = 1; i < argc; ++i)
    if (argv[i]) arguments.push_back(Utf8ToUtf16(argv[i]));
  return arguments;
}

std::vector<String> ProcessArguments() {
  std::vector<String> arguments;
  const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return arguments;
  std::string data;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // NUL-separated; the first item is the program name.
  size_t start = 0;
  bool first = true;
  // An empty argument survives: "prog", NUL, NUL, "x", NUL starts items at 0, 5 and 6 and gives ""
  // and "x". The last NUL ends the loop without adding another.
  while (start < data.size()) {
    size_t end = data.find('\0', start);
    if (end == std::string::npos) end = data.size();
    if (!first) arguments.push_back(Utf8ToUtf16(std::string_view(data).substr(start, end - start)));
    first = false;
    start = end + 1;
  }
  return arguments;
}

String CurrentDirectory() {
  // A deep current directory can be longer than PATH_MAX; getcwd says so with ERANGE.
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return Utf8ToUtf16(buffer.data());
    // With a PATH_MAX of 4096 the buffer doubles up to 2 MiB, the last size tried.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

void KeepProcessSignalsOffThisThread() {
  sigset_t blocked;
  sigfillset(&blocked);
  // Faults are raised on the thread that caused them; blocked, they would end the process without
  // running a handler.
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

namespace {
thread_local void (*tSlicePoint)() = nullptr;
}  // namespace

void SlicePoint() {
  if (tSlicePoint) tSlicePoint();
}

void SetSlicePointOfThisThread(void (*point)()) { tSlicePoint = point; }

}  // namespace qlx::platform
