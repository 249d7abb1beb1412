// Typing on page 900 of the thousand-page document, the way the document window does it: one
// character through the operation dispatcher, which records the step and applies the
// post-actions, which lay out again what the edit needs. The document is paginated to its
// end once; each keystroke is timed and then undone (untimed), so every round types into the
// same text. Reports milliseconds per keystroke and the pages still laid out afterwards.
#include "bench/LaidOutDocumentTeardown.h"
#include "bench/ThousandPageDocument.h"
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EnginePools.h"
#include "engine/model/document/PostActions.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/text/Typing.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qlx;

constexpr int32_t kPages = 1000;
constexpr int32_t kTypedPage = 900;  // 1-based, as the user counts

// The first body paragraph placed on the page (not a heading, list item or table cell).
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

// The thousand-page document laid out to its end, shown at the page typed on.
struct TTypingDoc {
  bench::TBenchDoc Bench;
  int32_t Edited = -1;
  int32_t Page = 0;

  TTypingDoc() {
    InitEngineGlobals(0x0409);
    InitLayout();
    RegisterEditingOperations();
    TLineLayoutServices& services = LineLayoutServices();
    services.Fonts = &Bench.Fonts;
    services.Tabs = &Bench.Tabs;
    services.DecimalSeparator = u'.';
    Bench.Build(kPages * 4);
    PaginateToEnd(*Bench.Doc);
    TDocLayout& layout = DocLayout(*Bench.Doc);
    Page = std::min(kTypedPage, layout.PageCount()) - 1;
    Edited = BodyParagraphOnPage(*Bench.Doc, Page);
    layout.LastVisiblePage = Page;
  }
  ~TTypingDoc() {
    qlx::bench::FreeLaidOutDocument(Bench.Doc);
  }
  void Type(const TTypeTextArgs& args) {
    MakePos(Edited, 5, Bench.Doc->Caret);
    Bench.Doc->Selection().Clear();
    PerformOperation(*Bench.Doc, OpCode::TypeText, args);
  }
};

// The program's path: the dispatcher records the step and applies its post-actions.
void BM_TypeOneCharacterOnPage900(benchmark::State& state) {
  TTypingDoc d;
  if (d.Edited < 0) {
    state.SkipWithError("no body paragraph on the page");
    return;
  }
  TDoc& doc = *d.Bench.Doc;
  SetDocumentHasWindow(doc, true);
  TTypeTextArgs args;
  args.Text = u"x";
  for (auto _ : state) {
    d.Type(args);
    state.PauseTiming();
    UndoStep(doc, true);
    state.ResumeTiming();
  }
  state.counters["pages_laid_out_after"] = DocLayout(doc).PageCount();
  state.counters["typed_page"] = d.Page + 1;
}
BENCHMARK(BM_TypeOneCharacterOnPage900)->Unit(benchmark::kMillisecond)->Iterations(20);

// For comparison, the same keystroke followed by what the post-actions do for any other
// edit of the paragraph: pagination again from the page before it to five pages past the
// view, the later pages dropped.
void BM_TypeOneCharacterOnPage900Repaginating(benchmark::State& state) {
  TTypingDoc d;
  if (d.Edited < 0) {
    state.SkipWithError("no body paragraph on the page");
    return;
  }
  TDoc& doc = *d.Bench.Doc;
  TTypeTextArgs args;
  args.Text = u"x";
  for (auto _ : state) {
    d.Type(args);  // no window: the step's post-actions are dropped, then applied as below
    TPostActions& actions = CurrentPostActions(doc);
    actions.FirstParagraph = d.Edited;
    LayoutPostActionsHandler().ApplyPostActions(doc, actions, false, true);
  }
  state.counters["pages_laid_out_after"] = DocLayout(doc).PageCount();
  state.counters["typed_page"] = d.Page + 1;
}
BENCHMARK(BM_TypeOneCharacterOnPage900Repaginating)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
