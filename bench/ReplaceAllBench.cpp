// Replace All of a common word in the long RTF document beside sed doing the same replacement
// on the same file, in one run: the document (1,000 pages, about 3.7 MB of text, and 2,700
// pages, about 10 MB) is written to a file and loaded from it through the document loader, as
// the program opens it; every "story" becomes "tale" along the Find and Replace window's path
// (the whole document from the caret at its start, one undo step), then the step is undone.
// sed reads the same file and writes its result to another file. Counters: the
// replacements, the Undo's time, sed's time and the ratios of Replace All and of Undo to it.
#include "bench/ThousandPageRtf.h"
#include "engine/EngineServices.h"
#include "engine/find/FindSession.h"
#include "engine/find/ReplaceCommands.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/startup/GlobalManagers.h"
#include "platform/Files.h"
#include "platform/ProgramRun.h"
#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using namespace qlx;
using TReplaceClock = std::chrono::steady_clock;

double MillisecondsSince(TReplaceClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TReplaceClock::now() - start).count();
}

std::unique_ptr<TDoc> LoadRtfFile(const std::string& path) {
  const std::optional<Bytes> bytes = platform::ReadWholeFile(platform::Utf8ToUtf16(path));
  if (!bytes) return nullptr;
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  options.Format = kFormatRtf;
  if (!LoadDocument(*doc, options)) return nullptr;
  return doc;
}

// sed's time for the same replacement on the same file, its output written to a file; the
// best of three, as the file is then in the page cache for both.
double SedMilliseconds(const std::string& file, const std::string& output) {
  double best = -1;
  for (int run = 0; run < 3; ++run) {
    const TReplaceClock::time_point start = TReplaceClock::now();
    const platform::TProgramRun sed = platform::RunProgram(
        u"sh", {u"-c", platform::Utf8ToUtf16("sed -e 's/story/tale/g' '" + file + "' > '" + output + "'")}, 600000);
    const double ms = MillisecondsSince(start);
    if (!sed.Started || sed.TimedOut || sed.ExitCode != 0) return -1;
    if (best < 0 || ms < best) best = ms;
  }
  return best;
}

void BM_ReplaceAllBesideSed(benchmark::State& state) {
  static const bool ready = [] {
    StartEngine();
    InitEngineGlobals(0x0409);
    if (!GlobalManagersExist()) CreateGlobalManagers();
    RegisterEditingOperations();
    return true;
  }();
  (void)ready;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quillora-replace-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "long-document.rtf").string();
  std::ofstream(file, std::ios::binary) << bench::GeneratedDocumentOfPages(static_cast<int>(state.range(0)));
  std::unique_ptr<TDoc> doc = LoadRtfFile(file);
  if (!doc) {
    state.SkipWithError("the document could not be loaded");
    return;
  }
  SetDocumentHasWindow(*doc, true);
  const double sedMs = SedMilliseconds(file, (folder / "sed-output.rtf").string());
  THeadlessFindHost host;
  TFindSession session;
  session.SetHost(&host);
  session.FindText = u"story";
  session.ReplaceText = u"tale";
  session.Options = FindOption::ExactMatch;
  int32_t count = 0;
  double replaceMs = 0, undoMs = 0;
  for (auto _ : state) {
    doc->Caret = TDocPos{0, 0};
    SearchStateOf(*doc).Mode = SearchMode::WholeDocument;
    const TReplaceClock::time_point start = TReplaceClock::now();
    FindOrReplaceAll(session, *doc, true, false, count);
    replaceMs = MillisecondsSince(start);
    state.PauseTiming();
    const TReplaceClock::time_point undoStart = TReplaceClock::now();
    UndoStep(*doc, false);
    undoMs = MillisecondsSince(undoStart);
    ClearUndoHistory(*doc);
    ClearRedoHistory(*doc);
    state.ResumeTiming();
  }
  state.counters["replaced"] = count;
  state.counters["replace_ms"] = replaceMs;
  state.counters["undo_ms"] = undoMs;
  state.counters["sed_ms"] = sedMs;
  if (sedMs > 0) {
    state.counters["replace_per_sed"] = replaceMs / sedMs;
    state.counters["undo_per_sed"] = undoMs / sedMs;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ReplaceAllBesideSed)->Arg(1000)->Arg(2700)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
