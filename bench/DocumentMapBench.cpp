// The document map's heading list on the thousand-page document after one keystroke, as the
// board's refresh pass after the key builds it: the list brought up to date, the heading that
// holds the caret found and the map's rows worked out. Each round chapter title is a heading
// (levels 1 to 3 in turn, some four thousand headings). One character is typed on page 900
// (untimed, undone after each round), either into body text or into a heading's text.
#include "bench/LaidOutDocumentTeardown.h"
#include "bench/WindowedBenchDocument.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "ui/panels/docmap/DocMapModel.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qlx;

constexpr int32_t kDocMapPages = 1000;
constexpr int32_t kDocMapPage = 900;

struct TDocMapBench {
  qlx::bench::TBenchDoc Bench;
  int32_t BodyPar = -1;
  int32_t HeadingPar = -1;
  int32_t Headings = 0;

  TDocMapBench() {
    qlx::bench::BuildWindowedBenchDocument(Bench, kDocMapPages * 4);
    RegisterEditingOperations();
    TDoc& doc = *Bench.Doc;
    for (int32_t p = 0; p < doc.MainParagraphCount(); ++p) {
      // Every paragraph's level set: the fixture leaves the field as its format starts.
      TPar& par = doc.Paragraph(p);
      const bool chapter = par.PlainText().rfind(u"Chapter ", 0) == 0;
      SetParFormatField(par.Format, TParProp::OutlineLevel, chapter ? Headings++ % 3 : kDocMapBodyLevel);
    }
    Paginate(doc, 0, kDocMapPage);
    for (int32_t p = 0; p < doc.MainParagraphCount() && (BodyPar < 0 || HeadingPar < 0); ++p) {
      if (PageOfParagraph(doc, p) != kDocMapPage - 1) continue;
      const bool heading = GetParFormatField(doc.Paragraph(p).Format, TParProp::OutlineLevel) != kDocMapBodyLevel;
      if (heading && HeadingPar < 0) HeadingPar = p;
      if (!heading && BodyPar < 0 && !doc.Paragraph(p).HasListLabel() && doc.Paragraph(p).Length > 20) BodyPar = p;
    }
    // The list as the map first shows it, before any key.
    RefreshHeadingList(doc);
  }
  ~TDocMapBench() {
    ForgetHeadingListsExcept({});
    qlx::bench::FreeLaidOutDocument(Bench.Doc);
  }

  void TypeKey(int32_t par) {
    TDoc& doc = *Bench.Doc;
    ClearSelection(doc, 0);
    MakePos(par, 5, doc.Caret);
    TTypeTextArgs args;
    args.Text = u"x";
    PerformOperation(doc, OpCode::TypeText, args);
  }
};

// Where the key goes: 0 body text, 1 a heading's text.
void BM_DocumentMapAfterKeystroke(benchmark::State& state) {
  TDocMapBench b;
  const int32_t par = state.range(0) == 1 ? b.HeadingPar : b.BodyPar;
  if (par < 0) {
    state.SkipWithError("no such paragraph on the page");
    return;
  }
  TDoc& doc = *b.Bench.Doc;
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.TypeKey(par);
    state.ResumeTiming();
    RefreshHeadingList(doc);
    const TDocMapItems& items = HeadingListOf(doc);
    benchmark::DoNotOptimize(FindHeadingAtParagraph(items, MapReferenceParagraph(doc), kDocMapDeepestLevel));
    rows = DocMapRows(items, kDocMapDeepestLevel).size();
    state.PauseTiming();
    UndoStep(doc, true);
    RefreshHeadingList(doc);
    state.ResumeTiming();
  }
  state.counters["headings"] = static_cast<double>(b.Headings);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DocumentMapAfterKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
