// The program as a user starts it on a desktop: the real binary on an X display (this
// process's own Xvfb with a window manager, so nothing else on the machine draws on it), from
// the process start until its main window is shown (mapped and viewable on the server). Each
// run has a fresh scratch home and ends killed ("-dss": no settings are written).
#include "tests/support/ProgramOnDisplay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void BM_ProgramStartToMainWindowOnDisplay(benchmark::State& state) {
  qlx::test::TPrivateDisplay display;
  if (!display.Running() || !qlx::test::EnsureWindowManager(display.Name())) {
    state.SkipWithError("no X server (Xvfb) or window manager (openbox) could be started");
    return;
  }
  double shownMs = 0;
  int runs = 0;
  for (auto _ : state) {
    const Clock::time_point started = Clock::now();
    qlx::test::TProgramOnDisplay program({.Arguments = {"-dss"}, .PinnedFonts = false, .Display = display.Name()});
    bool shown = false;
    while (!shown && Clock::now() - started < std::chrono::seconds(60)) {
      shown = program.MainWindow() != 0;
      if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    state.PauseTiming();
    program.Kill();
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("the main window was not shown within a minute");
      break;
    }
    shownMs += ms;
    ++runs;
  }
  if (runs > 0) state.counters["main_window_shown_ms"] = shownMs / runs;
}
BENCHMARK(BM_ProgramStartToMainWindowOnDisplay)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
