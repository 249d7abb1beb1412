// What AutoCorrect and word completion add to a keystroke, on page 900 of the thousand-page
// document, through the same calls the document window makes: each character typed through
// the operation dispatcher with the quick re-layout of its paragraph; with the features on,
// after a word's end AutoCorrect runs as its own chained operation, the ended word is counted
// for completion, and after every character the completion candidates are built from a word
// cache of 20,000 typed words. The typed text holds a slip AutoCorrect mends ("teh") and
// prefixes with many candidates ("con", "cons" ...). Reports microseconds per character with
// and without the features and their difference.
#include "bench/LaidOutDocumentTeardown.h"
#include "bench/ThousandPageDocument.h"
#include "bench/WindowedBenchDocument.h"
#include "engine/EngineServices.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/text/WordChars.h"
#include "platform/Application.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectStartup.h"
#include "proofing/completion/CompletionCandidates.h"
#include "proofing/completion/WordCache.h"
#include "proofing/spelling/SpellcheckManager.h"
#include "tests/tools/Misspellings.h"
#include "ui/document/keys/TypedCharFollowUps.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace qlx;

constexpr int32_t kTypingPages = 1000;
constexpr int32_t kTypingPage = 900;
constexpr std::size_t kCachedWords = 20000;
constexpr const char16_t* kTypedText = u"the considerable teh conservative constant ";

struct TAutocorrectTypingBench {
  qlx::bench::TBenchDoc Bench;
  std::unique_ptr<TDocView> View;
  int32_t Par = -1;
  int32_t Language = 0;

  TAutocorrectTypingBench() {
    qlx::bench::BuildWindowedBenchDocument(Bench, kTypingPages * 4);
    TDoc& doc = *Bench.Doc;
    Paginate(doc, 0, kTypingPage);
    View = std::make_unique<TDocView>(doc);
    View->Area = {0, 0, 1000, 700};
    View->Rearrange();
    for (int32_t p = 0; p < doc.MainParagraphCount() && Par < 0; ++p)
      if (PageOfParagraph(doc, p) == kTypingPage - 1 && !doc.Paragraph(p).HasListLabel()) Par = p;
    // The document's text is English, as a user's would be marked.
    if (Par >= 0) {
      TCharFormat english = UndefinedCharRequest();
      english[TCharProp::Language] = 1033;
      const int32_t from = std::max(0, Par - 20), to = std::min(doc.MainParagraphCount() - 1, Par + 20);
      FormatFontInRanges(doc, {TDocRange{{from, 0}, {to, doc.Paragraph(to).Length - 1}}}, english, 0);
    }
    Language = GetLanguageAt(doc, Par, 1);
  }
  ~TAutocorrectTypingBench() { qlx::bench::FreeLaidOutDocument(Bench.Doc); }
};

// The checker of the document's language with a cache of typed words, as after long use.
void FillWordCache(int32_t language) {
  const std::string scratch = (std::filesystem::temp_directory_path() / "quillora-autocorrect-bench").string();
  std::filesystem::create_directories(scratch);
  SetProofingFolder(platform::Utf8ToUtf16(scratch));
  InitSpellcheckLists();
  StartAutocorrect();
  TSpellchecker* checker = GetSpellcheckManager().GetSpellchecker(language, true);
  if (!checker) return;
  const std::vector<std::string> words = test::ReadWordLines("/usr/share/dict/american-english");
  const std::size_t step = std::max<std::size_t>(1, words.size() / kCachedWords);
  for (std::size_t i = 0; i < words.size(); i += step) {
    const std::string ansi = checker->ToAnsi(platform::Utf8ToUtf16(words[i]));
    for (std::size_t n = 0; n <= i % 3; ++n) CollectTypedWord(*checker, ansi);
  }
  checker->SettingsModified = false;
}

void TypeOnPage900(benchmark::State& state, bool features) {
  TAutocorrectTypingBench b;
  TDoc& doc = *b.Bench.Doc;
  if (b.Par < 0) {
    state.SkipWithError("no body paragraph on page 900");
    return;
  }
  if (features) FillWordCache(b.Language);
  const StringView typed = kTypedText;
  using TClock = std::chrono::steady_clock;
  TClock::duration total{};
  std::size_t candidatesSeen = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MakePos(b.Par, 5, doc.Caret);
    doc.Selection().Clear();
    const uint32_t firstStep = LastOperationId(doc);
    state.ResumeTiming();
    const TClock::time_point start = TClock::now();
    for (char16_t c : typed) {
      TTypeTextArgs args;
      args.Text = String(1, c);
      PerformOperation(doc, OpCode::TypeText, args);
      if (features) {
        const bool corrected = AutocorrectTypedCharacter(doc, c);
        if (IsWordSeparator(c) != 0) NoteFinishedWord(doc);
        if (!corrected) candidatesSeen += BuildCompletionCandidates(doc).Candidates.size();
      }
      b.View->SyncArrangement();
      const TDocPos caret = doc.Caret;
      SetCaretAtParChar(*b.View, caret.Par, caret.Offset, CaretSet::NoLineEndAdjust | CaretSet::NoRefresh, caret.Line);
    }
    total += TClock::now() - start;
    state.PauseTiming();
    while (LastOperationId(doc) != firstStep && CanUndo(doc)) UndoStep(doc, true);
    state.ResumeTiming();
  }
  const double characters = static_cast<double>(typed.size()) * std::max<double>(1, static_cast<double>(state.iterations()));
  state.counters["us_per_char"] = std::chrono::duration<double, std::micro>(total).count() / characters;
  state.counters["candidates_per_char"] = static_cast<double>(candidatesSeen) / characters;
  state.counters["language"] = b.Language;
  if (features) StopAutocorrect();
}

void BM_TypeOnPage900Plain(benchmark::State& state) { TypeOnPage900(state, false); }
void BM_TypeOnPage900WithAutocorrectAndCompletion(benchmark::State& state) { TypeOnPage900(state, true); }
BENCHMARK(BM_TypeOnPage900Plain)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TypeOnPage900WithAutocorrectAndCompletion)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
