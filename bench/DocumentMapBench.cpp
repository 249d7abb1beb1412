// The document map's heading list on the thousand-page document after one keystroke, as the
// board's refresh pass after the key builds it: the list brought up to date, the heading that
// holds the caret found and the map's rows worked out. Each round chapter title is a heading
// (levels 1 to 3 in turn, some four thousand headings). One character is typed on page 900
// (untimed, undone after each round), either into body text or into a heading's text.
#include "bench/KeystrokeBenchDocument.h"
#include "engine/model/formats/ParFormat.h"
#include "ui/panels/docmap/DocMapModel.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qlx;

// Every paragraph's level set (the fixture leaves the field as its format starts): each
// chapter title a heading of levels 1 to 3 in turn, the rest body text. Answers the headings.
int32_t MakeChapterTitlesHeadings(TDoc& doc) {
  int32_t headings = 0;
  for (int32_t p = 0; p < doc.MainParagraphCount(); ++p) {
    TPar& par = doc.Paragraph(p);
    const bool chapter = par.PlainText().rfind(u"Chapter ", 0) == 0;
    SetParFormatField(par.Format, TParProp::OutlineLevel, chapter ? headings++ % 3 : kDocMapBodyLevel);
  }
  return headings;
}

bool IsMapHeading(TDoc& doc, int32_t par) {
  return GetParFormatField(doc.Paragraph(par).Format, TParProp::OutlineLevel) != kDocMapBodyLevel;
}

// The map's refresh after the key; the rows it shows. A function of its own, for counting its
// instructions alone: valgrind --tool=callgrind --toggle-collect='*DocumentMapAfterKeystroke*'.
[[gnu::noinline]] std::size_t DocumentMapAfterKeystroke(TDoc& doc) {
  RefreshHeadingList(doc);
  const TDocMapItems& items = HeadingListOf(doc);
  benchmark::DoNotOptimize(FindHeadingAtParagraph(items, MapReferenceParagraph(doc), kDocMapDeepestLevel));
  return DocMapRows(items, kDocMapDeepestLevel).size();
}

// Where the key goes: 0 body text, 1 a heading's text.
void BM_DocumentMapAfterKeystroke(benchmark::State& state) {
  int32_t headings = 0;
  qlx::bench::TKeystrokeBenchDocument b([&headings](TDoc& doc) { headings = MakeChapterTitlesHeadings(doc); });
  TDoc& doc = b.Doc();
  const bool inHeading = state.range(0) == 1;
  const int32_t par = b.ParagraphOnPage(
      [&](int32_t p) { return inHeading ? IsMapHeading(doc, p) : !IsMapHeading(doc, p) && b.IsPlainText(p); });
  if (par < 0) {
    state.SkipWithError("no such paragraph on the page");
    return;
  }
  // The list as the map first shows it, before any key.
  RefreshHeadingList(doc);
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.TypeKey(par);
    state.ResumeTiming();
    rows = DocumentMapAfterKeystroke(doc);
    state.PauseTiming();
    UndoStep(doc, true);
    RefreshHeadingList(doc);
    state.ResumeTiming();
  }
  state.counters["headings"] = static_cast<double>(headings);
  state.counters["rows"] = static_cast<double>(rows);
  ForgetHeadingListsExcept({});
}
BENCHMARK(BM_DocumentMapAfterKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
