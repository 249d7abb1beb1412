// Typing on page 900 of the thousand-page RTF document in the real program's window, timed
// from the key press the X server hands over to the pixels the program draws for it. The real
// binary runs on a real display (the one DISPLAY names, else an Xvfb the benchmark starts)
// with a window manager, as in a desktop session, opens the document from its command line
// and is left to finish its pagination; the caret goes to page 900 as a user puts it there
// (Ctrl+G, "900", Enter, Esc). Each letter then goes in through XTest and the X server's
// damage reports tell when the program drew: the first report is the typed letter on the
// screen, the last one ends the burst (the status bar and the rulers follow the caret). Reports the first two keystrokes after the caret was
// placed, the median and worst of the steady ones after them, and the window pixels a
// keystroke drew.
#include "tests/support/DisplayDriver.h"
#include "tests/support/ProgramOnDisplay.h"
#include "bench/OnDisplaySteps.h"
#include "bench/ThousandPageRtf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using qlx::test::TDisplayDriver;
using qlx::test::TDrawBurst;

constexpr int kSteadyKeys = 60;

// The thousand-page document written into a scratch home of that name, and the program's start
// that opens it there on the display.
qlx::test::TProgramStart LongDocumentStart(const TDisplayDriver& display, const std::string& homeName) {
  // Another benchmark run on the same machine must not share (or remove) this one's home.
  const std::filesystem::path home =
      std::filesystem::temp_directory_path() / (homeName + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  const std::filesystem::path rtf = home / "long-document.rtf";
  std::ofstream(rtf, std::ios::binary) << qlx::bench::GeneratedDocument();
  // Another build of the program may be measured in the same session (QLX_BENCH_PROGRAM).
  const char* program = std::getenv("QLX_BENCH_PROGRAM");
  return {.Arguments = {"-dss", rtf.string()}, .Home = home.string(), .PinnedFonts = false,
          .Display = display.DisplayName(), .Program = program ? program : ""};
}

// Start-up, the first pages and then the pagination of the rest, which redraws the scroll bars
// as pages come (quiet for two seconds means it has ended); then the caret to page 900.
bool OnPage900WhenSettled(qlx::test::TProgramOnDisplay& program, TDisplayDriver& display) {
  if (!program.WaitForMainWindow(60s) || !display.WaitForQuiet(2s, 120s)) return false;
  qlx::bench::GoToPageOnDisplay(program, display, "900", 500ms);
  return true;
}

void BM_KeystrokeToPixelsOnPage900Window(benchmark::State& state) {
  TDisplayDriver display;
  if (!display.IsReady()) {
    state.SkipWithError("no X display with the XTest and DAMAGE extensions (Xvfb missing?)");
    return;
  }
  const qlx::test::TProgramStart start = LongDocumentStart(display, "quillora-keystroke-bench");
  std::vector<double> first, second, steadyFirst, steadyLast, pixels;
  for (auto _ : state) {
    qlx::test::TProgramOnDisplay program(start);
    if (!OnPage900WhenSettled(program, display)) {
      state.SkipWithError("the program did not open the document and settle");
      break;
    }
    // The first two keystrokes after the caret was placed, then the steady ones.
    const TDrawBurst one = display.TapAndWatch('x', 100ms, 5s);
    const TDrawBurst two = display.TapAndWatch('y', 100ms, 5s);
    first.push_back(one.FirstMs);
    second.push_back(two.FirstMs);
    for (int i = 0; i < kSteadyKeys; ++i) {
      const TDrawBurst key = display.TapAndWatch(static_cast<uint32_t>('a' + i % 26), 60ms, 5s);
      if (key.FirstMs < 0) continue;
      steadyFirst.push_back(key.FirstMs);
      steadyLast.push_back(key.LastMs);
      pixels.push_back(static_cast<double>(key.Pixels));
    }
    // It would ask about the typed text.
    program.Kill();
    if (steadyFirst.empty()) {
      state.SkipWithError("the window drew nothing for the typed keys");
      break;
    }
  }
  if (!steadyFirst.empty()) {
    state.counters["first_key_ms"] = qlx::bench::MedianOf(first);
    state.counters["second_key_ms"] = qlx::bench::MedianOf(second);
    state.counters["steady_median_ms"] = qlx::bench::MedianOf(steadyFirst);
    state.counters["steady_worst_ms"] = *std::max_element(steadyFirst.begin(), steadyFirst.end());
    state.counters["settled_median_ms"] = qlx::bench::MedianOf(steadyLast);
    state.counters["settled_worst_ms"] = *std::max_element(steadyLast.begin(), steadyLast.end());
    state.counters["drawn_kpixels"] = qlx::bench::MedianOf(pixels) / 1000.0;
  }
  std::filesystem::remove_all(start.Home);
}
BENCHMARK(BM_KeystrokeToPixelsOnPage900Window)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same typing across a timed backup: backups are on (the program's default) and fall due
// with the first typed key, so the program holds the write while the keys keep coming and
// starts it at the latest a minute later, between two keys. The write's start is seen as the
// temporary file it writes into appearing in the program's temporary folder (or, for a build
// that writes it in a copy of the program, that copy among the program's children). The
// letters go on for two seconds after it, words of six letters with a space between, so lines
// wrap as they do in real typing; then the typing stops and the benchmark waits for the backup
// to join the backup folder. Reports the keys before the write and those in the two seconds
// after it started apart, how long after its start the written backup was complete in the
// folder, and how long after the last key (while the program is idle).
// The temporary files the program holds in the scratch home's temporary folder.
std::set<std::string> ProgramTemporaryFiles(const std::filesystem::path& home) {
  std::set<std::string> names;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator(home / "state" / "Quillora" / "tmp", error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with("~Qor") && name.ends_with(".tmp")) names.insert(name);
  }
  return names;
}

bool NewTemporaryFile(const std::filesystem::path& home, const std::set<std::string>& before) {
  for (const std::string& name : ProgramTemporaryFiles(home))
    if (!before.count(name)) return true;
  return false;
}

bool ProgramHasChild(pid_t program) {
  std::ifstream children("/proc/" + std::to_string(program) + "/task/" + std::to_string(program) + "/children");
  pid_t child = 0;
  return static_cast<bool>(children >> child);
}

// The written backup of the bench document anywhere below the scratch home: its name carries
// a stamp after the document's own ("long-document 26-12-18 0105.rtf"), and it is the
// program's own writing of the edited text, so its size differs from the document's file (a
// backup copied from that file comes first when the document keeps it open).
bool WrittenBackupOfLongDocumentIn(const std::filesystem::path& home) {
  std::error_code error;
  const auto original = std::filesystem::file_size(home / "long-document.rtf", error);
  if (error) return false;
  for (auto entry = std::filesystem::recursive_directory_iterator(home, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!name.starts_with("long-document ") || !name.ends_with(".rtf") || !entry->is_regular_file(error)) continue;
    const auto size = entry->file_size(error);
    if (!error && size != original) return true;
  }
  return false;
}

// The benchmark with backups on, and its baseline with them off (and no safe copies): the same
// typing, and with backups off the keys "around" are those of the two seconds after the
// minute for which the program holds a backup that falls due while the keys come. Those keys
// go into a paragraph as long as the ones around the write do, and a key's own cost grows
// with its paragraph: the keys before are no baseline for them.
constexpr auto kBackupHeldForTyping = 60s;

void TypeAcrossATimedBackup(benchmark::State& state, bool backupsOn) {
  TDisplayDriver display;
  if (!display.IsReady()) {
    state.SkipWithError("no X display with the XTest and DAMAGE extensions (Xvfb missing?)");
    return;
  }
  qlx::test::TProgramStart start =
      LongDocumentStart(display, backupsOn ? "quillora-backup-keystroke-bench" : "quillora-nobackup-keystroke-bench");
  // The default flags but backups, and no safe copies.
  if (!backupsOn) start.Settings = "[LoadSave]\nFlags=23203\nAutoSave=0\n";
  std::vector<double> before, around;
  bool seen = false;
  std::optional<double> writtenMs, idleWrittenMs;
  for (auto _ : state) {
    qlx::test::TProgramOnDisplay program(start);
    if (!OnPage900WhenSettled(program, display)) {
      state.SkipWithError("the program did not open the document and settle");
      break;
    }
    if (ProgramHasChild(program.Id())) {
      state.SkipWithError("the program ran another process before the typing");
      break;
    }
    const std::set<std::string> temporaries = ProgramTemporaryFiles(start.Home);
    std::optional<std::chrono::steady_clock::time_point> started;
    const auto firstKey = std::chrono::steady_clock::now();
    const auto limit = firstKey + 150s;
    for (int i = 0; std::chrono::steady_clock::now() < limit; ++i) {
      const uint32_t key = i % 7 == 6 ? static_cast<uint32_t>(' ') : static_cast<uint32_t>('a' + i % 26);
      const TDrawBurst burst = display.TapAndWatch(key, 60ms, 5s);
      const auto now = std::chrono::steady_clock::now();
      if (!started && !backupsOn && now - firstKey >= kBackupHeldForTyping) started = now;
      if (!started && backupsOn && (ProgramHasChild(program.Id()) || NewTemporaryFile(start.Home, temporaries)))
        started = now;
      if (started && !writtenMs && WrittenBackupOfLongDocumentIn(start.Home))
        writtenMs = std::chrono::duration<double, std::milli>(now - *started).count();
      if (burst.FirstMs >= 0 && (!started || now - *started <= 2s)) (started ? around : before).push_back(burst.FirstMs);
      if (started && now - *started > 2s) break;
    }
    seen = started.has_value();
    // The typing has stopped: the backup is written while the program is idle.
    const auto lastKey = std::chrono::steady_clock::now();
    while (backupsOn && seen && !writtenMs && std::chrono::steady_clock::now() < lastKey + 120s) {
      if (WrittenBackupOfLongDocumentIn(start.Home)) {
        const auto now = std::chrono::steady_clock::now();
        writtenMs = std::chrono::duration<double, std::milli>(now - *started).count();
        idleWrittenMs = std::chrono::duration<double, std::milli>(now - lastKey).count();
        break;
      }
      std::this_thread::sleep_for(2ms);
    }
    program.Kill();
  }
  if (!seen || before.empty() || around.empty()) {
    state.SkipWithError("no backup was started while the keys came");
  } else {
    state.counters["keys_before"] = static_cast<double>(before.size());
    state.counters["before_median_ms"] = qlx::bench::MedianOf(before);
    state.counters["before_worst_ms"] = *std::max_element(before.begin(), before.end());
    state.counters["keys_around_backup"] = static_cast<double>(around.size());
    state.counters["around_median_ms"] = qlx::bench::MedianOf(around);
    state.counters["around_worst_ms"] = *std::max_element(around.begin(), around.end());
    if (writtenMs) state.counters["backup_written_ms"] = *writtenMs;
    if (idleWrittenMs) state.counters["written_after_last_key_ms"] = *idleWrittenMs;
    state.counters["around_over_16ms"] =
        static_cast<double>(std::count_if(around.begin(), around.end(), [](double ms) { return ms >= 16; }));
  }
  std::filesystem::remove_all(start.Home);
}
void BM_KeystrokesAcrossATimedBackupOnPage900Window(benchmark::State& state) { TypeAcrossATimedBackup(state, true); }
BENCHMARK(BM_KeystrokesAcrossATimedBackupOnPage900Window)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KeystrokesWithoutBackupsOnPage900Window(benchmark::State& state) { TypeAcrossATimedBackup(state, false); }
BENCHMARK(BM_KeystrokesWithoutBackupsOnPage900Window)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
