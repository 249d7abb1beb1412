// The document map in the real program's window, as a user meets it: the program started with
// a short document and the thousand-page one (a chapter heading on every page), the Control
// Board showing the map as it does by default, the caret put on page 900 (Ctrl+G). Two answers
// are timed through the X server, from the input to the last pixels it caused (damage reports
// limited to the part of the window that answers):
// - switching from the short document to the long one by its button on the document bar,
//   until the map shows the long document's headings;
// - a click on a heading in the map, until the document view shows that page.
// The short document is brought forward again (untimed) before each switch; the clicks take
// two rows in turn, so each one moves the view.
#include "tests/support/DisplayDriver.h"
#include "tests/support/ProgramOnDisplay.h"
#include "bench/OnDisplaySteps.h"
#include "bench/ThousandPageRtf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qlx::test::TDisplayDriver;
using qlx::test::TDrawBurst;
using qlx::test::TScreenRect;

constexpr int kRounds = 5;

const char kShortDocument[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32\\sbasedon0\\snext0 heading 1;}}"
    "\\pard\\plain\\s1\\b\\fs32 Short chapter\\par\\pard\\plain\\fs24 A few words.\\par"
    "\\pard\\plain\\s1\\b\\fs32 Second chapter\\par\\pard\\plain\\fs24 A few more.\\par}";

// Screen points of the default layout on the driver's 1280 x 1024 screen with the window
// maximised: the document bar's buttons (in the order of opening), the map's rows (the
// current heading at the bottom row once the caret went to page 900) and the page view.
constexpr int32_t kBarY = 986, kLongButtonX = 42, kShortButtonX = 230;
constexpr int32_t kMapTextX = 60, kMapBottomRowY = 916, kMapRowHeight = 19;
constexpr TScreenRect kMapArea{0, 235, 238, 935};
constexpr TScreenRect kPageArea{270, 165, 1200, 960};

// The screen's pixels in an area.
std::vector<uint32_t> AreaPixels(qlx::test::TProgramOnDisplay& program, const TScreenRect& area) {
  qlx::platform::TSurface screen;
  std::vector<uint32_t> pixels;
  if (!program.GrabScreen(screen)) return pixels;
  for (int32_t y = area.Top; y < std::min(area.Bottom, screen.Height()); ++y)
    for (int32_t x = area.Left; x < std::min(area.Right, screen.Width()); ++x) pixels.push_back(screen.PixelAt(x, y) & 0xFFFFFF);
  return pixels;
}

// Whether the area showed its final picture when its burst of drawing ended: taken again
// once the whole screen is quiet, it differs by no more than a caret's blink.
bool EndedDrawn(const std::vector<uint32_t>& atBurstEnd, qlx::test::TProgramOnDisplay& program, const TScreenRect& area) {
  constexpr int32_t kCaretPixels = 60;
  const std::vector<uint32_t> later = AreaPixels(program, area);
  if (later.size() != atBurstEnd.size()) return false;
  int32_t differing = 0;
  for (std::size_t i = 0; i < later.size(); ++i) differing += later[i] != atBurstEnd[i];
  return differing <= kCaretPixels;
}

void BM_DocumentMapSwitchAndClickOnDisplay(benchmark::State& state) {
  TDisplayDriver display;
  if (!display.IsReady()) {
    state.SkipWithError("no X display with the XTest and DAMAGE extensions (Xvfb missing?)");
    return;
  }
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "quillora-docmap-bench";
  std::filesystem::create_directories(home);
  const std::filesystem::path shortRtf = home / "short.rtf", longRtf = home / "long-document.rtf";
  std::ofstream(shortRtf, std::ios::binary) << kShortDocument;
  std::ofstream(longRtf, std::ios::binary) << qlx::bench::GeneratedDocument();
  std::vector<double> firstSwitchMs, switchMs, clickMs;
  // Answers whose area was drawn again after their burst ended (their time would be short).
  int lateDrawing = 0;
  for (auto _ : state) {
    // The long document opened first: the map meets its headings at the first switch.
    qlx::test::TProgramOnDisplay program({.Arguments = {"-dss", longRtf.string(), shortRtf.string()},
                                          .Home = home.string(),
                                          .PinnedFonts = false,
                                          .Display = display.DisplayName()});
    if (!program.WaitForMainWindow(60s) || !program.WaitForTitle("short") || !display.WaitForQuiet(2s, 180s)) {
      state.SkipWithError("the program did not open the documents and settle");
      break;
    }
    // Clicks at a point of the screen.
    int32_t windowX = 0, windowY = 0;
    for (const qlx::test::TProgramWindow& window : program.Windows())
      if (window.Id == program.MainWindow()) windowX = window.X, windowY = window.Y;
    const auto clickAt = [&](int32_t x, int32_t y) {
      return [&, x, y] { program.Click(program.MainWindow(), x - windowX, y - windowY); };
    };
    const TDrawBurst firstSwitch = display.WatchArea(clickAt(kLongButtonX, kBarY), kMapArea, 300ms, 60s);
    if (firstSwitch.LastMs < 0 || !program.WaitForTitle("long-document") || !display.WaitForQuiet(1s, 60s)) {
      program.Kill();
      state.SkipWithError("the map did not show the long document's headings");
      break;
    }
    firstSwitchMs.push_back(firstSwitch.LastMs);
    qlx::bench::GoToPageOnDisplay(program, display, "900", 1s);
    bool drawn = true;
    for (int round = 0; round < kRounds && drawn; ++round) {
      clickAt(kShortButtonX, kBarY)();
      drawn = program.WaitForTitle("short") && display.WaitForQuiet(500ms, 30s);
      const TDrawBurst switched = display.WatchArea(clickAt(kLongButtonX, kBarY), kMapArea, 300ms, 30s);
      const std::vector<uint32_t> map = AreaPixels(program, kMapArea);
      drawn = drawn && switched.LastMs >= 0 && program.WaitForTitle("long-document") && display.WaitForQuiet(500ms, 30s);
      lateDrawing += !EndedDrawn(map, program, kMapArea);
      // Ten rows above the bottom one, then twenty: each click moves the view.
      const int32_t rowY = kMapBottomRowY - kMapRowHeight * (round % 2 == 0 ? 10 : 20);
      const TDrawBurst clicked = display.WatchArea(clickAt(kMapTextX, rowY), kPageArea, 300ms, 30s);
      const std::vector<uint32_t> page = AreaPixels(program, kPageArea);
      drawn = drawn && clicked.LastMs >= 0 && display.WaitForQuiet(500ms, 30s);
      lateDrawing += !EndedDrawn(page, program, kPageArea);
      if (!drawn) break;
      switchMs.push_back(switched.LastMs);
      clickMs.push_back(clicked.LastMs);
    }
    if (const char* shot = std::getenv("QLX_BENCH_SHOT")) {
      qlx::platform::TSurface screen;
      if (program.GrabScreen(screen)) {
        std::FILE* out = std::fopen(shot, "wb");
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
    if (!drawn) {
      program.Kill();
      state.SkipWithError("the window did not answer a switch or a click");
      break;
    }
    program.Kill();
  }
  if (!switchMs.empty()) {
    state.counters["first_switch_ms"] = qlx::bench::MedianOf(firstSwitchMs);
    state.counters["switch_to_map_ms"] = qlx::bench::MedianOf(switchMs);
    state.counters["switch_worst_ms"] = *std::max_element(switchMs.begin(), switchMs.end());
    state.counters["click_to_view_ms"] = qlx::bench::MedianOf(clickMs);
    state.counters["click_worst_ms"] = *std::max_element(clickMs.begin(), clickMs.end());
    state.counters["late_drawings"] = lateDrawing;
  }
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_DocumentMapSwitchAndClickOnDisplay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
