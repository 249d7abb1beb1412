// What the document window does for the thousand-page document, through the engine's view
// and view painter as the window drives them: the first paint of a freshly opened document
// (only the pages in view are laid out; pagination goes on afterwards in the idle pass), and
// a keystroke on page 900 up to the repainted view: the character typed through the
// operation dispatcher with the quick re-layout of its paragraph, the caret placed again and
// the whole view painted into the off-screen surface. Reports milliseconds per call and the
// pages laid out at the time, which shows that neither paginates the document.
#include "bench/LaidOutDocumentTeardown.h"
#include "bench/ThousandPageDocument.h"
#include "bench/WindowedBenchDocument.h"
#include "engine/EngineServices.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/ViewPagePainter.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/EnginePools.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "platform/Application.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace qlx;

constexpr int32_t kWindowPages = 1000;
constexpr int32_t kKeystrokePage = 900;  // 1-based, as the user counts
constexpr TViewArea kWindowArea{0, 0, 1000, 700};

struct TWindowBench {
  qlx::bench::TBenchDoc Bench;

  TWindowBench() {
    qlx::bench::BuildWindowedBenchDocument(Bench, kWindowPages * 4);
  }
  ~TWindowBench() {
    qlx::bench::FreeLaidOutDocument(Bench.Doc);
  }
};

// From no layout at all to the first screen painted, as a window opening the document does.
void BM_FirstPaintOfThousandPageDocument(benchmark::State& state) {
  // Each benchmark has the document to itself: the pools it empties at the end are shared.
  TWindowBench b;
  TDoc& doc = *b.Bench.Doc;
  int32_t pagesAtFirstPaint = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreeLayout(doc);
    state.ResumeTiming();
    TDocView view(doc);
    view.Area = kWindowArea;
    view.Rearrange();
    TViewPagePainter pages(b.Bench.Fonts, &view);
    TViewPainter painter(view, pages);
    view.EnsureVisiblePages();
    painter.Paint(nullptr);
    benchmark::DoNotOptimize(painter.Surface().Row(0));
    pagesAtFirstPaint = DocLayout(doc).PageCount();
  }
  state.counters["pages_laid_out"] = pagesAtFirstPaint;
}
BENCHMARK(BM_FirstPaintOfThousandPageDocument)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first body paragraph on a page.
int32_t WindowBenchParagraphOnPage(TDoc& doc, int32_t page) {
  for (int32_t p = 0; p < doc.MainParagraphCount(); ++p)
    if (PageOfParagraph(doc, p) == page && !doc.Paragraph(p).HasListLabel()) return p;
  return -1;
}

void BM_KeystrokeToPaintOnPage900(benchmark::State& state) {
  TWindowBench b;
  TDoc& doc = *b.Bench.Doc;
  FreeLayout(doc);
  // The user scrolled to page 900: pagination reached it, the rest is not laid out yet.
  Paginate(doc, 0, kKeystrokePage);
  TDocView view(doc);
  view.Area = kWindowArea;
  view.Rearrange();
  const int32_t page = std::min(kKeystrokePage, DocLayout(doc).PageCount()) - 1;
  view.ScrollTo({0, view.PageRect(page).Top});
  DocLayout(doc).LastVisiblePage = page;
  TViewPagePainter pages(b.Bench.Fonts, &view);
  TViewPainter painter(view, pages);
  painter.Paint(nullptr);
  const int32_t par = WindowBenchParagraphOnPage(doc, page);
  if (par < 0) {
    state.SkipWithError("no body paragraph on the page");
    return;
  }
  TTypeTextArgs args;
  args.Text = u"x";
  using TClock = std::chrono::steady_clock;
  TClock::duration layoutTime{}, paintTime{};
  for (auto _ : state) {
    state.PauseTiming();
    MakePos(par, 5, doc.Caret);
    doc.Selection().Clear();
    state.ResumeTiming();
    const TClock::time_point start = TClock::now();
    PerformOperation(doc, OpCode::TypeText, args);
    view.SyncArrangement();
    const TDocPos caret = doc.Caret;
    SetCaretAtParChar(view, caret.Par, caret.Offset, CaretSet::NoLineEndAdjust | CaretSet::NoRefresh, caret.Line);
    const TClock::time_point laidOut = TClock::now();
    painter.Paint(nullptr);
    paintTime += TClock::now() - laidOut;
    layoutTime += laidOut - start;
    state.PauseTiming();
    UndoStep(doc, true);
    state.ResumeTiming();
  }
  state.counters["pages_laid_out_after"] = DocLayout(doc).PageCount();
  state.counters["typed_page"] = page + 1;
  const double rounds = std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["layout_ms"] = std::chrono::duration<double, std::milli>(layoutTime).count() / rounds;
  state.counters["paint_ms"] = std::chrono::duration<double, std::milli>(paintTime).count() / rounds;
}
BENCHMARK(BM_KeystrokeToPaintOnPage900)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
