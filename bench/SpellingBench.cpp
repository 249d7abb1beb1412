// The spelling checker beside the system's hunspell engine, on the same words in the same
// run: checks per second with and without the checker's cache of correct words, the time to
// suggest corrections for one misspelt word (p50 and p95 over many), and the time and heap
// to load the English (United States) lexicons. The words are every 10th word of the system
// word list and one generated misspelling of each (tests/tools/Misspellings.h).
#include "platform/Files.h"
#include "platform/HeapUsage.h"
#include "platform/SpellEngine.h"
#include "platform/Unicode.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/tools/Misspellings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using namespace qlx;

constexpr const char* kWordList = "/usr/share/dict/american-english";
const String kHunspellAffix = u"/usr/share/hunspell/en_US.aff";
const String kHunspellDictionary = u"/usr/share/hunspell/en_US.dic";

// Utf8 and Ansi run in step, and so do SlipsUtf8 and SlipsAnsi, so one index names the same word
// for both engines. The slips are not in step with the words: a word whose slip came out unchanged
// has no entry there.
struct TSpellingBenchWords {
  std::vector<std::string> Utf8;    // for hunspell
  std::vector<std::string> Ansi;    // the same words in the checker's code page
  std::vector<std::string> SlipsUtf8;
  std::vector<std::string> SlipsAnsi;
};

// The checker is built by the first call and shared by the later ones, so its start-up cost stays
// out of the timed loops, and its word caches carry over from one benchmark to the next unless
// cleared.
TSpellchecker& OurChecker() {
  static TSpellchecker* checker = [] {
    const std::string scratch = (std::filesystem::temp_directory_path() / "quillora-spelling-bench").string();
    std::filesystem::create_directories(scratch);
    SetProofingFolder(platform::Utf8ToUtf16(scratch));
    InitSpellcheckLists();
    return GetSpellcheckManager().GetSpellchecker(1033, true);
  }();
  if (!checker) std::abort();
  return *checker;
}

platform::TSpellEngine& Hunspell() {
  static std::unique_ptr<platform::TSpellEngine> engine = platform::TSpellEngine::Create(kHunspellAffix, kHunspellDictionary);
  if (!engine) std::abort();
  return *engine;
}

// Both engines draw on this one sample, made on the first call. Making it needs the checker, for
// ToAnsi, so that call can build the checker too; callers therefore fetch the sample before their
// timed loop.
const TSpellingBenchWords& BenchWords() {
  static const TSpellingBenchWords words = [] {
    TSpellingBenchWords w;
    const std::vector<std::string> all = test::ReadWordLines(kWordList);
    test::TSlipRandom random(20261215);
    for (std::size_t i = 0; i < all.size(); i += 10) {
      const std::string slip = test::MakeSlip(all[i], random);
      w.Utf8.push_back(all[i]);
      w.Ansi.push_back(OurChecker().ToAnsi(platform::Utf8ToUtf16(all[i])));
      // An unchanged word is no misspelling, so it stays out of the slips; it is already among the
      // correct words.
      if (slip == all[i]) continue;
      w.SlipsUtf8.push_back(slip);
      w.SlipsAnsi.push_back(OurChecker().ToAnsi(platform::Utf8ToUtf16(slip)));
    }
    return w;
  }();
  return words;
}

void CheckAll(benchmark::State& state, bool useCache) {
  TSpellchecker& checker = OurChecker();
  const auto& words = BenchWords();
  // Cleared once before the loop, not in each round: with the cache on, the first round starts
  // cold and later rounds can find the correct words already stored.
  checker.ClearWordCaches();
  std::size_t checks = 0;
  for (auto _ : state) {
    for (const std::string& w : words.Ansi) benchmark::DoNotOptimize(checker.CheckWord(w, nullptr, useCache, nullptr, 1033));
    for (const std::string& w : words.SlipsAnsi) {
      benchmark::DoNotOptimize(checker.CheckWord(w, nullptr, useCache, nullptr, 1033));
    }
    checks += words.Ansi.size() + words.SlipsAnsi.size();
  }
  // kIsRate makes the library divide the total by the run's measured time: 18,000 checks a round
  // over 10 rounds in 2 seconds show as 90,000 per second.
  state.counters["checks/s"] = benchmark::Counter(static_cast<double>(checks), benchmark::Counter::kIsRate);
}

void BM_CheckWordCached(benchmark::State& state) { CheckAll(state, true); }
void BM_CheckWordUncached(benchmark::State& state) { CheckAll(state, false); }

void BM_HunspellSpell(benchmark::State& state) {
  platform::TSpellEngine& engine = Hunspell();
  const auto& words = BenchWords();
  std::size_t checks = 0;
  for (auto _ : state) {
    for (const std::string& w : words.Utf8) benchmark::DoNotOptimize(engine.Spell(w));
    for (const std::string& w : words.SlipsUtf8) benchmark::DoNotOptimize(engine.Spell(w));
    checks += words.Utf8.size() + words.SlipsUtf8.size();
  }
  state.counters["checks/s"] = benchmark::Counter(static_cast<double>(checks), benchmark::Counter::kIsRate);
}

// Each misspelt word of the sample is timed on its own; the counters give the median and the
// 95th percentile in milliseconds.
template <typename F>
void SuggestionPercentiles(benchmark::State& state, F suggest) {
  const auto& words = BenchWords();
  const std::size_t sample = std::min<std::size_t>(words.SlipsAnsi.size(), 400);
  // Spreads the sample over the whole list instead of taking its start. The division rounds down,
  // so more than 400 words can be timed: 9,000 slips give a step of 22 and 410 words, 799 give a
  // step of 1 and all 799.
  const std::size_t step = std::max<std::size_t>(1, words.SlipsAnsi.size() / sample);
  std::vector<double> millis;
  for (auto _ : state) {
    millis.clear();
    for (std::size_t i = 0; i < words.SlipsAnsi.size(); i += step) {
      const auto start = std::chrono::steady_clock::now();
      suggest(i);
      millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(millis.begin(), millis.end());
  state.counters["p50_ms"] = millis[millis.size() / 2];
  // Multiplied before dividing, since 95 / 100 alone is 0 in whole numbers. With 410 times the
  // median is entry 205 and this one entry 389, both counted from 0 in the sorted list.
  state.counters["p95_ms"] = millis[millis.size() * 95 / 100];
  state.counters["words"] = static_cast<double>(millis.size());
}

void BM_SuggestOurs(benchmark::State& state) {
  TSpellchecker& checker = OurChecker();
  const auto& words = BenchWords();
  SuggestionPercentiles(state, [&](std::size_t i) {
    TCandidateList list;
    checker.CheckWord(words.SlipsAnsi[i], nullptr, false, &list, 1033);
    benchmark::DoNotOptimize(list.Words.data());
  });
}

void BM_SuggestHunspell(benchmark::State& state) {
  platform::TSpellEngine& engine = Hunspell();
  const auto& words = BenchWords();
  SuggestionPercentiles(state, [&](std::size_t i) {
    // Spell comes first to match the other side, where checking and suggesting are one call. A
    // slip that happens to be accepted returns here, and its short time still counts in the
    // percentiles.
    if (engine.Spell(words.SlipsUtf8[i])) return;
    benchmark::DoNotOptimize(engine.Suggest(words.SlipsUtf8[i]).size());
  });
}

// Loading as a checker does: the files read and expanded; the heap they keep afterwards.
void BM_LoadOurLexicons(benchmark::State& state) {
  std::size_t kept = 0;
  for (auto _ : state) {
    const std::size_t before = platform::HeapBytesInUse();
    std::vector<std::unique_ptr<TSpellcheckLexicon>> lexicons;
    for (const char16_t* name : {u"english.zlx", u"us.zlx"}) {
      // The file image goes at the end of each pass, before the heap is read again, so it does not
      // count towards what the lexicons keep.
      const std::optional<Bytes> image = platform::ReadWholeFile(ProgramLexiconFolder() + name);
      auto lexicon = std::make_unique<TSpellcheckLexicon>(TLexiconKind::Compressed, 1033);
      if (!image || !lexicon->LoadCompressed(*image)) state.SkipWithError("lexicon missing");
      lexicons.push_back(std::move(lexicon));
    }
    // Read while the lexicons are still alive; they are freed at the end of the round, inside the
    // timed part.
    kept = platform::HeapBytesInUse() - before;
    benchmark::DoNotOptimize(lexicons.data());
  }
  state.counters["heap_MB"] = static_cast<double>(kept) / 1e6;
}

void BM_LoadHunspell(benchmark::State& state) {
  std::size_t kept = 0;
  for (auto _ : state) {
    const std::size_t before = platform::HeapBytesInUse();
    auto engine = platform::TSpellEngine::Create(kHunspellAffix, kHunspellDictionary);
    kept = platform::HeapBytesInUse() - before;
    benchmark::DoNotOptimize(engine.get());
  }
  state.counters["heap_MB"] = static_cast<double>(kept) / 1e6;
}

BENCHMARK(BM_CheckWordCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckWordUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HunspellSpell)->Unit(benchmark::kMillisecond);
// One round is enough: it times a whole sample word by word, and a further round would replace
// those times.
BENCHMARK(BM_SuggestOurs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SuggestHunspell)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadOurLexicons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHunspell)->Unit(benchmark::kMillisecond);

}  // namespace
