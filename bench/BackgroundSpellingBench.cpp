// Background spell checking of the thousand-page document (and of its first 500 pages), the
// way the main window's 10 ms timer drives it: one tick after another until the scan is
// complete. Reports the CPU time of the whole scan and the longest single tick (the pause a
// user could feel while typing). A second benchmark edits one paragraph of the checked
// document through the operation dispatcher and times the scan that follows, with the count
// of paragraphs it had to read again.
#include "bench/ThousandPageDocument.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"
#include "proofing/ProofingServices.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/checking/LanguageGuessing.h"
#include "proofing/spelling/SpellcheckManager.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <linux/perf_event.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace qlx;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// This thread's page faults so far (minor and major): a long tick that faulted much waited on
// memory being mapped, not on work.
int64_t ThreadPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return int64_t(usage.ru_minflt) + int64_t(usage.ru_majflt);
}

// A counter of this thread's user-space instructions, read around each tick: it tells a long
// tick that did much work from one that waited on the machine. Reads 0 where the processor's
// counters are not offered (in some virtual machines).
class TThreadCounter {
 public:
  TThreadCounter(uint32_t type, uint64_t config) {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = type;
    attr.config = config;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    Fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~TThreadCounter() {
    if (Fd >= 0) close(Fd);
  }
  TThreadCounter(const TThreadCounter&) = delete;
  TThreadCounter& operator=(const TThreadCounter&) = delete;
  uint64_t Read() const {
    uint64_t value = 0;
    if (Fd < 0 || read(Fd, &value, sizeof value) != sizeof value) return 0;
    return value;
  }

 private:
  int Fd = -1;
};

// The document of `pages` pages, open in a window as far as the proofing layer can tell, with
// spelling as you type on and the shipped checkers in a scratch proofing folder.
struct TBackgroundSpellingDoc {
  bench::TBenchDoc Bench;
  std::vector<TDoc*> Open;

  explicit TBackgroundSpellingDoc(int32_t pages) {
    InitEngineGlobals(0x0409);
    InitWordCharTables(9);
    RegisterEditingOperations();
    // The spelling benchmark may have set up the checkers already; they stay for the run.
    if (!SpellcheckManagerExists()) {
      const std::string scratch = (std::filesystem::temp_directory_path() / "quillora-background-spelling-bench").string();
      std::filesystem::create_directories(scratch);
      SetProofingFolder(platform::Utf8ToUtf16(scratch));
      InitSpellcheckLists();
    }
    InstallBackgroundSpelling();
    GeneralOptions().SCFlags = SpellOption::AsYouType | SpellOption::Underline | SpellOption::ReportDoubled;
    Bench.Build(pages * 4);
    SetDocumentHasWindow(*Bench.Doc, true);
    Open.push_back(Bench.Doc.get());
    ProofingServices().OpenDocuments = [this] { return Open; };
  }
  ~TBackgroundSpellingDoc() { ProofingServices() = TProofingServices(); }

  void ForgetWhatWasChecked() {
    for (int32_t p = 0; p < Bench.Doc->ParagraphCount(); ++p) Bench.Doc->Paragraph(p).Spelling.MakeStale();
  }

  // The ticks of scans, their CPU time and the longest single tick.
  struct TScans {
    int64_t Ticks = 0;
    double CpuSeconds = 0;
    double LongestMs = 0;
    // The longest tick in CPU time: on a loaded machine a tick's wall time also holds the
    // time other processes had the processor.
    double LongestCpuMs = 0;
    // The longest CPU tick's user instructions, page faults and where it began and ended, and
    // the most instructions any tick took.
    uint64_t LongestInstructions = 0;
    uint64_t LongestFaults = 0;
    uint64_t MostInstructions = 0;
    int32_t LongestFromPar = 0, LongestToPar = 0;
  };
  TThreadCounter Instructions{PERF_TYPE_HARDWARE, PERF_COUNT_HW_INSTRUCTIONS};
  // With QLX_BENCH_TICK_TRACE_MS set, every tick longer (in CPU) is written to stderr.
  const double TraceOverMs = std::getenv("QLX_BENCH_TICK_TRACE_MS") ? std::atof(std::getenv("QLX_BENCH_TICK_TRACE_MS")) : 1e9;
  // Ticks until the scan is complete, adding what it took to `scans`.
  void TickToTheEnd(TScans& scans) {
    TDoc& doc = *Bench.Doc;
    const double cpuBefore = ThreadCpuSeconds();
    while (doc.Spelling.State == SpellState::Running) {
      const int32_t fromPar = doc.Spelling.ScanPar, fromOffset = doc.Spelling.ScanOffset;
      const uint64_t instructionsStart = Instructions.Read(), faultsStart = ThreadPageFaults();
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuSeconds();
      BackgroundSpellcheckTick(&doc, {});
      const double cpuMs = 1000 * (ThreadCpuSeconds() - cpuStart);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const uint64_t instructions = Instructions.Read() - instructionsStart, faults = uint64_t(ThreadPageFaults() - faultsStart);
      scans.LongestMs = std::max(scans.LongestMs, ms);
      scans.MostInstructions = std::max(scans.MostInstructions, instructions);
      if (cpuMs > scans.LongestCpuMs) {
        scans.LongestCpuMs = cpuMs;
        scans.LongestInstructions = instructions;
        scans.LongestFaults = faults;
        scans.LongestFromPar = fromPar;
        scans.LongestToPar = doc.Spelling.ScanPar;
      }
      if (cpuMs > TraceOverMs)
        std::fprintf(stderr, "tick %lld: %.2f ms cpu, %.2f ms wall, %llu instructions, %llu faults, %d:%d -> %d:%d\n",
                     static_cast<long long>(scans.Ticks), cpuMs, ms, static_cast<unsigned long long>(instructions),
                     static_cast<unsigned long long>(faults), fromPar, fromOffset, doc.Spelling.ScanPar, doc.Spelling.ScanOffset);
      ++scans.Ticks;
    }
    scans.CpuSeconds += ThreadCpuSeconds() - cpuBefore;
  }

  // The marks the scan left, as a count and a hash of every paragraph's marks in order, so
  // that a change meant only to make the scan faster can show it finds the same words. With
  // QLX_BENCH_SPANS_FILE set they are also written there, one line a mark.
  struct TMarksSummary {
    int64_t Count = 0;
    uint32_t Hash = 2166136261u;
  };
  TMarksSummary SummarizeMarks(const char* label) {
    TMarksSummary summary;
    const char* path = std::getenv("QLX_BENCH_SPANS_FILE");
    std::FILE* out = path ? std::fopen((std::string(path) + "." + label).c_str(), "w") : nullptr;
    auto mix = [&](int32_t value) {
      for (int shift = 0; shift < 32; shift += 8) summary.Hash = (summary.Hash ^ ((uint32_t(value) >> shift) & 0xFF)) * 16777619u;
    };
    for (int32_t p = 0; p < Bench.Doc->ParagraphCount(); ++p) {
      const TPar& par = Bench.Doc->Paragraph(p);
      if (!par.SpellingIsCurrent()) continue;
      const std::vector<TSpellingMark>& marks = par.Spelling.Marks();
      const int32_t count = std::min(par.Spelling.MarkCount(), int32_t(marks.size()));
      for (int32_t m = 0; m < count; ++m) {
        mix(p);
        mix(marks[size_t(m)].Start);
        mix(marks[size_t(m)].End);
        mix(marks[size_t(m)].Kind);
        ++summary.Count;
        if (out) std::fprintf(out, "%d %d %d %d\n", p, marks[size_t(m)].Start, marks[size_t(m)].End, marks[size_t(m)].Kind);
      }
    }
    if (out) std::fclose(out);
    return summary;
  }

  int32_t StaleParagraphs() {
    int32_t stale = 0;
    for (int32_t p = 0; p < Bench.Doc->ParagraphCount(); ++p) stale += Bench.Doc->Paragraph(p).SpellingIsCurrent() ? 0 : 1;
    return stale;
  }
};

void BM_BackgroundSpellcheckWholeDocument(benchmark::State& state) {
  TBackgroundSpellingDoc d(int32_t(state.range(0)));
  TBackgroundSpellingDoc::TScans scans;
  for (auto _ : state) {
    state.PauseTiming();
    d.ForgetWhatWasChecked();
    RestartBackgroundSpellcheckNow(*d.Bench.Doc);
    state.ResumeTiming();
    d.TickToTheEnd(scans);
  }
  state.counters["pages"] = double(state.range(0));
  state.counters["paragraphs"] = double(d.Bench.Doc->ParagraphCount());
  state.counters["cpu_s"] = scans.CpuSeconds / double(state.iterations());
  state.counters["ticks"] = double(scans.Ticks) / double(state.iterations());
  state.counters["longest_tick_ms"] = scans.LongestMs;
  state.counters["longest_tick_cpu_ms"] = scans.LongestCpuMs;
  state.counters["longest_tick_instr"] = double(scans.LongestInstructions);
  state.counters["longest_tick_faults"] = double(scans.LongestFaults);
  state.counters["most_tick_instr"] = double(scans.MostInstructions);
  state.counters["misspelt"] = d.Bench.Doc->Spelling.State == SpellState::Misspelt ? 1 : 0;
  const auto marks = d.SummarizeMarks(("whole" + std::to_string(state.range(0))).c_str());
  state.counters["marks"] = double(marks.Count);
  state.counters["marks_hash"] = double(marks.Hash);
}
// The 20-page run is for instruction counts under callgrind (filter on ".../20$").
BENCHMARK(BM_BackgroundSpellcheckWholeDocument)->Arg(20)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same scan beside the system's spelling program on the same text: the document's
// paragraphs written to a file, one a line, and `hunspell -l` (which lists the misspelt words)
// run over it with the American dictionary, its CPU time taken from the child's usage. The
// two figures come from one run on one machine, so they compare.
double HunspellListCpuSeconds(const std::string& textFile) {
  const char* argv[] = {"hunspell", "-d", "en_US", "-l", textFile.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "hunspell", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 + double(usage.ru_stime.tv_sec) +
         double(usage.ru_stime.tv_usec) / 1e6;
}

void BM_BackgroundSpellcheckBesideHunspell(benchmark::State& state) {
  TBackgroundSpellingDoc d(1000);
  const std::string textFile = (std::filesystem::temp_directory_path() / "quillora-background-spelling-bench.txt").string();
  {
    std::ofstream out(textFile, std::ios::binary);
    for (int32_t p = 0; p < d.Bench.Doc->ParagraphCount(); ++p) {
      String text = d.Bench.Doc->Paragraph(p).PlainText();
      if (!text.empty()) text.pop_back();  // the paragraph mark
      out << platform::Utf16ToUtf8(text) << "\n";
    }
  }
  TBackgroundSpellingDoc::TScans scans;
  double hunspell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d.ForgetWhatWasChecked();
    RestartBackgroundSpellcheckNow(*d.Bench.Doc);
    state.ResumeTiming();
    d.TickToTheEnd(scans);
    hunspell += HunspellListCpuSeconds(textFile);
  }
  std::filesystem::remove(textFile);
  state.counters["cpu_s"] = scans.CpuSeconds / double(state.iterations());
  state.counters["hunspell_l_cpu_s"] = hunspell / double(state.iterations());
  state.counters["longest_tick_ms"] = scans.LongestMs;
  state.counters["longest_tick_cpu_ms"] = scans.LongestCpuMs;
  state.counters["ticks"] = double(scans.Ticks) / double(state.iterations());
}
BENCHMARK(BM_BackgroundSpellcheckBesideHunspell)->Unit(benchmark::kMillisecond)->Iterations(2);

// The language pass that may follow a scan that found misspellings: every installed checker
// (the shipped ones and those of the desktop's dictionaries) is opened, then the pass's idle
// slices run until it has its answer. Reports the CPU time of the slices, of opening the
// checkers, the longest slice, the characters each checker checked at most and whether the
// pass would ask.
void BM_LanguageGuessAfterScan(benchmark::State& state) {
  TBackgroundSpellingDoc d(1000);
  TDoc& doc = *d.Bench.Doc;
  TBackgroundSpellingDoc::TScans scan;
  RestartBackgroundSpellcheckNow(doc);
  d.TickToTheEnd(scan);
  const bool starts = ShouldStartLanguageGuess(doc, GetBodyAndNotesRange(doc).End.Par);
  double opening = 0, pass = 0, longest = 0;
  int64_t checkedMost = 0;
  int32_t asked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    doc.Spelling.LanguageGuessCursor = kGuessCursorNotOpened;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p) {
      doc.Paragraph(p).Spelling.GuessErrorCounts.clear();
      doc.Paragraph(p).Spelling.GuessScannedTo.clear();
    }
    state.ResumeTiming();
    double cpu = ThreadCpuSeconds();
    while (OpenNextGuessingChecker(doc)) {
    }
    opening += ThreadCpuSeconds() - cpu;
    cpu = ThreadCpuSeconds();
    while (doc.Spelling.LanguageGuessCursor >= 0) {
      const double tick = ThreadCpuSeconds();
      LanguageGuessingStep(doc);
      longest = std::max(longest, 1000 * (ThreadCpuSeconds() - tick));
    }
    pass += ThreadCpuSeconds() - cpu;
    for (const int64_t checked : doc.Spelling.LanguageGuessChecked) checkedMost = std::max(checkedMost, checked);
    asked = LanguageGuessChoice(doc);
  }
  state.counters["pass_would_start"] = starts ? 1 : 0;
  state.counters["checkers"] = double(GetSpellcheckManager().Spellcheckers.size());
  state.counters["open_cpu_s"] = opening / double(state.iterations());
  state.counters["pass_cpu_s"] = pass / double(state.iterations());
  state.counters["longest_slice_cpu_ms"] = longest;
  state.counters["most_checked_chars"] = double(checkedMost);
  state.counters["document_chars"] = double(doc.Spelling.LanguageGuessDocumentCharacters);
  state.counters["asked_language"] = double(asked);
}
BENCHMARK(BM_LanguageGuessAfterScan)->Unit(benchmark::kMillisecond)->Iterations(1);

// One word typed into a paragraph in the middle of the checked document: only that paragraph is
// read again, the others are passed in bulk.
void BM_BackgroundSpellcheckAfterOneEdit(benchmark::State& state) {
  TBackgroundSpellingDoc d(1000);
  TDoc& doc = *d.Bench.Doc;
  TBackgroundSpellingDoc::TScans first, scans;
  RestartBackgroundSpellcheckNow(doc);
  d.TickToTheEnd(first);
  const int32_t edited = doc.MainParagraphCount() / 2;
  int64_t stale = 0;
  for (auto _ : state) {
    state.PauseTiming();
    doc.Selection().Clear();
    MakePos(edited, 0, doc.Caret);
    TTypeTextArgs typed;
    typed.Text = u"Wrod ";
    PerformOperation(doc, OpCode::TypeText, typed);
    stale += d.StaleParagraphs();
    state.ResumeTiming();
    d.TickToTheEnd(scans);
  }
  state.counters["paragraphs_rechecked"] = double(stale) / double(state.iterations());
  state.counters["cpu_ms"] = 1000 * scans.CpuSeconds / double(state.iterations());
  state.counters["ticks"] = double(scans.Ticks) / double(state.iterations());
  state.counters["longest_tick_ms"] = scans.LongestMs;
  state.counters["longest_tick_cpu_ms"] = scans.LongestCpuMs;
  const auto marks = d.SummarizeMarks("edit");
  state.counters["marks"] = double(marks.Count);
  state.counters["marks_hash"] = double(marks.Hash);
}
BENCHMARK(BM_BackgroundSpellcheckAfterOneEdit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
