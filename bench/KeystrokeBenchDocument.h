// Benchmark tool: the thousand-page document as a window shows it, laid out up to page 900,
// for the benchmarks of what a panel builds again after one keystroke there. A benchmark
// picks a paragraph on that page and types one character into it between timed rounds
// (and undoes it after each round).
#pragma once

#include "bench/LaidOutDocumentTeardown.h"
#include "bench/WindowedBenchDocument.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/EditingStartup.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <cstdint>

namespace qlx::bench {

inline constexpr int32_t kKeystrokePages = 1000;
inline constexpr int32_t kKeystrokePage = 900;

struct TKeystrokeBenchDocument {
  TBenchDoc Bench;

  // prepare runs on the built document before it is laid out.
  template <class Prepare>
  explicit TKeystrokeBenchDocument(Prepare prepare) {
    BuildWindowedBenchDocument(Bench, kKeystrokePages * 4);
    RegisterEditingOperations();
    prepare(*Bench.Doc);
    Paginate(*Bench.Doc, 0, kKeystrokePage);
  }
  TKeystrokeBenchDocument() : TKeystrokeBenchDocument([](TDoc&) {}) {}
  ~TKeystrokeBenchDocument() { FreeLaidOutDocument(Bench.Doc); }
  TKeystrokeBenchDocument(const TKeystrokeBenchDocument&) = delete;
  TKeystrokeBenchDocument& operator=(const TKeystrokeBenchDocument&) = delete;

  TDoc& Doc() { return *Bench.Doc; }

  // The first paragraph on the page for which wanted(paragraph index) holds; -1 when none.
  template <class Wanted>
  int32_t ParagraphOnPage(Wanted wanted) {
    TDoc& doc = *Bench.Doc;
    for (int32_t p = 0; p < doc.MainParagraphCount(); ++p)
      if (PageOfParagraph(doc, p) == kKeystrokePage - 1 && wanted(p)) return p;
    return -1;
  }

  // Body text a key may go into: long enough, no list label before it.
  bool IsPlainText(int32_t par) {
    const TPar& p = Bench.Doc->Paragraph(par);
    return !p.HasListLabel() && p.Length > 20;
  }

  // One character typed at offset 5 of the paragraph, nothing selected.
  void TypeKey(int32_t par) {
    TDoc& doc = *Bench.Doc;
    ClearSelection(doc, 0);
    MakePos(par, 5, doc.Caret);
    TTypeTextArgs args;
    args.Text = u"x";
    PerformOperation(doc, OpCode::TypeText, args);
  }
};

}  // namespace qlx::bench
