// Paragraph text is normalised after every edit and its plain text read by layout, painting
// and proofing: both on a long paragraph with many formatting changes.
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TextBufferStack.h"

#include <benchmark/benchmark.h>

namespace {

// Words of six letters, every third one bold with a redundant italic on-off pair before it,
// and a tab every ten words; ends with the mark.
void FillLongParagraph(qlx::TPar& par, int words) {
  using qlx::TCharProp;
  par.Text.Clear();
  par.Length = 0;
  for (int i = 0; i < words; ++i) {
    if (i % 3 == 0) {
      par.AppendTag(static_cast<uint8_t>(TCharProp::Italic), 1);
      par.AppendTag(static_cast<uint8_t>(TCharProp::Italic), 0);
      par.AppendTag(static_cast<uint8_t>(TCharProp::Bold), 1);
    }
    par.AppendText(u"lorem ");
    if (i % 3 == 0) par.AppendTag(static_cast<uint8_t>(TCharProp::Bold), 0);
    if (i % 10 == 9) par.AppendTag(qlx::TTagKind::Special, qlx::SpecialChar::Tab);
  }
  par.AppendTag(qlx::TTagKind::Special, qlx::SpecialChar::ParagraphMark);
}

void BM_NormalizeTags(benchmark::State& state) {
  qlx::InitFormatConstants(0x0409);
  qlx::TPar source(nullptr);
  FillLongParagraph(source, static_cast<int>(state.range(0)));
  qlx::TPar par(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    par.Text = source.Text;
    par.TextChanged();
    state.ResumeTiming();
    par.NormalizeTags();
    benchmark::DoNotOptimize(par.Text.Data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.Text.Size()));
}
BENCHMARK(BM_NormalizeTags)->Arg(100)->Arg(10000);

void BM_GetPlainText(benchmark::State& state) {
  qlx::InitFormatConstants(0x0409);
  qlx::TPar par(nullptr);
  FillLongParagraph(par, static_cast<int>(state.range(0)));
  par.NormalizeTags();
  for (auto _ : state) {
    benchmark::DoNotOptimize(par.GetPlainText());
    qlx::ReleaseTextBuffer();
  }
  state.SetItemsProcessed(state.iterations() * par.Length);
}
BENCHMARK(BM_GetPlainText)->Arg(100)->Arg(10000);

void BM_GetCharWalk(benchmark::State& state) {
  qlx::InitFormatConstants(0x0409);
  qlx::TPar par(nullptr);
  FillLongParagraph(par, 1000);
  par.NormalizeTags();
  int32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(par.GetChar(n));
    n = (n + 97) % par.Length;
  }
}
BENCHMARK(BM_GetCharWalk);

}  // namespace
