// The whole program from process start to its main window shown: the real binary started
// off-screen, which runs the full start-up, builds and shows the main window and shuts down
// again (without saving settings). The home folder is a scratch one, so every run starts
// from the same state. The program reports each start-up step on its output as it reaches
// it; the time the last one (loading the options, after the shared registries and the
// font list) is reached counts as the end of the engine's start-up, the line saying the
// main window was built as the window shown.
#include "bench/ScratchHomeEnvironment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct TStartupTimes {
  double EngineMs = 0;  // process start to the last start-up step
  double WindowMs = 0;  // process start to the main window built
  double CpuMs = 0;     // processor time of the whole run, which the machine's load hardly moves
};

bool RunProgramOnce(const std::string& home, TStartupTimes& times) {
  std::vector<std::string> environment = qlx::bench::ScratchHomeEnvironment(home);
  std::vector<char*> envp;
  for (std::string& value : environment) envp.push_back(value.data());
  envp.push_back(nullptr);
  std::string program = QLX_PROGRAM_PATH;
  std::string dss = "-dss";
  char* argv[] = {program.data(), dss.data(), nullptr};
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return false;
  }
  const auto since = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  };
  FILE* lines = fdopen(out[0], "r");
  char line[512];
  while (lines && std::fgets(line, sizeof line, lines)) {
    const std::string text = line;
    if (text.find("start-up 27 ") != std::string::npos) times.EngineMs = since();
    if (text.find("main window") != std::string::npos) times.WindowMs = since();
  }
  if (lines) std::fclose(lines);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  times.CpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProgramStartToMainWindow(benchmark::State& state) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "quillora-startup-bench";
  std::filesystem::create_directories(home);
  double engineMs = 0, windowMs = 0, cpuMs = 0;
  int runs = 0;
  for (auto _ : state) {
    TStartupTimes times;
    if (!RunProgramOnce(home.string(), times)) {
      state.SkipWithError("the program did not start and end cleanly");
      break;
    }
    engineMs += times.EngineMs;
    windowMs += times.WindowMs;
    cpuMs += times.CpuMs;
    ++runs;
  }
  if (runs > 0) {
    state.counters["engine_startup_ms"] = engineMs / runs;
    state.counters["main_window_ms"] = windowMs / runs;
    state.counters["process_cpu_ms"] = cpuMs / runs;
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_ProgramStartToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
