// Conversions run on every file name and on every plain-text load and save.
#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

// Times both conversions on a short and a long run of one repeated character, built before the
// timed loop, counting throughput in input bytes.
static void BM_Utf16ToUtf8(benchmark::State& state) {
  const qlx::String text(static_cast<size_t>(state.range(0)), u'\u00e9');
  for (auto _ : state) benchmark::DoNotOptimize(qlx::platform::Utf16ToUtf8(text));
  // Two bytes per UTF-16 unit: 64 units count as 128 bytes an iteration.
  state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_Utf16ToUtf8)->Arg(64)->Arg(64 * 1024);

static void BM_Utf8ToUtf16(benchmark::State& state) {
  // ASCII is one byte a character in UTF-8, so the argument is also the byte count.
  const std::string text(static_cast<size_t>(state.range(0)), 'a');
  for (auto _ : state) benchmark::DoNotOptimize(qlx::platform::Utf8ToUtf16(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Utf8ToUtf16)->Arg(64)->Arg(64 * 1024);
