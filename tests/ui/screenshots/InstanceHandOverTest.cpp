// Two real copies of the program on the display: the second, started with a file, hands the
// file to the first and ends; the first opens it.
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qlx {
namespace {

using namespace std::chrono_literals;

// A copy of the program with its own output file, in a scratch home shared by both copies.
class TProgramRun {
 public:
  TProgramRun(const std::string& home, const std::vector<std::string>& arguments, const std::string& output) {
    Pid = ::fork();
    if (Pid != 0) return;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) ::setenv(name, home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::freopen(output.c_str(), "w", stdout);
    std::vector<char*> argv{const_cast<char*>(QLX_QUILLORA_PROGRAM)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(QLX_QUILLORA_PROGRAM, argv.data());
    ::_exit(127);
  }
  ~TProgramRun() {
    if (Pid > 0 && !Ended) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
  }
  // The exit status, or -1 when it still runs after the time-out.
  int WaitForExit(std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(Pid, &status, WNOHANG) == Pid) {
        Ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      std::this_thread::sleep_for(50ms);
    }
    return -1;
  }
  void Terminate() {
    ::kill(Pid, SIGTERM);
    if (WaitForExit(20s) < 0) ::kill(Pid, SIGKILL);
  }

 private:
  pid_t Pid = -1;
  bool Ended = false;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

TEST(InstanceHandOver, SecondCopyHandsItsFileToTheFirstAndEnds) {
  const std::string home = test::MakeScratchFolder();
  ASSERT_EQ(::mkdir((home + "/run").c_str(), 0700), 0);
  const std::string file = home + "/file.rtf";
  std::ofstream(file) << "{\\rtf1\\ansi Handed over.\\par}";
  const std::string firstOutput = home + "/first.txt", secondOutput = home + "/second.txt";

  TProgramRun first(home, {"-dss"}, firstOutput);
  // The first copy listens once its socket is there.
  ASSERT_TRUE(WaitFor(
      [&] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(home + "/run/quillora", error))
          if (entry.path().extension() == ".sock") return true;
        return false;
      },
      120s))
      << ReadText(firstOutput);

  TProgramRun second(home, {"-dss", file}, secondOutput);
  EXPECT_EQ(second.WaitForExit(120s), 0) << ReadText(secondOutput);
  const std::string secondText = ReadText(secondOutput);
  EXPECT_NE(secondText.find("handed to the running copy"), std::string::npos) << secondText;
  // It ended before any start-up step: no window of its own.
  EXPECT_EQ(secondText.find("start-up"), std::string::npos) << secondText;

  EXPECT_TRUE(WaitFor([&] { return ReadText(firstOutput).find("handed over " + file + ", opened") != std::string::npos; },
                      30s))
      << ReadText(firstOutput);
  first.Terminate();
}

// "-sd": the copy starts, shows its window and ends by itself once the start-up is over.
TEST(InstanceHandOver, ShutDownSwitchEndsTheCopyAfterStartUp) {
  const std::string home = test::MakeScratchFolder();
  ASSERT_EQ(::mkdir((home + "/run").c_str(), 0700), 0);
  TProgramRun copy(home, {"-dss", "-sd", "1"}, home + "/out.txt");
  EXPECT_EQ(copy.WaitForExit(120s), 0) << ReadText(home + "/out.txt");
  EXPECT_NE(ReadText(home + "/out.txt").find("start-up"), std::string::npos);
}

}  // namespace
}  // namespace qlx
