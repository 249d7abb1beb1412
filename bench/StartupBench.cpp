// The whole program from process start to its main window shown: the real binary started
// off-screen, which runs the full start-up, builds and shows the main window and shuts down
// again (without saving settings). The home folder is a scratch one, so every run starts
// from the same state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

bool RunProgramOnce(const std::string& home) {
  std::vector<std::string> environment = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_DATA_HOME=" + home + "/data", "QT_QPA_PLATFORM=offscreen"};
  for (char** entry = environ; *entry; ++entry) {
    const std::string value = *entry;
    if (value.rfind("HOME=", 0) != 0 && value.rfind("XDG_", 0) != 0 && value.rfind("QT_QPA_PLATFORM=", 0) != 0)
      environment.push_back(value);
  }
  std::vector<char*> envp;
  for (std::string& value : environment) envp.push_back(value.data());
  envp.push_back(nullptr);
  std::string program = QLX_PROGRAM_PATH;
  std::string dss = "-dss";
  char* argv[] = {program.data(), dss.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1 /* O_WRONLY */, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProgramStartToMainWindow(benchmark::State& state) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "quillora-startup-bench";
  std::filesystem::create_directories(home);
  for (auto _ : state) {
    if (!RunProgramOnce(home.string())) {
      state.SkipWithError("the program did not start and end cleanly");
      break;
    }
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_ProgramStartToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
