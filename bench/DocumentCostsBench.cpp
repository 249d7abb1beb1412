// Costs that must grow no faster than the document: interning the format of each line,
// finding a paragraph's index after an edit near the start, reading the list label of every
// paragraph (as the plain-text writer does), the effective tab stops of a tiny default tab
// width, reading a file with many bookmarks, and the status bar's word count going over an
// unchanged document again after a keystroke. Run each at two sizes: the time per item
// should stay flat.
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/operations/statistics/BackgroundStatistics.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "bench/ThousandPageRtf.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void SetUpEngine() {
  static const bool ready = [] {
    qlx::InitEngineGlobals(0x0409);
    qlx::RegisterEngineStartupSteps();
    if (!qlx::GlobalManagersExist()) qlx::CreateGlobalManagers();
    const qlx::TFontManager* fonts = qlx::GetFontManager();
    qlx::InstallStyleManager(std::make_unique<qlx::TStyleManager>(fonts ? fonts->ArialFont() : qlx::kNoFont));
    qlx::InstallDocumentLoader();
    qlx::InstallListRenumberer();
    return true;
  }();
  (void)ready;
}

std::unique_ptr<qlx::TDoc> LoadRtf(const std::string& rtf) {
  auto doc = qlx::NewDoc();
  doc->SetModeFlag(qlx::DocMode::CompleteDocument, true);
  qlx::TDocOpeningOptions options;
  qlx::InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  if (!qlx::LoadDocument(*doc, options)) return nullptr;
  return doc;
}

void PerItem(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One new format per line, as a document of many distinct runs gives.
void BM_InternDistinctCharFormats(benchmark::State& state) {
  SetUpEngine();
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = qlx::NewDoc();
    qlx::TCharFormat format = qlx::DefaultCharFormat();
    state.ResumeTiming();
    for (int32_t k = 0; k < n; ++k) {
      format[qlx::TCharProp::Spacing] = k;
      benchmark::DoNotOptimize(doc->InternCharFormat(format));
    }
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  PerItem(state);
}
BENCHMARK(BM_InternDistinctCharFormats)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A paragraph inserted at the start moves every other one down by one.
void BM_IndexOfEveryParagraphAfterAnInsertAtTheStart(benchmark::State& state) {
  SetUpEngine();
  const auto n = static_cast<int32_t>(state.range(0));
  auto doc = qlx::NewDoc();
  for (int32_t i = 1; i < n; ++i) doc->AppendParagraph(qlx::TStory::Main, doc->CreatePar());
  for (int32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(doc->Paragraph(i).GetIndex());
  for (auto _ : state) {
    state.PauseTiming();
    doc->InsertParagraph(qlx::TStory::Main, 0, doc->CreatePar());
    state.ResumeTiming();
    for (int32_t i = 1; i < doc->ParagraphCount(); ++i) benchmark::DoNotOptimize(doc->Paragraph(i).GetIndex());
  }
  PerItem(state);
}
BENCHMARK(BM_IndexOfEveryParagraphAfterAnInsertAtTheStart)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

std::string NumberedList(int items) {
  std::string s =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
      "{\\*\\listtable{\\list\\listtemplateid1\\listid1{\\listlevel\\levelnfc0\\levelstartat1\\fi-360\\li720"
      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n";
  for (int i = 0; i < items; ++i) s += "\\pard\\ls1\\ilvl0 Item " + std::to_string(i) + "\\par\n";
  return s + "}";
}

// Every label of a long list, read as a writer of plain text reads them.
void BM_ListLabelOfEveryParagraph(benchmark::State& state) {
  SetUpEngine();
  const auto doc = LoadRtf(NumberedList(static_cast<int>(state.range(0))));
  if (!doc) {
    state.SkipWithError("the document did not load");
    return;
  }
  for (auto _ : state) {
    std::size_t total = 0;
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i) total += doc->Paragraph(i).GetListLabelText().size();
    benchmark::DoNotOptimize(total);
  }
  PerItem(state);
}
BENCHMARK(BM_ListLabelOfEveryParagraph)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// Paragraphs alternating between two tab tables, with a default tab width of one twip.
void BM_PrepareTabStopsOfATinyDefaultWidth(benchmark::State& state) {
  qlx::TTabManager tabs;
  qlx::TTabTable own;
  qlx::AddTabStopParts(own, 1000, 0, 0);
  const int32_t ownIndex = tabs.InternTable(own);
  int32_t k = 0;
  for (auto _ : state) {
    tabs.PrepareTabStops({(k++ & 1) ? ownIndex : 0, 0, 1});
    benchmark::DoNotOptimize(tabs.WorkTable().data());
  }
}
BENCHMARK(BM_PrepareTabStopsOfATinyDefaultWidth)->Unit(benchmark::kMicrosecond);

std::string Bookmarks(int count) {
  std::string s = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n";
  for (int i = 0; i < count; ++i)
    s += "{\\*\\bkmkstart mark" + std::to_string(i) + "}Word{\\*\\bkmkend mark" + std::to_string(i) + "} \\par\n";
  return s + "}";
}

void BM_ReadManyBookmarks(benchmark::State& state) {
  SetUpEngine();
  const std::string rtf = Bookmarks(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto doc = LoadRtf(rtf);
    if (!doc) state.SkipWithError("the document did not load");
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  PerItem(state);
}
BENCHMARK(BM_ReadManyBookmarks)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The thousand-page document, loaded with the engine set up; none, and the benchmark
// skipped, when it does not load.
std::unique_ptr<qlx::TDoc> ThousandPagesOrSkip(benchmark::State& state) {
  SetUpEngine();
  auto doc = LoadRtf(qlx::bench::GeneratedDocument());
  if (!doc) state.SkipWithError("the document did not load");
  return doc;
}

}  // namespace

// The status bar's word count after a keystroke: a new sweep over the thousand-page document
// whose paragraphs it has counted before, checking each against its kept counts, ending with
// the totals, which check every paragraph once more in one go (that last part is not split
// into the idle pass's slices, so it holds a keystroke that comes meanwhile).
void BM_WordCountSweepOfAnUnchangedThousandPages(benchmark::State& state) {
  const auto doc = ThousandPagesOrSkip(state);
  if (!doc) return;
  qlx::TBackgroundStatistics counter;
  const auto unbounded = [] { return uint32_t{0}; };
  counter.Restart(*doc);
  counter.Step(*doc, unbounded, 1);
  for (auto _ : state) {
    counter.Restart(*doc);
    // A clock that never moves: the whole sweep in one step.
    benchmark::DoNotOptimize(counter.Step(*doc, unbounded, 1));
  }
  state.SetItemsProcessed(state.iterations() * doc->ParagraphCount());
}
BENCHMARK(BM_WordCountSweepOfAnUnchangedThousandPages)->Unit(benchmark::kMillisecond);

// The status bar's first count of the thousand-page document after it opened: every
// paragraph counted from its text, which the idle pass spreads over its slices while the
// user may already type.
void BM_WordCountOfAThousandPagesCountedAfresh(benchmark::State& state) {
  const auto doc = ThousandPagesOrSkip(state);
  if (!doc) return;
  const auto unbounded = [] { return uint32_t{0}; };
  for (auto _ : state) {
    qlx::TBackgroundStatistics counter;
    benchmark::DoNotOptimize(counter.Step(*doc, unbounded, 1));
  }
  state.SetItemsProcessed(state.iterations() * doc->ParagraphCount());
}
BENCHMARK(BM_WordCountOfAThousandPagesCountedAfresh)->Unit(benchmark::kMillisecond);
