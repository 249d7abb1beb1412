// Saving the thousand-page benchmark document as DOCX into memory, through the save dispatcher
// as the program saves it: the package's size per second of writing (MB/s of the written
// package and of its parts before compression) and the heap the write holds at its peak
// above what the document itself holds, sampled while the write runs.
#include "bench/HeapPeakSampler.h"
#include "bench/SameDocumentFormats.h"
#include "bench/ThousandPageDocument.h"
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/writers/docx/DocxWriter.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/text/Memory.h"
#include "foundation/packages/UnpackedZip.h"
#include "platform/HeapUsage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

using namespace qlx;
using qlx::bench::TBenchDoc;
using qlx::bench::THeapPeakSampler;

constexpr int32_t kDocxBenchPages = 1000;

void BM_DocxWriteThousandPages(benchmark::State& state) {
  StartEngine();
  TBenchDoc bench;
  bench.Build(kDocxBenchPages * 4);
  TDoc& doc = *bench.Doc;
  size_t packageBytes = 0;
  uint64_t partBytes = 0;
  double seconds = 0;
  size_t heapPeak = 0;
  for (auto _ : state) {
    TMemory memory;
    TDocSavingOptions options = bench::DocxIntoMemory(doc, memory);
    const size_t heapBefore = platform::HeapBytesInUse();
    THeapPeakSampler sampler;
    const auto start = std::chrono::steady_clock::now();
    if (WriteDocument(doc, options) != 0) state.SkipWithError("the document was not written");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t peak = sampler.Stop();
    heapPeak = std::max(heapPeak, peak - std::min(heapBefore, peak));
    packageBytes = memory.Size();
    state.PauseTiming();
    partBytes = 0;
    TUnpackedZip zip(std::string_view(reinterpret_cast<const char*>(memory.Data()), memory.Size()), String());
    for (const TZipEntry& entry : zip.Entries()) partBytes += entry.UncompressedSize;
    state.ResumeTiming();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["pages_built"] = kDocxBenchPages;
  state.counters["paragraphs"] = doc.MainParagraphCount();
  state.counters["package_MB"] = static_cast<double>(packageBytes) / 1e6;
  state.counters["parts_MB"] = static_cast<double>(partBytes) / 1e6;
  state.counters["package_MB_per_s"] = static_cast<double>(packageBytes) / 1e6 * iterations / std::max(seconds, 1e-9);
  state.counters["parts_MB_per_s"] = static_cast<double>(partBytes) / 1e6 * iterations / std::max(seconds, 1e-9);
  state.counters["heap_peak_MB"] = static_cast<double>(heapPeak) / 1048576.0;
}
BENCHMARK(BM_DocxWriteThousandPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
