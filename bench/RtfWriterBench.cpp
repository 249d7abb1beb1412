// Speed of the RTF writer on a large generated document written to memory: 20,000
// paragraphs with formatted runs, accented and Cyrillic letters, list paragraphs and a
// two-cell table every 50 paragraphs.
#include "engine/EngineServices.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/tables/TableRow.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/rtf/RtfWriter.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/text/Memory.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qlx;

// The first call reuses paragraph 0, which a new document already has, so no empty paragraph is
// left at the front. Later calls append to the main story and return a reference to the paragraph
// the document now owns.
TPar& AddParagraph(TDoc& doc, bool first) {
  if (first) return doc.Paragraph(0);
  auto par = doc.CreatePar();
  par->Format = DefaultParFormat();
  return doc.AppendParagraph(TStory::Main, std::move(par));
}

// The engine globals are set before any document exists. The 20,000 loop rounds give 21,200
// paragraphs: 400 rounds (i = 49, 99, ... 19999) each add two cell paragraphs and a row-end
// paragraph.
std::unique_ptr<TDoc> GeneratedDocument() {
  InitEngineGlobals(0x0409);
  auto doc = NewDoc();
  auto list = NewAutoList();
  list->SingleLevel = 1;
  list->Levels[0].Style = NumberStyle::Bullet;
  list->Levels[0].LevelText = u"\u2022";
  const TObjHandle bullets = doc->AddList(std::move(list));
  for (int i = 0; i < 20000; ++i) {
    TPar& par = AddParagraph(*doc, i == 0);
    if (i % 7 == 3) {
      SetParFormatField(par.Format, TParProp::List, bullets);
      SetParFormatField(par.Format, TParProp::LeftIndent, 720);
    }
    par.AppendText(u"The quick brown fox jumps over the lazy dog, caf\u00E9 and na\u00EFve. ");
    // Formatting is inline: a tag applies to the text appended after it, until a tag of the same
    // property changes the value.
    par.AppendTag(static_cast<uint8_t>(TCharProp::Bold), 1);
    par.AppendText(u"Bold words");
    par.AppendTag(static_cast<uint8_t>(TCharProp::Bold), 0);
    par.AppendText(u" then ");
    par.AppendTag(static_cast<uint8_t>(TCharProp::Color), 0x0000C0);
    // Braces delimit groups in RTF, so the writer has to escape these.
    par.AppendText(u"\u041F\u0440\u0438\u0432\u0435\u0442 {braces} \u4E2D");
    par.AppendTag(static_cast<uint8_t>(TCharProp::Color), static_cast<int32_t>(kColorAuto));
    par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    if (i % 50 != 49) continue;
    auto row = std::make_unique<TTableRow>();
    row->Format = TemplateRowFormat(2);
    row->Format.Cell(0).Right = 3000;
    row->Format.Cell(1).Right = 6000;
    // The row is added first because its row-end tag below carries the handle.
    const TObjHandle handle = doc->AddTableRow(std::move(row));
    for (const char16_t* text : {u"left cell", u"right cell"}) {
      TPar& cell = AddParagraph(*doc, false);
      SetParFormatField(cell.Format, TParProp::TableLevel, 1);
      cell.AppendText(text);
      // Cell paragraphs end with this tag in place of a paragraph mark.
      cell.AppendTag(TTagKind::CellEnd, 0);
    }
    TPar& end = AddParagraph(*doc, false);
    SetParFormatField(end.Format, TParProp::TableLevel, 1);
    end.AppendTag(TTagKind::RowEnd, handle);
  }
  return doc;
}

void BM_RtfWriterToMemory(benchmark::State& state) {
  // Built once and outside the timed loop, since the benchmark library may call this function
  // several times while choosing an iteration count.
  static const std::unique_ptr<TDoc> doc = GeneratedDocument();
  StartEngine();
  size_t bytes = 0;
  for (auto _ : state) {
    // A fresh target each round keeps the size to a single write.
    TMemory memory;
    TDocSavingOptions options;
    options.ToMemory = true;
    options.Target = &memory;
    options.Range = WholeMainStoryRange(*doc);
    if (WriteDocument(*doc, options) != 0) state.SkipWithError("the write failed");
    bytes = memory.Size();
    benchmark::DoNotOptimize(memory.Data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RtfWriterToMemory)->Unit(benchmark::kMillisecond);

}  // namespace
