// Layout of a long document: a 1,000-page document built in memory (headings, body text in
// several runs, list items, a table every few pages, footnotes) paginated from the start with
// the real line builder, then one character typed into a paragraph on page 900 and the
// document laid out again from there. Reports pages per second, the re-layout time and the
// heap in use at its peak.
#include "bench/LaidOutDocumentTeardown.h"
#include "bench/ThousandPageDocument.h"
#include "engine/EngineServices.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/tables/TableRow.h"
#include "engine/operations/undo/Operation.h"
#include "foundation/text/TabTables.h"
#include "platform/HeapUsage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace qlx;
using qlx::bench::TBenchDoc;

constexpr int32_t kTargetPages = 1000;
constexpr int32_t kEditedPage = 900;

// The first body paragraph (not a heading, list item or table paragraph) placed on the page.
int32_t BodyParagraphOnPage(TDoc& doc, int32_t page) {
  for (int32_t p = 0; p < doc.MainParagraphCount(); ++p) {
    const TPar& par = doc.Paragraph(p);
    if (PageOfParagraph(doc, p) != page || par.HasListLabel()) continue;
    if (GetParFormatField(par.Format, TParProp::TableLevel) > 0) continue;
    if (GetParFormatField(par.Format, TParProp::KeepWithNext) > 0) continue;
    return p;
  }
  return -1;
}

// Types text after the paragraph's fifth character, as the editing layer leaves it:
// the text spliced, the lines released.
void TypeText(TPar& par, std::u16string_view text) {
  const std::size_t at = par.BufferOffsetOfChar(5);
  par.Text.Insert(at, text.data(), text.size() * sizeof(char16_t));
  par.TextChanged();
  par.RecountLength();
}

void BM_PaginateThousandPagesAndTypeOnPage900(benchmark::State& state) {
  StartEngine();
  for (auto _ : state) {
    state.PauseTiming();
    TBenchDoc bench;
    TLineLayoutServices& services = LineLayoutServices();
    services.Fonts = &bench.Fonts;
    services.Tabs = &bench.Tabs;
    services.DecimalSeparator = u'.';
    bench.Build(kTargetPages * 4);
    const std::size_t heapBefore = platform::HeapBytesInUse();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    PaginateToEnd(*bench.Doc);
    const double paginate = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    TDocLayout& layout = DocLayout(*bench.Doc);
    const int32_t pages = layout.PageCount();
    const std::size_t heapLaidOut = platform::HeapBytesInUse();

    const int32_t page = std::min(kEditedPage, pages) - 1;
    const int32_t edited = BodyParagraphOnPage(*bench.Doc, page);
    // One letter (the lines keep their heights: the paragraph is replaced in place), then a
    // line's worth of text (a new line: pagination runs again from the page before).
    double relayout = 0, relayoutNewLine = 0;
    bool inPlace = false;
    if (edited >= 0) {
      // The view shows the page typed on; re-pagination runs a few pages past it.
      layout.LastVisiblePage = page;
      auto typeAndRelayout = [&](std::u16string_view text, bool& quick) {
        TypeText(bench.Doc->Paragraph(edited), text);
        const auto t0 = std::chrono::steady_clock::now();
        quick = RelayoutParagraph(*bench.Doc, edited);
        if (!quick) LayoutPostActionsHandler().ApplyPostActions(*bench.Doc, CurrentPostActions(*bench.Doc), false, false);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      };
      relayout = typeAndRelayout(u"x", inPlace);
      bool quick = false;
      relayoutNewLine = typeAndRelayout(std::u16string(90, u'y'), quick);
    }
    const std::size_t heapPeak = std::max(heapLaidOut, platform::HeapBytesInUse());

    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages / std::max(paginate, 1e-9);
    state.counters["relayout_ms"] = relayout * 1000;
    state.counters["relayout_in_place"] = inPlace ? 1 : 0;
    state.counters["relayout_new_line_ms"] = relayoutNewLine * 1000;
    state.counters["edited_page"] = page + 1;
    state.counters["heap_layout_MB"] = static_cast<double>(heapLaidOut - std::min(heapLaidOut, heapBefore)) / 1048576.0;
    state.counters["heap_peak_MB"] = static_cast<double>(heapPeak) / 1048576.0;

    state.PauseTiming();
    qlx::bench::FreeLaidOutDocument(bench.Doc);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PaginateThousandPagesAndTypeOnPage900)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
