// Painting one A4 page of text at 96 dpi through the page painter: the thousand-page
// document's pattern (headings, body text, list items, a table, footnotes) in Liberation
// Serif and Sans on A4 paper, laid out once, with its third page painted again and again.
// Plain text is the default, unsmoothed path; the smoothed path places every glyph at its
// exact position. Reports milliseconds per page.
#include "bench/LaidOutDocumentTeardown.h"
#include "bench/ThousandPageDocument.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/sections/Section.h"
#include "platform/Application.h"
#include "platform/Surface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace qlx;

constexpr int32_t kPaintedPage = 3;  // 1-based

struct TPagePaintBench {
  qlx::bench::TBenchDoc Bench;
  platform::TSurface Surface;

  TPagePaintBench() {
    // Text is drawn through the toolkit's font loading, which needs the application object.
    static int argc = 1;
    static char name[] = "quillora_bench";
    static char* argv[] = {name, nullptr};
    platform::StartApplication(argc, argv, platform::ApplicationMode::Headless);
    InitLayout();
    TLineLayoutServices& services = LineLayoutServices();
    services.Fonts = &Bench.Fonts;
    services.Tabs = &Bench.Tabs;
    services.DecimalSeparator = u'.';
    Bench.Build(kPaintedPage * 4 + 8);
    TPageFormat& format = Bench.Doc->SectionsInOrder().front()->PageFormat;
    format.PageWidth = 11906;
    format.PageHeight = 16838;
    format.LeftMargin = format.RightMargin = 1134;
    format.TopMargin = format.BottomMargin = 1134;
    format.TextWidth = format.PageWidth - format.LeftMargin - format.RightMargin;
    PaginateToEnd(*Bench.Doc);
  }
  ~TPagePaintBench() {
    qlx::bench::FreeLaidOutDocument(Bench.Doc);
  }

  void Paint(TTextPath path) {
    TPage* page = DocLayout(*Bench.Doc).Page(kPaintedPage - 1);
    if (page == nullptr) return;
    TPageTarget target;
    target.Path = path;
    target.Screen = false;
    const TSize size = PagePixelSize(*page, target);
    if (Surface.Width() != size.Width || Surface.Height() != size.Height) Surface.Allocate(size.Width, size.Height);
    target.Canvas = &Surface.Canvas();
    PaintPage(*page, Bench.Fonts, target, 0, 0, TPagePaintOptions{});
    Surface.Flush();
  }
};

TPagePaintBench* gBench = nullptr;

TPagePaintBench& Shared() {
  if (!gBench) {
    gBench = new TPagePaintBench();
    std::atexit([] {
      delete gBench;
      gBench = nullptr;
      platform::StopApplication();
    });
  }
  return *gBench;
}

void BM_PaintA4PagePlainText(benchmark::State& state) {
  TPagePaintBench& b = Shared();
  b.Paint(TTextPath::Advances);
  for (auto _ : state) b.Paint(TTextPath::Advances);
}
BENCHMARK(BM_PaintA4PagePlainText)->Unit(benchmark::kMillisecond);

void BM_PaintA4PageSmoothedText(benchmark::State& state) {
  TPagePaintBench& b = Shared();
  b.Paint(TTextPath::Positioned);
  for (auto _ : state) b.Paint(TTextPath::Positioned);
}
BENCHMARK(BM_PaintA4PageSmoothedText)->Unit(benchmark::kMillisecond);

}  // namespace
