// Find and replace without windows over generated documents of 1, 10 and 100 MB of text
// (one paragraph per line of a text file holding the same characters, which grep reads in
// the same run): every occurrence of a literal, of the same literal with case folded and of
// a wildcard pattern, with grep -F, grep -F -i and grep -E beside them; the time a search
// takes to its first match; Replace All over 100,000 occurrences (time per occurrence, the
// heap its undo step holds, the Undo); and how long a search of `a*z`, which would run for
// hours, takes to return once another thread cancels it.
#include "engine/find/FindSession.h"
#include "engine/find/PatternCompiler.h"
#include "engine/find/PatternMatcher.h"
#include "engine/find/ReplaceCommands.h"
#include "engine/find/SearchLoop.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "platform/HeapUsage.h"
#include "platform/ProgramRun.h"
#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace qlx;
using TClock = std::chrono::steady_clock;

const char* const kFindWords[] = {"layout", "of", "the", "page", "text", "flows", "into", "columns",
                                  "and", "lines", "break", "where", "words", "end", "quietly", "a"};

// One paragraph of about 600 characters: plain words, a bold run, plain words; every 97th
// holds the rare word and a telephone-like number.
std::string FindBenchSentence(uint32_t& seed, int32_t words) {
  std::string s;
  for (int32_t i = 0; i < words; ++i) {
    seed = seed * 1103515245u + 12345u;
    s += kFindWords[(seed >> 16) % 16];
    s += ' ';
  }
  return s;
}

void AppendRun(TPar& par, const std::string& text, bool bold) {
  par.AppendTag(static_cast<uint8_t>(TCharProp::Bold), bold ? 1 : 0);
  par.AppendText(std::u16string(text.begin(), text.end()));
}

// A document of about `megabytes` MB of text and the file grep reads.
struct TFindBenchText {
  std::unique_ptr<TDoc> Doc;
  std::string File;
  int64_t Bytes = 0;
  int64_t RareCount = 0;
};

std::string FindBenchFolder() {
  static const std::string folder = [] {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quillora-find-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

struct TFindBenchFolderRemoval {
  ~TFindBenchFolderRemoval() {
    std::error_code ignored;
    std::filesystem::remove_all(FindBenchFolder(), ignored);
  }
};

// `rareEvery`: one paragraph in so many holds the rare word (0: none does).
std::unique_ptr<TFindBenchText> BuildFindBenchText(int64_t megabytes, int32_t rareEvery, int32_t wordsPerParagraph) {
  auto out = std::make_unique<TFindBenchText>();
  out->Doc = NewDoc();
  out->File = FindBenchFolder() + "/text-" + std::to_string(megabytes) + "-" + std::to_string(rareEvery) + ".txt";
  std::ofstream file(out->File, std::ios::binary);
  uint32_t seed = 11;
  const int64_t target = megabytes * 1000 * 1000;
  for (int32_t n = 0; out->Bytes < target; ++n) {
    std::unique_ptr<TPar> created;
    TPar* par = nullptr;
    if (n == 0) {
      par = &out->Doc->Paragraph(0);
      par->Text.Clear();
    } else {
      created = out->Doc->CreatePar();
      par = created.get();
    }
    par->Format = DefaultParFormat();
    const std::string first = FindBenchSentence(seed, wordsPerParagraph * 2 / 5);
    const std::string bold = FindBenchSentence(seed, wordsPerParagraph / 10);
    std::string last = FindBenchSentence(seed, wordsPerParagraph / 2);
    if (rareEvery > 0 && n % rareEvery == rareEvery / 2) {
      last += "Zephyr calls 555-0199";
      ++out->RareCount;
    }
    AppendRun(*par, first, false);
    AppendRun(*par, bold, true);
    AppendRun(*par, last, false);
    par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    par->RecountLength();
    if (created) out->Doc->AppendParagraph(TStory::Main, std::move(created));
    const std::string line = first + bold + last + "\n";
    file << line;
    out->Bytes += static_cast<int64_t>(line.size());
  }
  return out;
}

TFindBenchText& FindBenchText(int64_t megabytes) {
  static TFindBenchFolderRemoval removal;
  static std::map<int64_t, std::unique_ptr<TFindBenchText>> texts;
  std::unique_ptr<TFindBenchText>& text = texts[megabytes];
  if (!text) {
    InitEngineGlobals(0x0409);
    text = BuildFindBenchText(megabytes, 97, 100);
  }
  return *text;
}

// Searches the whole main story from its start for every occurrence; the count found.
struct TFindBenchSearch {
  TToken Root;
  TSearchContext Context;
  TCompoundFragment Whole;
  std::unique_ptr<TPatternMatcher> Matcher;

  TFindBenchSearch(TDoc& doc, const char16_t* pattern, bool wildcards, bool exact, TSearchCancel* cancel = nullptr) {
    TPatternSettings settings;
    settings.Wildcards = wildcards;
    String error;
    CompileFindPattern(Root, pattern, settings, error);
    Context.Doc = &doc;
    Context.Exact = exact;
    Context.Cancel = cancel;
    const int32_t last = doc.ParagraphCount() - 1;
    Whole.SetSingleRange(0, 0, last, doc.Paragraph(last).Length);
    Matcher = std::make_unique<TPatternMatcher>(Root, Context);
  }
  TFindResult Next(const TDocPos& from) {
    TSearchRequest request;
    request.Fragment = &Whole;
    request.Start = from;
    return SearchFrom(*Matcher, request);
  }
  int64_t CountAll() {
    int64_t count = 0;
    TDocPos at{};
    for (TFindResult result = Next(at); result.Found; result = Next(at)) {
      ++count;
      at = result.Resume;
    }
    return count;
  }
};

void FindEveryOccurrence(benchmark::State& state, const char16_t* pattern, bool wildcards, bool exact) {
  TFindBenchText& text = FindBenchText(state.range(0));
  int64_t count = 0;
  for (auto _ : state) {
    TFindBenchSearch search(*text.Doc, pattern, wildcards, exact);
    count = search.CountAll();
  }
  state.SetBytesProcessed(state.iterations() * text.Bytes);
  state.counters["matches"] = static_cast<double>(count);
  // Seconds per 10 MB: the inverted rate of "10 MB units searched".
  state.counters["s_per_10MB"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(text.Bytes) / 1e7,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// grep over the same text, started with an argument vector as the program starts helpers;
// the count it prints (lines holding a match) is kept. The locale is pinned so that grep
// reads the text the same way on every machine.
void GrepEveryLine(benchmark::State& state, const std::vector<String>& options, const String& pattern) {
  TFindBenchText& text = FindBenchText(state.range(0));
  setenv("LC_ALL", "C.UTF-8", 1);
  std::vector<String> arguments = {u"-c"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), {u"-e", pattern, platform::Utf8ToUtf16(text.File)});
  long lines = 0;
  for (auto _ : state) {
    const platform::TProgramRun run = platform::RunProgram(u"grep", arguments, 600000);
    lines = run.Started && !run.TimedOut && run.ExitCode <= 1 ? std::strtol(run.Output.c_str(), nullptr, 10) : -1;
  }
  if (lines < 0) state.SkipWithError("grep could not be run");
  state.SetBytesProcessed(state.iterations() * text.Bytes);
  state.counters["matching_lines"] = static_cast<double>(lines);
}

void BM_FindLiteral(benchmark::State& state) { FindEveryOccurrence(state, u"Zephyr", false, true); }
void BM_GrepLiteral(benchmark::State& state) { GrepEveryLine(state, {u"-F"}, u"Zephyr"); }
void BM_FindCaseFolded(benchmark::State& state) { FindEveryOccurrence(state, u"zephyr", false, false); }
void BM_GrepCaseFolded(benchmark::State& state) { GrepEveryLine(state, {u"-F", u"-i"}, u"zephyr"); }
void BM_FindWildcard(benchmark::State& state) { FindEveryOccurrence(state, u"[0-9]{3}-[0-9]{4}", true, true); }
void BM_GrepWildcard(benchmark::State& state) { GrepEveryLine(state, {u"-E"}, u"[0-9]{3}-[0-9]{4}"); }

#define QLX_FIND_SIZES ->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)
BENCHMARK(BM_FindLiteral) QLX_FIND_SIZES;
BENCHMARK(BM_GrepLiteral) QLX_FIND_SIZES;
BENCHMARK(BM_FindCaseFolded) QLX_FIND_SIZES;
BENCHMARK(BM_GrepCaseFolded) QLX_FIND_SIZES;
BENCHMARK(BM_FindWildcard) QLX_FIND_SIZES;
BENCHMARK(BM_GrepWildcard) QLX_FIND_SIZES;

// From the compile of the pattern to the first occurrence: the rare word's first paragraph
// lies at the same place in every size, so the time must not grow with the document.
void BM_TimeToFirstMatch(benchmark::State& state) {
  TFindBenchText& text = FindBenchText(state.range(0));
  for (auto _ : state) {
    TFindBenchSearch search(*text.Doc, u"zephyr", false, false);
    benchmark::DoNotOptimize(search.Next(TDocPos{}).Found);
  }
}
BENCHMARK(BM_TimeToFirstMatch)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Replace All through the program's path: the pass is one undo step of the dispatcher.
void BM_ReplaceAll100000Occurrences(benchmark::State& state) {
  InitEngineGlobals(0x0409);
  RegisterEditingOperations();
  // 100,000 paragraphs of 17 words, the middle one the word replaced, in bold.
  auto doc = NewDoc();
  {
    uint32_t seed = 5;
    for (int32_t n = 0; n < 100000; ++n) {
      std::unique_ptr<TPar> created;
      TPar* par = &doc->Paragraph(0);
      if (n > 0) {
        created = doc->CreatePar();
        par = created.get();
      } else {
        par->Text.Clear();
      }
      par->Format = DefaultParFormat();
      AppendRun(*par, FindBenchSentence(seed, 8), false);
      AppendRun(*par, "Zephyr ", true);
      AppendRun(*par, FindBenchSentence(seed, 8), false);
      par->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
      par->RecountLength();
      if (created) doc->AppendParagraph(TStory::Main, std::move(created));
    }
  }
  SetDocumentHasWindow(*doc, true);
  THeadlessFindHost host;
  TFindSession session;
  session.SetHost(&host);
  session.FindText = u"Zephyr";
  session.ReplaceText = u"Breeze";
  session.Options = FindOption::ExactMatch;
  int32_t count = 0;
  double undoBytes = 0;
  double undoMs = 0;
  for (auto _ : state) {
    doc->Caret = TDocPos{0, 0};
    SearchStateOf(*doc).Mode = SearchMode::WholeDocument;
    const std::size_t heapBefore = platform::HeapBytesInUse();
    FindOrReplaceAll(session, *doc, true, true, count);
    state.PauseTiming();
    undoBytes = static_cast<double>(platform::HeapBytesInUse()) - static_cast<double>(heapBefore);
    const TClock::time_point undoStart = TClock::now();
    UndoStep(*doc, false);
    undoMs = std::chrono::duration<double, std::milli>(TClock::now() - undoStart).count();
    ClearUndoHistory(*doc);
    ClearRedoHistory(*doc);
    state.ResumeTiming();
  }
  state.counters["replaced"] = count;
  state.counters["us_per_occurrence"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * count / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["undo_MiB"] = undoBytes / (1024.0 * 1024.0);
  state.counters["undo_bytes_per_replacement"] = count > 0 ? undoBytes / count : 0;
  state.counters["undo_ms"] = undoMs;
}
BENCHMARK(BM_ReplaceAll100000Occurrences)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// `a*z` over text with many a's and no z tries every a against the rest of the document:
// hours of work. Another thread cancels after 300 ms, as Esc does through the pump; the time
// from the flag to the search's return is measured (goal: under 200 ms).
void BM_CancelToReturn(benchmark::State& state) {
  TFindBenchText& text = FindBenchText(state.range(0));
  double worstMs = 0;
  bool allCancelled = true;
  for (auto _ : state) {
    TSearchCancel cancel;
    TFindBenchSearch search(*text.Doc, u"a*z", true, true, &cancel);
    TClock::time_point cancelledAt{};
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      cancelledAt = TClock::now();
      cancel.Cancelled = true;
    });
    const TFindResult result = search.Next(TDocPos{});
    const TClock::time_point returnedAt = TClock::now();
    canceller.join();
    allCancelled = allCancelled && !result.Found && search.Matcher->Cancelled();
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(returnedAt - cancelledAt).count());
  }
  if (!allCancelled) state.SkipWithError("the search ended before it was cancelled");
  state.counters["worst_cancel_to_return_ms"] = worstMs;
}
BENCHMARK(BM_CancelToReturn)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
