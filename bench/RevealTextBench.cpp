// The Reveal Formatting panel's report on the thousand-page document after one keystroke, as
// the panel's content update rebuilds it on the refresh pass that follows the key: one
// character typed on page 900 (untimed, undone after each round), then the report built for
// the text at the caret, for a selected paragraph, and for the whole document. The panel
// showed the report before the key, so it is built once before the rounds (untimed). The
// timed build runs in a function of its own, for counting its instructions alone:
// valgrind --tool=callgrind --toggle-collect='*RevealReportAfterKeystroke*'.
#include "bench/LaidOutDocumentTeardown.h"
#include "bench/WindowedBenchDocument.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "ui/panels/reveal/RevealText.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qlx;

constexpr int32_t kRevealPages = 1000;
constexpr int32_t kRevealPage = 900;

struct TRevealBench {
  qlx::bench::TBenchDoc Bench;
  int32_t Par = -1;

  TRevealBench() {
    qlx::bench::BuildWindowedBenchDocument(Bench, kRevealPages * 4);
    RegisterEditingOperations();
    TDoc& doc = *Bench.Doc;
    Paginate(doc, 0, kRevealPage);
    for (int32_t p = 0; p < doc.MainParagraphCount() && Par < 0; ++p)
      if (PageOfParagraph(doc, p) == kRevealPage - 1 && !doc.Paragraph(p).HasListLabel() && doc.Paragraph(p).Length > 20) Par = p;
  }
  ~TRevealBench() { qlx::bench::FreeLaidOutDocument(Bench.Doc); }

  void TypeKey() {
    TDoc& doc = *Bench.Doc;
    ClearSelection(doc, 0);
    MakePos(Par, 5, doc.Caret);
    TTypeTextArgs args;
    args.Text = u"x";
    PerformOperation(doc, OpCode::TypeText, args);
  }
};

[[gnu::noinline]] std::size_t RevealReportAfterKeystroke(TDoc& doc, const TRevealOptions& options) {
  return BuildRevealText(doc, options).size();
}

// scope: 0 the caret, 1 the caret's paragraph selected, 2 the whole document.
void BM_RevealTextAfterKeystroke(benchmark::State& state) {
  TRevealBench b;
  if (b.Par < 0) {
    state.SkipWithError("no body paragraph on the page");
    return;
  }
  TDoc& doc = *b.Bench.Doc;
  TRevealOptions options;
  options.WholeDocument = state.range(0) == 2;
  std::size_t length = 0;
  if (state.range(0) == 1) SetSelection(doc, b.Par, 0, 0, doc.Paragraph(b.Par).Length - 1, b.Par);
  BuildRevealText(doc, options);
  for (auto _ : state) {
    state.PauseTiming();
    b.TypeKey();
    if (state.range(0) == 1) SetSelection(doc, b.Par, 0, 0, doc.Paragraph(b.Par).Length - 1, b.Par);
    state.ResumeTiming();
    length = RevealReportAfterKeystroke(doc, options);
    state.PauseTiming();
    UndoStep(doc, true);
    state.ResumeTiming();
  }
  state.counters["report_units"] = static_cast<double>(length);
}
BENCHMARK(BM_RevealTextAfterKeystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
