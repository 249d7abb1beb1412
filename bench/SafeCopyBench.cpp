// How long a safe copy of the thousand-page RTF document holds the program's thread: written
// here and now (as an emergency still writes it), against started in a copy of the program
// (as the main window's round writes it), where the program waits only for the copy to be
// taken. The copy's own write is waited for outside the timing, and its result checked.
#include "bench/ThousandPageRtf.h"
#include "engine/EngineServices.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/writers/saving/SafeCopies.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace qlx;

std::unique_ptr<TDoc> LoadThousandPages() {
  InitEngineGlobals(0x0409);
  StartEngine();
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  const std::string& rtf = bench::GeneratedDocument();
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
  if (!LoadDocument(*doc, options)) return nullptr;
  return doc;
}

// The document as an edit leaves it: modified and changed since its last safe copy.
void MarkEdited(TDoc& doc) {
  doc.SetModified(true);
  doc.SetModeFlag(OpMode::ChangedSinceAutoSave, true);
}

// range(0): 0 written on the program's thread, 1 by a copy of the program.
void BM_SafeCopyOfAThousandPagesHoldsTheProgram(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillora-safe-copy-bench";
  std::filesystem::create_directories(folder);
  SetSafeCopyFolderForTesting(String(folder.u16string()));
  const std::unique_ptr<TDoc> doc = LoadThousandPages();
  if (!doc) {
    state.SkipWithError("the document did not load");
    return;
  }
  const bool beside = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    MarkEdited(*doc);
    state.ResumeTiming();
    const TSafeCopyResult result = beside ? StartSafeCopy(*doc) : WriteSafeCopy(*doc);
    state.PauseTiming();
    if (beside && result == TSafeCopyResult::Running) {
      TSafeCopyResult finished = TSafeCopyResult::Running;
      while ((finished = FinishSafeCopy(*doc)) == TSafeCopyResult::Running)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (finished != TSafeCopyResult::Written) state.SkipWithError("the copy of the program wrote no safe copy");
    } else if (result != TSafeCopyResult::Written) {
      state.SkipWithError("no safe copy was written");
    }
    state.ResumeTiming();
  }
  state.counters["copy_kib"] =
      static_cast<double>(std::filesystem::file_size(std::filesystem::path(SafeCopyFileOf(*doc)))) / 1024.0;
  ReleaseSafeCopy(*doc, TSafeCopyDisposal::Delete);
  SetSafeCopyFolderForTesting({});
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SafeCopyOfAThousandPagesHoldsTheProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The least a snapshot of the document made inside the program would cost: every paragraph
// of the thousand pages copied into a window-less document (its text with the inline tags and
// its format), as a write taken from a private copy would need before the copy could be
// written beside the typing. The document's object tables (lists, fields, rows, shapes,
// sections) come on top of this.
void BM_ParagraphCopyOfAThousandPages(benchmark::State& state) {
  const std::unique_ptr<TDoc> doc = LoadThousandPages();
  if (!doc) {
    state.SkipWithError("the document did not load");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    const std::unique_ptr<TDoc> copy = NewDoc();
    bytes = 0;
    for (int32_t i = 0; i < doc->ParagraphCount(); ++i) {
      const TPar& source = doc->Paragraph(i);
      std::unique_ptr<TPar> par = copy->CreatePar();
      par->Text.Assign(source.Text);
      par->Format = source.Format;
      par->Length = source.Length;
      bytes += source.Text.Size();
      copy->AppendParagraph(TStory::Main, std::move(par));
    }
    benchmark::DoNotOptimize(copy.get());
  }
  // The objects a full copy would carry besides the paragraphs.
  state.counters["lists"] = static_cast<double>(doc->ListCount());
  state.counters["sections"] = static_cast<double>(doc->SectionCount());
  state.counters["range_objects"] = static_cast<double>(doc->RangeObjects().size());
  state.counters["shapes"] = static_cast<double>(doc->ShapeCount());
  state.counters["char_formats"] = static_cast<double>(doc->CharFormatCount());
  state.counters["paragraphs"] = static_cast<double>(doc->ParagraphCount());
  state.counters["text_kib"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_ParagraphCopyOfAThousandPages)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
