// Loading speed of a long RTF document (about a thousand pages) through the document loader
// from memory: the reader with its code-page decoding, styles, lists, tables and notes, and
// the loader's fix-ups and table normalisation. No layout runs. Then the speed of saving the
// loaded document back as RTF.
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/Memory.h"
#include "bench/ThousandPageRtf.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using qlx::bench::GeneratedDocument;

void SetUpEngine() {
  static const bool ready = [] {
    qlx::StartEngine();
    qlx::InitEngineGlobals(0x0409);
    if (!qlx::GlobalManagersExist()) qlx::CreateGlobalManagers();
    return true;
  }();
  (void)ready;
}

void BM_RtfLoadFromMemory(benchmark::State& state) {
  SetUpEngine();
  const std::string& rtf = GeneratedDocument();
  for (auto _ : state) {
    auto doc = qlx::NewDoc();
    doc->SetModeFlag(qlx::DocMode::CompleteDocument, true);
    qlx::TDocOpeningOptions options;
    qlx::InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
    if (!qlx::LoadDocument(*doc, options)) state.SkipWithError("the document did not load");
    benchmark::DoNotOptimize(doc->ParagraphCount());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rtf.size()));
  state.counters["MB"] = static_cast<double>(rtf.size()) / 1e6;
}
BENCHMARK(BM_RtfLoadFromMemory)->Unit(benchmark::kMillisecond);

// Saving the same thousand pages back as RTF, once loaded.
void BM_RtfSaveOfLoadedDocument(benchmark::State& state) {
  SetUpEngine();
  static const std::unique_ptr<qlx::TDoc> doc = [] {
    const std::string& rtf = GeneratedDocument();
    auto loaded = qlx::NewDoc();
    loaded->SetModeFlag(qlx::DocMode::CompleteDocument, true);
    qlx::TDocOpeningOptions options;
    qlx::InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
    qlx::LoadDocument(*loaded, options);
    return loaded;
  }();
  qlx::StartEngine();
  size_t bytes = 0;
  for (auto _ : state) {
    qlx::TMemory memory;
    qlx::TDocSavingOptions options;
    options.ToMemory = true;
    options.Target = &memory;
    options.Range = qlx::WholeMainStoryRange(*doc);
    if (qlx::WriteDocument(*doc, options) != 0) state.SkipWithError("the save failed");
    bytes = memory.Size();
    benchmark::DoNotOptimize(memory.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_RtfSaveOfLoadedDocument)->Unit(benchmark::kMillisecond);

}  // namespace
