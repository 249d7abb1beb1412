// The X server ends under the running program (a lost remote session, a crashed desktop):
// the program keeps the safe copies of its modified documents current and ends with a
// status, not with a crash.
#include "tests/support/ProgramOnDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

extern char** environ;

namespace qlx {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An X server of the test's own, so that ending it leaves the other tests' display alone.
class TPrivateDisplay {
 public:
  TPrivateDisplay() {
    for (int number = 90; number < 140 && Pid <= 0; ++number) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
        continue;
      Name = ":" + std::to_string(number);
      std::vector<std::string> args = {"Xvfb", Name, "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (posix_spawnp(&Pid, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) Pid = -1;
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (Pid > 0 && !test::WaitUntil([&] { return fs::exists(socket); }, 10s)) End();
    }
  }
  ~TPrivateDisplay() { End(); }
  void End() {
    if (Pid <= 0) return;
    ::kill(Pid, SIGTERM);
    ::waitpid(Pid, nullptr, 0);
    Pid = -1;
  }
  bool Running() const { return Pid > 0; }
  std::string Name;

 private:
  pid_t Pid = -1;
};

std::string SafeCopyText(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".qad") {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      return text.str();
    }
  return {};
}

TEST(DisplayLossTest, TheSafeCopiesAreKeptAndTheProgramEndsWithoutACrash) {
  TPrivateDisplay display;
  ASSERT_TRUE(display.Running());
  test::TProgramOnDisplay program({.Display = display.Name, .WindowManager = false});
  ASSERT_TRUE(program.Connected());
  ASSERT_TRUE(program.WaitForMainWindow()) << program.Output();
  ASSERT_TRUE(program.WaitForTitle("Doc01"));
  // Without a window manager the keys go to the window under the pointer.
  program.MoveTo(program.MainWindow(), 400, 400);
  program.Type("kept before the end");
  ASSERT_TRUE(program.WaitForTitle("Doc01.rtf *"));

  display.End();
  const int status = program.WaitForExit(60s);
  EXPECT_EQ(status, 1) << "128 + signal when it crashed; output:\n" << program.Output();
  EXPECT_NE(program.Output().find("display connection was lost"), std::string::npos) << program.Output();
  EXPECT_NE(SafeCopyText(program.Home() + "/data/Quillora/SafeCopies").find("kept before the end"), std::string::npos)
      << program.Output();
}

}  // namespace
}  // namespace qlx
