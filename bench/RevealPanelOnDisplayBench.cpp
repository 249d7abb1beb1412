// The Reveal Formatting panel in the real program's window, as a user meets it: the program
// started with the thousand-page document and the Control Board showing the panel (its report
// of the whole document, the default scope), the caret put on page 900 (Ctrl+G) and moved to
// the end of the first line of body text there. Each round types a tab there, which the
// report's count of tab characters shows, and is timed through the X server from the key to
// the last pixels it caused on the board (damage reports limited to the board); the tab is
// taken back with Backspace (untimed) before the next round.
// QLX_BENCH_PROGRAM names another program file to start (an earlier build, for before and
// after figures from one run); QLX_BENCH_SHOT a file for a picture of the screen at the end.
#include "tests/support/DisplayDriver.h"
#include "tests/support/ProgramOnDisplay.h"
#include "bench/OnDisplaySteps.h"
#include "bench/ThousandPageRtf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qlx::test::TDisplayDriver;
using qlx::test::TDrawBurst;
using qlx::test::TScreenRect;

constexpr int kRevealRounds = 15;

// The board at the left of the maximised window on the driver's 1280 x 1024 screen, below its
// tabs: the panel's scope chooser and report.
constexpr TScreenRect kBoardArea{0, 165, 238, 960};

void BM_RevealPanelKeystrokeOnDisplay(benchmark::State& state) {
  TDisplayDriver display;
  if (!display.IsReady()) {
    state.SkipWithError("no X display with the XTest and DAMAGE extensions (Xvfb missing?)");
    return;
  }
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "quillora-reveal-bench";
  std::filesystem::create_directories(home);
  const std::filesystem::path longRtf = home / "long-document.rtf";
  std::ofstream(longRtf, std::ios::binary) << qlx::bench::GeneratedDocument();
  const char* other = std::getenv("QLX_BENCH_PROGRAM");
  std::vector<double> keyMs;
  for (auto _ : state) {
    // The board's first panel is the Reveal Formatting panel (its stored key is 9).
    qlx::test::TProgramOnDisplay program({.Arguments = {"-dss", longRtf.string()},
                                          .Home = home.string(),
                                          .Settings = "[View]\nCBTab=9\n",
                                          .PinnedFonts = false,
                                          .Display = display.DisplayName(),
                                          .Program = other != nullptr ? other : ""});
    if (!program.WaitForMainWindow(60s) || !program.WaitForTitle("long-document") || !display.WaitForQuiet(2s, 180s)) {
      state.SkipWithError("the program did not open the document and settle");
      break;
    }
    qlx::bench::GoToPageOnDisplay(program, display, "900", 1s);
    // From the chapter's heading to the end of the first line of its body text.
    program.Keys("Down End");
    display.WaitForQuiet(1s, 60s);
    bool drawn = true;
    for (int round = 0; round < kRevealRounds && drawn; ++round) {
      const TDrawBurst typed = display.WatchArea([&] { program.Keys("Tab"); }, kBoardArea, 300ms, 30s);
      drawn = typed.LastMs >= 0 && display.WaitForQuiet(500ms, 30s);
      if (!drawn) break;
      keyMs.push_back(typed.LastMs);
      program.Keys("BackSpace");
      drawn = display.WaitForQuiet(500ms, 30s);
    }
    if (const char* shot = std::getenv("QLX_BENCH_SHOT")) {
      qlx::platform::TSurface screen;
      if (program.GrabScreen(screen))
        if (std::FILE* out = std::fopen(shot, "wb")) {
          std::fprintf(out, "P6\n%d %d\n255\n", screen.Width(), screen.Height());
          for (int32_t y = 0; y < screen.Height(); ++y)
            for (int32_t x = 0; x < screen.Width(); ++x) {
              const uint32_t p = screen.PixelAt(x, y);
              const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
              std::fwrite(rgb, 1, 3, out);
            }
          std::fclose(out);
        }
    }
    program.Kill();
    if (!drawn) {
      state.SkipWithError("the panel did not show the typed tab");
      break;
    }
  }
  if (!keyMs.empty()) {
    state.counters["key_to_panel_ms"] = qlx::bench::MedianOf(keyMs);
    state.counters["key_to_panel_worst_ms"] = *std::max_element(keyMs.begin(), keyMs.end());
    state.counters["key_to_panel_best_ms"] = *std::min_element(keyMs.begin(), keyMs.end());
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_RevealPanelKeystrokeOnDisplay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
