// Painting the view of a long document: the thousand-page document laid out up to page 500,
// a 1280 by 1024 view at 100% showing that page painted whole (pages through the stand-in
// page painter that draws every line with the line painter), then scrolled by one screen
// (too far to move pixels: a whole paint) and by three lines (the pixels move and only the
// strip that came into view is painted). Reports milliseconds per call.
#include "bench/LaidOutDocumentTeardown.h"
#include "bench/ThousandPageDocument.h"
#include "engine/EngineServices.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/EnginePools.h"
#include "platform/Application.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/ViewPagePainter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace qlx;

constexpr int32_t kShownPage = 500;  // 1-based, as the user counts

// The document laid out to just past the page, shown at its top in a 1280 by 1024 view.
struct TViewBench {
  qlx::bench::TBenchDoc Bench;
  std::unique_ptr<TDocView> View;
  std::unique_ptr<TViewPagePainter> Pages;
  std::unique_ptr<TViewPainter> Painter;
  platform::TSurface Window{1280, 1024};
  TPoint Origin;

  TViewBench() {
    // Text is drawn with the toolkit's glyph rendering, which needs the application object.
    static int argc = 1;
    static char name[] = "quillora_bench";
    static char* argv[] = {name, nullptr};
    platform::StartApplication(argc, argv, platform::ApplicationMode::Headless);
    StartEngine();
    TLineLayoutServices& services = LineLayoutServices();
    services.Fonts = &Bench.Fonts;
    services.Tabs = &Bench.Tabs;
    services.DecimalSeparator = u'.';
    // Rounds fill a little over a quarter page each.
    Bench.Build(kShownPage * 4 + 40);
    Paginate(*Bench.Doc, 0, kShownPage + 2);
    View = std::make_unique<TDocView>(*Bench.Doc);
    View->Area = {0, 0, 1280, 1024};
    View->Rearrange();
    View->ScrollTo({0, View->PageRect(kShownPage - 1).Top});
    Origin = View->Scroll;
    Pages = std::make_unique<TViewPagePainter>(Bench.Fonts, View.get());
    Painter = std::make_unique<TViewPainter>(*View, *Pages);
    Painter->Paint(&Window);
  }
  ~TViewBench() {
    Painter.reset();
    View.reset();
    qlx::bench::FreeLaidOutDocument(Bench.Doc);
  }
};

TViewBench* gBench = nullptr;

// Made on first use; freed, with the application, before the toolkit's own exit handlers run
// (the application object must not outlive main's return unstopped).
TViewBench& Shared() {
  if (!gBench) {
    gBench = new TViewBench();
    std::atexit([] {
      delete gBench;
      gBench = nullptr;
      platform::StopApplication();
    });
  }
  return *gBench;
}

void BM_PaintScreenOfPage500(benchmark::State& state) {
  TViewBench& b = Shared();
  b.View->ScrollTo(b.Origin);
  for (auto _ : state) b.Painter->Paint(&b.Window);
  state.counters["page"] = b.View->FirstVisiblePage() + 1;
}
BENCHMARK(BM_PaintScreenOfPage500)->Unit(benchmark::kMillisecond);

void BM_ScrollOneScreen(benchmark::State& state) {
  TViewBench& b = Shared();
  b.View->ScrollTo(b.Origin);
  b.Painter->Paint(&b.Window);
  int32_t direction = 1;
  for (auto _ : state) {
    b.Painter->ScrollByScreens(direction, &b.Window);
    direction = -direction;
  }
}
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMillisecond);

void BM_ScrollThreeLines(benchmark::State& state) {
  TViewBench& b = Shared();
  b.View->ScrollTo(b.Origin);
  b.Painter->Paint(&b.Window);
  int32_t direction = 1;
  for (auto _ : state) {
    b.Painter->ScrollByLines(3 * direction, &b.Window);
    direction = -direction;
  }
}
BENCHMARK(BM_ScrollThreeLines)->Unit(benchmark::kMillisecond);

}  // namespace
