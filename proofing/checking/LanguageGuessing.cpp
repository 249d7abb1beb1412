#include "proofing/checking/LanguageGuessing.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/text/LangManager.h"
#include "platform/Application.h"
#include "platform/Locale.h"
#include "proofing/checking/SpellcheckRun.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace qlx {

namespace {

constexpr uint8_t kLanguageQuestionMessage = 41;
constexpr int32_t kMaxGuessParagraphs = 32768;
constexpr int32_t kMarksWorthGuessing = 10;
constexpr int32_t kGuessSlice = 32;
constexpr uint8_t kChangeDefaultLanguageUndoName = 39;
constexpr auto kGuessTime = std::chrono::milliseconds(10);
// A tick's share of reading a checker's lexicons ahead of opening it.
constexpr auto kGuessLexiconReadSlice = std::chrono::milliseconds(8);
// The characters each checker checks at most: a few thousand words tell a language that fits
// from one that does not, whatever the document's length.
constexpr int64_t kGuessSampleBudget = 20000;
// Characters a checker checks before its marks are compared with the others', and the marks
// a comparison forgives.
constexpr int64_t kGuessFairShare = 2000;
constexpr int64_t kGuessMarkSlack = 5;

bool UserIdleFor(uint32_t ms) { return std::chrono::steady_clock::now() - platform::LastInputTime() >= std::chrono::milliseconds(ms); }

}  // namespace

bool OpenNextGuessingChecker(TDoc& doc) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  for (auto it = manager.Spellcheckers.rbegin(); it != manager.Spellcheckers.rend(); ++it) {
    TSpellchecker& checker = **it;
    if (checker.IsOpen) continue;
    if (!checker.SettingsLoaded) {
      checker.LoadSettings();
      if (!checker.SettingsLoaded) platform::NoteUserInput();
      return true;
    }
    if (!manager.ReadLexiconsAhead(checker, std::chrono::steady_clock::now() + kGuessLexiconReadSlice)) return true;
    // This checker, not the language's last one: with two checkers of one language, the
    // last is open already and asking for the language would never open this one.
    manager.OpenSpellchecker(checker);
    platform::NoteUserInput();
    return true;
  }
  BeginLanguageGuessSample(doc);
  return false;
}

void BeginLanguageGuessSample(TDoc& doc) {
  TDocSpellingState& state = doc.Spelling;
  const int32_t last = GetBodyAndNotesRange(doc).End.Par;
  int64_t characters = 0;
  for (int32_t p = 0; p <= last; ++p) characters += doc.Paragraph(p).Length - 1;
  // Every stride-th paragraph, so that the sample spreads over the whole document and holds
  // about as many characters as the budget allows (all of a short document).
  const int64_t stride = std::max<int64_t>(1, (characters + kGuessSampleBudget - 1) / kGuessSampleBudget);
  state.LanguageGuessStride = static_cast<int32_t>(std::min<int64_t>(stride, last + 1));
  // The document's own marks are counted over the same sample, so that a checker's marks and
  // the document's compare like with like, however the misspellings fall between samples.
  int64_t sampled = 0, own = 0;
  for (int32_t p = last; p >= 0; p -= state.LanguageGuessStride) {
    sampled += doc.Paragraph(p).Length - 1;
    own += doc.Paragraph(p).Spelling.MarkCount();
  }
  state.LanguageGuessSampleCharacters = sampled;
  state.LanguageGuessDocumentCharacters = characters;
  state.LanguageGuessOwnMarks = ExtrapolatedGuessMarks(own, sampled, characters);
  const std::size_t checkers = GetSpellcheckManager().Spellcheckers.size();
  state.LanguageGuessMarks.assign(checkers, 0);
  state.LanguageGuessChecked.assign(checkers, 0);
  state.LanguageGuessRuledOut.assign(checkers, false);
  state.LanguageGuessCursor = last;
}

int64_t ExtrapolatedGuessMarks(int64_t marks, int64_t checked, int64_t documentCharacters) {
  if (checked <= 0 || checked >= documentCharacters) return marks;
  return static_cast<int64_t>((static_cast<__int128>(marks) * documentCharacters + checked / 2) / checked);
}

namespace {

// Whether the checker's marks, counted over the sample it will have checked, already rule it
// out as the answer: marks only grow as the sample is checked further.
bool GuessCheckerRuledOut(const TDocSpellingState& state, std::size_t i) {
  const int64_t atLeast = ExtrapolatedGuessMarks(state.LanguageGuessMarks[i], state.LanguageGuessSampleCharacters,
                                                 state.LanguageGuessDocumentCharacters);
  return !LanguageGuessWarrantsQuestion(state.LanguageGuessOwnMarks, atLeast, state.LanguageGuessDocumentCharacters);
}

// Rules out every checker that, over a fair part of the sample, marks more than twice as
// often as the best one still in the race: it can no longer have the fewest marks.
void RuleOutClearlyWorseCheckers(TDocSpellingState& state) {
  const std::vector<int64_t>& marks = state.LanguageGuessMarks;
  const std::vector<int64_t>& checked = state.LanguageGuessChecked;
  std::size_t best = marks.size();
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (state.LanguageGuessRuledOut[i] || checked[i] < kGuessFairShare) continue;
    if (best == marks.size() || marks[i] * checked[best] < marks[best] * checked[i]) best = i;
  }
  if (best == marks.size()) return;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (i == best || state.LanguageGuessRuledOut[i] || checked[i] < kGuessFairShare) continue;
    // marks[i] / checked[i] > 2 * marks[best] / checked[best], with a few marks of slack.
    if ((marks[i] - kGuessMarkSlack) * checked[best] > 2 * marks[best] * checked[i]) state.LanguageGuessRuledOut[i] = true;
  }
}

// Checks the sample's paragraph at the cursor further with every checker still in the race,
// 32 characters at a time, keeping the paragraph's own spelling state as it was; then the
// cursor moves on to the sample's next paragraph. When every checker is ruled out, the pass
// has its answer and the cursor goes past the first paragraph.
void GuessParagraphSlices(TDoc& doc, std::chrono::steady_clock::time_point started) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  TDocSpellingState& state = doc.Spelling;
  const std::size_t checkers = manager.Spellcheckers.size();
  if (state.LanguageGuessMarks.size() != checkers) BeginLanguageGuessSample(doc);
  while (state.LanguageGuessCursor >= 0 && std::chrono::steady_clock::now() - started < kGuessTime) {
    TPar& par = doc.Paragraph(state.LanguageGuessCursor);
    TParSpellingState& spelling = par.Spelling;
    if (spelling.GuessErrorCounts.size() != checkers) {
      spelling.GuessErrorCounts.assign(checkers, 0);
      spelling.GuessScannedTo.assign(checkers, 0);
    }
    bool paragraphDone = true;
    for (std::size_t i = checkers; i-- > 0;) {
      while (!state.LanguageGuessRuledOut[i] && spelling.GuessScannedTo[i] < par.Length &&
             std::chrono::steady_clock::now() - started < kGuessTime) {
        const TParSpellingState saved = spelling;
        spelling.MakeStale();
        par.ResetSpellingIfStale();
        manager.ForcedSpellchecker = manager.Spellcheckers[i].get();
        TSpellRunArgument argument;
        const int32_t from = saved.GuessScannedTo[i];
        MakeRange(state.LanguageGuessCursor, from, state.LanguageGuessCursor, std::min(from + kGuessSlice, par.Length),
                  argument.Range);
        SpellcheckDocument(doc, TSpellRunMode::Range, &argument);
        manager.ForcedSpellchecker = nullptr;
        const int32_t found = spelling.MarkCount();
        spelling = saved;
        spelling.GuessErrorCounts[i] += found;
        spelling.GuessScannedTo[i] = std::max(argument.Range.End.Offset, from + 1);
        state.LanguageGuessMarks[i] += found;
        state.LanguageGuessChecked[i] += std::min(spelling.GuessScannedTo[i], par.Length - 1) - std::min(from, par.Length - 1);
        if (GuessCheckerRuledOut(state, i)) state.LanguageGuessRuledOut[i] = true;
        RuleOutClearlyWorseCheckers(state);
      }
      if (!state.LanguageGuessRuledOut[i] && spelling.GuessScannedTo[i] < par.Length) paragraphDone = false;
    }
    const bool decided = std::all_of(state.LanguageGuessRuledOut.begin(), state.LanguageGuessRuledOut.end(),
                                     [](bool out) { return out; });
    if (decided) state.LanguageGuessCursor = -1;
    else if (paragraphDone) state.LanguageGuessCursor -= state.LanguageGuessStride;
    else break;
  }
  platform::NoteUserInput();
}

// Gives every labelled run of the body and notes the language, and the document too.
void RelabelDocument(TDoc& doc, int32_t language) {
  TPooledFragment text = AcquirePooledFragment();
  text->SetCount(0);
  const int32_t last = GetBodyAndNotesRange(doc).End.Par;
  for (int32_t p = 0; p <= last; ++p) {
    const TPar& par = doc.Paragraph(p);
    int32_t start = -1;
    for (int32_t c = 0; c < par.Length; ++c) {
      const bool labelled = par.CharFormatAt(c)[TCharProp::Language] != kNoLanguage;
      if (labelled && start < 0) start = c;
      if (!labelled && start >= 0) {
        TDocRange r{};
        MakeRange(p, start, p, c, r);
        text->AppendRange(r);
        start = -1;
      }
    }
    if (start >= 0) {
      TDocRange r{};
      MakeRange(p, start, p, par.Length, r);
      text->AppendRange(r);
    }
  }
  const uint32_t before = LastOperationId(doc);
  if (text->GetCount() > 0) {
    TFormatFontArgs args;
    args.Format[TCharProp::Language] = language;
    args.Target.Fragment = text.get();
    SetPendingUndoName(doc, kChangeDefaultLanguageUndoName);
    PerformOperation(doc, OpCode::FormatFont, args);
  }
  TDefaultLanguageArgs change;
  change.Language = language;
  SetPendingUndoName(doc, kChangeDefaultLanguageUndoName);
  PerformOperation(doc, OpCode::ChangeDefaultLanguage, change);
  if (LastOperationId(doc) != before && CountOperationsAfter(doc, before) > 1) ChainLastOperation(doc);
}

void AskAboutLanguage(TDoc& doc) {
  TDocSpellingState& state = doc.Spelling;
  state.LanguageGuessRunning = false;
  const int32_t language = LanguageGuessChoice(doc);
  if (language == 0) return;
  state.LanguageGuessAsked = true;
  if (OptionalMessageDlgFmtW("This document contains text that is potentially marked as belonging to a wrong language "
                             "or dialect. As a result, the Quillora AutoCorrect, spellchecker, and various tools might "
                             "work incorrectly regarding this document.\r\rDoes this document contain text belonging "
                             "exclusively to the following language/dialect:\r\r%s",
                             GetLanguageName(language), TMsgDlgType::Confirm, kLanguageQuestionMessage) == ModalResult::Yes)
    RelabelDocument(doc, language);
}

}  // namespace

int32_t LanguageGuessChoice(const TDoc& doc) {
  const TDocSpellingState& state = doc.Spelling;
  TSpellcheckManager& manager = GetSpellcheckManager();
  const std::size_t checkers = manager.Spellcheckers.size();
  if (checkers == 0 || state.LanguageGuessMarks.size() != checkers) return 0;
  // Each checker's marks over the whole document, from those over the part it checked; a
  // checker ruled out cannot be the answer.
  const int64_t own = state.LanguageGuessOwnMarks, characters = state.LanguageGuessDocumentCharacters;
  constexpr int64_t kOutOfTheRace = INT64_MAX;
  std::vector<int64_t> counts(checkers, kOutOfTheRace);
  for (std::size_t i = 0; i < checkers; ++i) {
    if (!state.LanguageGuessRuledOut[i])
      counts[i] = ExtrapolatedGuessMarks(state.LanguageGuessMarks[i], state.LanguageGuessChecked[i], characters);
  }
  const int32_t defaultLanguage = platform::UserDefaultLanguageId();
  std::size_t best = checkers - 1;
  for (std::size_t i = checkers; i-- > 0;) {
    const bool fewer = counts[i] < counts[best];
    const bool tieToDefault = counts[i] == counts[best] && manager.Spellcheckers[i]->Language == SpellingLanguageKey(defaultLanguage);
    if (fewer || tieToDefault) best = i;
  }
  if (counts[best] == kOutOfTheRace || !LanguageGuessWarrantsQuestion(own, counts[best], characters)) return 0;
  return manager.Spellcheckers[best]->Language;
}

bool LanguageGuessWarrantsQuestion(int64_t ownMarks, int64_t bestMarks, int64_t characters) {
  const int64_t ninetyPercent = (ownMarks * 90 + 50) / 100;
  return bestMarks < ownMarks - 10 && bestMarks < ninetyPercent && bestMarks < characters / 7 / 10;
}

bool ShouldStartLanguageGuess(TDoc& doc, int32_t last) {
  const TDocSpellingState& state = doc.Spelling;
  if (state.LanguageGuessAsked || doc.ParagraphCount() >= kMaxGuessParagraphs) return false;
  TDocRange edited{};
  if (GetEditedHeaderFooterRange(doc, edited)) return false;
  const std::size_t checkers = GetSpellcheckManager().Spellcheckers.size();
  const bool enough = (state.State == SpellState::NoCheckerWords && checkers >= 1) ||
                      (state.State == SpellState::Misspelt && checkers >= 2);
  if (!enough) return false;
  // A question switched off with a remembered answer other than the first stays off.
  const uint8_t answer = GeneralOptions().OptMsg[kLanguageQuestionMessage];
  if ((answer & 0x80) && (answer & 0x7F)) return false;
  int64_t marks = 0;
  for (int32_t p = last; p >= 0 && marks < kMarksWorthGuessing; --p) marks += doc.Paragraph(p).Spelling.MarkCount();
  return marks >= kMarksWorthGuessing;
}

void LanguageGuessingStep(TDoc& doc) {
  TDocSpellingState& state = doc.Spelling;
  const auto started = std::chrono::steady_clock::now();
  if (state.LanguageGuessCursor == kGuessCursorNotOpened) {
    if (!UserIdleFor(kLanguageGuessIdleMs)) return;
    if (OpenNextGuessingChecker(doc)) return;
  }
  if (GetSpellcheckManager().Spellcheckers.empty()) {
    state.LanguageGuessRunning = false;
    return;
  }
  if (state.LanguageGuessCursor >= 0) GuessParagraphSlices(doc, started);
  if (state.LanguageGuessCursor < 0 && UserIdleFor(kLanguageGuessIdleMs)) AskAboutLanguage(doc);
}

}  // namespace qlx
