// Tokenising speed of the RTF lexer on a generated document of several megabytes, read in
// place from memory and through the buffered source path that files take.
#include "engine/readers/rtf/RtfLexer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Paragraphs as word processors write them: formatting words, plain text, accented letters as
// escapes, \u characters with fallbacks, a table row now and then.
const std::string& GeneratedRtf() {
  static const std::string rtf = [] {
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n";
    for (int i = 0; s.size() < 8 * 1024 * 1024; ++i) {
      s += "\\pard\\plain\\ql\\li" + std::to_string(i % 5 * 360) + "\\sb120\\sa120\\f0\\fs24 ";
      s += "The quick brown fox jumps over the lazy dog, paragraph " + std::to_string(i) + ". ";
      s += "{\\b bold} and {\\i\\cf1 italic} text with caf\\'e9 and na\\'efve and \\u8212? a dash. ";
      if (i % 10 == 0) s += "\\trowd\\cellx3000\\cellx6000\\intbl one\\cell two\\cell\\row\n";
      s += "\\par\n";
    }
    s += "}";
    return s;
  }();
  return rtf;
}

size_t CountTokens(qlx::TInputBuffer& input) {
  qlx::TRtfLexer lexer(input);
  size_t count = 0;
  while (lexer.Next().Kind != qlx::TRtfTokenKind::End) ++count;
  return count;
}

void BM_RtfLexerMemory(benchmark::State& state) {
  const std::string& rtf = GeneratedRtf();
  for (auto _ : state) {
    qlx::TInputBuffer input;
    input.AttachMemory(rtf);
    benchmark::DoNotOptimize(CountTokens(input));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_RtfLexerMemory)->Unit(benchmark::kMillisecond);

void BM_RtfLexerBuffered(benchmark::State& state) {
  const std::string& rtf = GeneratedRtf();
  for (auto _ : state) {
    qlx::TMemorySource source(rtf);
    qlx::TInputBuffer input;
    input.Attach(source);
    benchmark::DoNotOptimize(CountTokens(input));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rtf.size()));
}
BENCHMARK(BM_RtfLexerBuffered)->Unit(benchmark::kMillisecond);

}  // namespace
