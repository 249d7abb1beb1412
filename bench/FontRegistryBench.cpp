// Line formatting measures every character through the registry: select the shared font of
// the run's format (usually already current), then read each width from its cache. These
// measure a long mixed string once the cache is warm, the first pass over a new font, and
// the selection path on its own.
#include "engine/model/fonts/FontRegistry.h"

#include <benchmark/benchmark.h>

namespace {

using qlx::TCharFormat;
using qlx::TCharProp;
using qlx::TFontManager;

TCharFormat ArialFormat(const TFontManager& fonts) {
  TCharFormat format;
  format.Props.fill(0);
  format[TCharProp::Font] = fonts.ArialFont();
  format[TCharProp::Size] = 24;
  format[TCharProp::HScale] = 100;
  return format;
}

// Latin text with accented letters, a few Cyrillic and Greek words and typographic
// punctuation, so both the 256-entry array and the sorted list are read.
std::u16string LongText() {
  const std::u16string piece =
      u"The quick brown fox jumps over the lazy dog \u2014 d\u00E9j\u00E0 vu, na\u00EFve caf\u00E9; "
      u"\u0441\u044A\u0435\u0448\u044C \u0436\u0435 \u03B1\u03B2\u03B3 \u201Cquoted\u201D \u20AC12\u2009000. ";
  std::u16string text;
  while (text.size() < 10000) text += piece;
  return text;
}

int64_t MeasureText(TFontManager& fonts, const TCharFormat& format, const std::u16string& text) {
  qlx::TSharedFont& font = fonts.SelectSharedFont(format, qlx::LayoutFontHeight(24), false, nullptr);
  int64_t width = 0;
  for (char16_t c : text) width += font.GetCharWidth(c);
  return width;
}

void BM_WidthOfLongStringCached(benchmark::State& state) {
  TFontManager fonts;
  const TCharFormat format = ArialFormat(fonts);
  const std::u16string text = LongText();
  MeasureText(fonts, format, text);  // warms the cache
  for (auto _ : state) benchmark::DoNotOptimize(MeasureText(fonts, format, text));
  state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_WidthOfLongStringCached);

// A font made anew each time (the rendering mode flips to drop every shared font): what the
// first paragraph in a new size costs.
void BM_WidthOfLongStringFirstPass(benchmark::State& state) {
  TFontManager fonts;
  const TCharFormat format = ArialFormat(fonts);
  const std::u16string text = LongText();
  int32_t mode = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mode ^= 1;
    fonts.SetRenderingMode(mode);
    state.ResumeTiming();
    benchmark::DoNotOptimize(MeasureText(fonts, format, text));
  }
  state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_WidthOfLongStringFirstPass);

// Runs alternate between two formats, so the selection searches the shared-font list.
void BM_SelectAlternatingFonts(benchmark::State& state) {
  TFontManager fonts;
  TCharFormat plain = ArialFormat(fonts);
  TCharFormat bold = plain;
  bold[TCharProp::Bold] = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&fonts.SelectSharedFont(plain, -256, false, nullptr));
    benchmark::DoNotOptimize(&fonts.SelectSharedFont(bold, -256, false, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SelectAlternatingFonts);

}  // namespace
