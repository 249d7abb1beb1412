// Font measuring sits inside line formatting: a new size creates a font, every character
// not yet cached asks for its A+B+C widths, and every font key loads its kerning pairs.
#include "platform/Fonts.h"

#include <benchmark/benchmark.h>

namespace {

using qlx::platform::TFontDescription;
using qlx::platform::TSystemFont;

std::unique_ptr<TSystemFont> MakeFont(int32_t height) {
  TFontDescription description;
  description.FaceName = u"Arial";
  description.Height = height;
  return TSystemFont::Create(description);
}

// Layout measures at sixteen times the screen size: a 16-pixel em becomes 256.
void BM_CreateFont(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MakeFont(-256));
}
BENCHMARK(BM_CreateFont);

void BM_AbcWidthsLatin1(benchmark::State& state) {
  auto font = MakeFont(-static_cast<int32_t>(state.range(0)));
  if (!font) return state.SkipWithError("no font");
  for (auto _ : state)
    for (char32_t code = 0x20; code < 0x100; ++code) benchmark::DoNotOptimize(font->CharAbcWidth(code));
  state.SetItemsProcessed(state.iterations() * 0xE0);
}
BENCHMARK(BM_AbcWidthsLatin1)->Arg(16)->Arg(256);

// The first font of a face reads and maps its pairs; later sizes only scale them.
void BM_KerningPairsFirstLoad(benchmark::State& state) {
  auto font = MakeFont(-256);
  if (!font) return state.SkipWithError("no font");
  for (auto _ : state) {
    state.PauseTiming();
    qlx::platform::RefreshFontList();  // forgets the pairs read so far
    font = MakeFont(-256);
    state.ResumeTiming();
    benchmark::DoNotOptimize(font->KerningPairs());
  }
}
BENCHMARK(BM_KerningPairsFirstLoad);

void BM_KerningPairsAnotherSize(benchmark::State& state) {
  auto font = MakeFont(-256);
  if (!font) return state.SkipWithError("no font");
  benchmark::DoNotOptimize(font->KerningPairs());
  for (auto _ : state) benchmark::DoNotOptimize(font->KerningPairs());
}
BENCHMARK(BM_KerningPairsAnotherSize);

// Every font change lists the installed faces again; unchanged files are not reopened
// (the first listing at start-up opens every file once).
void BM_EnumerateFontFaces(benchmark::State& state) {
  for (auto _ : state) {
    qlx::platform::RefreshFontList();
    benchmark::DoNotOptimize(qlx::platform::EnumerateFontFaces().size());
  }
}
BENCHMARK(BM_EnumerateFontFaces)->Unit(benchmark::kMillisecond);

}  // namespace
