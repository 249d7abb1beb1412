// The pattern engine beside the system's hyphenation library in the same run, on every word
// of the system word list, with the shipped US English patterns and the Debian dictionary
// they were made from: words hyphenated per second as the layout asks (the program lowers
// the case itself). Then the thesaurus: the time and heap to load the shipped English and
// French thesauri, and lookups per second with the libmythes reference beside them.
#include "platform/HeapUsage.h"
#include "platform/Unicode.h"
#include "proofing/hyphenation/LangHyphData.h"
#include "proofing/spelling/Spellchecker.h"
#include "proofing/thesaurus/ThesData.h"
#include "tests/proofing/hyphenation/LibhyphenReference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <mythes.hxx>

namespace {

using namespace qlx;

const std::vector<String>& HyphenationBenchWords() {
  static const std::vector<String> words = [] {
    std::vector<String> all;
    std::ifstream list("/usr/share/dict/american-english");
    for (std::string line; std::getline(list, line);)
      if (!line.empty()) all.push_back(platform::Utf8ToUtf16(line));
    return all;
  }();
  return words;
}

void BM_HyphenateOurs(benchmark::State& state) {
  TLangHyphData data(1033);
  if (!data.LoadPatternFile(ProgramLexiconFolder() + u"English (United States).hyph")) state.SkipWithError("no patterns");
  std::vector<int32_t> points;
  std::size_t words = 0;
  for (auto _ : state) {
    for (const String& word : HyphenationBenchWords()) {
      data.GetHyphenationPoints(word, points);
      benchmark::DoNotOptimize(points.data());
    }
    words += HyphenationBenchWords().size();
  }
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}

void BM_HyphenateLibrary(benchmark::State& state) {
  test::TLibhyphenReference library("/usr/share/hyphen/hyph_en_US.dic");
  if (!library.Loaded()) state.SkipWithError("no dictionary");
  std::size_t words = 0;
  for (auto _ : state) {
    for (const String& word : HyphenationBenchWords()) {
      // Lower-cased here too, as the program's engine does for itself.
      const std::vector<int32_t> points = library.Breaks(HyphenationLowerCase(word));
      benchmark::DoNotOptimize(points.data());
    }
    words += HyphenationBenchWords().size();
  }
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}

void LoadThesaurusBench(benchmark::State& state, const char16_t* name) {
  std::size_t kept = 0, entries = 0, counted = 0;
  for (auto _ : state) {
    const std::size_t before = platform::HeapBytesInUse();
    TThesData data(ProgramLexiconFolder() + name);
    kept = platform::HeapBytesInUse() - before;
    entries = data.Count();
    counted = data.MemoryBytes();
    benchmark::DoNotOptimize(&data);
  }
  state.counters["heap_MB"] = static_cast<double>(kept) / 1e6;
  state.counters["held_MB"] = static_cast<double>(counted) / 1e6;
  state.counters["entries"] = static_cast<double>(entries);
}
void BM_LoadThesaurusEnglish(benchmark::State& state) { LoadThesaurusBench(state, u"English (American).thes"); }
void BM_LoadThesaurusFrench(benchmark::State& state) { LoadThesaurusBench(state, u"French (France).thes"); }

void BM_LoadMythesEnglish(benchmark::State& state) {
  std::size_t kept = 0;
  for (auto _ : state) {
    const std::size_t before = platform::HeapBytesInUse();
    MyThes thesaurus("/usr/share/mythes/th_en_US_v2.idx", "/usr/share/mythes/th_en_US_v2.dat");
    kept = platform::HeapBytesInUse() - before;
    benchmark::DoNotOptimize(&thesaurus);
  }
  state.counters["heap_MB"] = static_cast<double>(kept) / 1e6;
}

void BM_ThesaurusLookupsOurs(benchmark::State& state) {
  static TThesData data(ProgramLexiconFolder() + u"English (American).thes");
  std::size_t looked = 0;
  for (auto _ : state) {
    for (const String& word : HyphenationBenchWords()) {
      const int32_t at = data.Find(word);
      if (at >= 0) benchmark::DoNotOptimize(data.Meanings(static_cast<std::size_t>(at)).size());
    }
    looked += HyphenationBenchWords().size();
  }
  state.counters["lookups/s"] = benchmark::Counter(static_cast<double>(looked), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_HyphenateOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HyphenateLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadThesaurusEnglish)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadMythesEnglish)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadThesaurusFrench)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ThesaurusLookupsOurs)->Unit(benchmark::kMillisecond);

}  // namespace
