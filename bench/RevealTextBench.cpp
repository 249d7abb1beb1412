// The Reveal Formatting panel's report on the thousand-page document after one keystroke, as
// the panel's content update rebuilds it on the refresh pass that follows the key: one
// character typed on page 900 (untimed, undone after each round), then the report built for
// the text at the caret, for a selected paragraph, and for the whole document. The panel
// showed the report before the key, so it is built once before the rounds (untimed). The
// timed build runs in a function of its own, for counting its instructions alone:
// valgrind --tool=callgrind --toggle-collect='*RevealReportAfterKeystroke*'.
#include "bench/KeystrokeBenchDocument.h"
#include "engine/operations/selection/SelectionModel.h"
#include "ui/panels/reveal/RevealText.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qlx;

[[gnu::noinline]] std::size_t RevealReportAfterKeystroke(TDoc& doc, const TRevealOptions& options) {
  return BuildRevealText(doc, options).size();
}

// scope: 0 the caret, 1 the caret's paragraph selected, 2 the whole document.
void BM_RevealTextAfterKeystroke(benchmark::State& state) {
  qlx::bench::TKeystrokeBenchDocument b;
  const int32_t par = b.ParagraphOnPage([&b](int32_t p) { return b.IsPlainText(p); });
  if (par < 0) {
    state.SkipWithError("no body paragraph on the page");
    return;
  }
  TDoc& doc = b.Doc();
  TRevealOptions options;
  options.WholeDocument = state.range(0) == 2;
  std::size_t length = 0;
  if (state.range(0) == 1) SetSelection(doc, par, 0, 0, doc.Paragraph(par).Length - 1, par);
  BuildRevealText(doc, options);
  for (auto _ : state) {
    state.PauseTiming();
    b.TypeKey(par);
    if (state.range(0) == 1) SetSelection(doc, par, 0, 0, doc.Paragraph(par).Length - 1, par);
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
