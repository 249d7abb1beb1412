// Saving the thousand-page benchmark document as an eBook, as the Save as eBook command does
// once its dialog closed: the document loaded through the document loader with the engine
// started as the program starts it, then the whole export (preparation and its undo, chapter
// plan, style sheet, chapter files, package, zip, the file written). Reported: wall time per
// export, the heap the export holds at its peak above the loaded document, the process's
// peak resident memory and the size of the book. With notes numbered as the pages show them
// the document is laid out to its end first, as a document open in a window would be.
#include "bench/HeapPeakSampler.h"
#include "bench/ThousandPageRtf.h"
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/writers/epub/EbookExport.h"
#include "foundation/startup/GlobalManagers.h"
#include "platform/Files.h"
#include "platform/HeapUsage.h"
#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace qlx;

std::unique_ptr<TDoc> LoadBenchDocument() {
  StartEngine();
  InitEngineGlobals(0x0409);
  if (!GlobalManagersExist()) CreateGlobalManagers();
  const std::string& rtf = qlx::bench::GeneratedDocument();
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  if (!LoadDocument(*doc, options)) return nullptr;
  return doc;
}

void BM_EbookExportThousandPages(benchmark::State& state) {
  // Loaded for each variant and freed before the program's shutdown frees the engine.
  const std::unique_ptr<TDoc> doc = LoadBenchDocument();
  if (!doc) {
    state.SkipWithError("the document did not load");
    return;
  }
  TEbookSettings settings;
  settings.ContinuousNotes = state.range(0) != 0;
  settings.LimitSize = state.range(1) != 0;
  TSaveDocAsEbook_Options book;
  book.Title = u"A long document";
  book.Author = u"Bench";
  const std::string target =
      (std::filesystem::temp_directory_path() / ("qlx-ebook-bench-" + std::to_string(getpid()) + ".epub")).string();
  double seconds = 0;
  size_t heapPeak = 0;
  TEbookExportResult result;
  for (auto _ : state) {
    const size_t heapBefore = platform::HeapBytesInUse();
    qlx::bench::THeapPeakSampler sampler;
    const auto start = std::chrono::steady_clock::now();
    result = ExportEbook(*doc, platform::Utf8ToUtf16(target), book, settings);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t peak = sampler.Stop();
    heapPeak = std::max(heapPeak, peak - std::min(heapBefore, peak));
    if (!result.Written) state.SkipWithError("the book was not written");
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["seconds_per_export"] = seconds / std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["heap_peak_MB"] = static_cast<double>(heapPeak) / 1048576.0;
  state.counters["max_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["book_MB"] = static_cast<double>(platform::FileSizeOf(platform::Utf8ToUtf16(target)).value_or(0)) / 1e6;
  state.counters["chapter_files"] = result.ChapterFiles;
  state.counters["passes"] = result.Passes;
  platform::DeleteFileAt(platform::Utf8ToUtf16(target));
}
// Arguments: continuous note numbers (no layout needed), the 300 KB file limit.
BENCHMARK(BM_EbookExportThousandPages)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
