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

#include <chrono>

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
  doc.Spelling.LanguageGuessCursor = GetBodyAndNotesRange(doc).End.Par;
  return false;
}

namespace {

// Checks one paragraph further with every checker, 32 characters at a time, keeping the
// paragraph's own spelling state as it was.
void GuessParagraphSlices(TDoc& doc, std::chrono::steady_clock::time_point started) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  TDocSpellingState& state = doc.Spelling;
  const std::size_t checkers = manager.Spellcheckers.size();
  while (state.LanguageGuessCursor >= 0 && std::chrono::steady_clock::now() - started < kGuessTime) {
    TPar& par = doc.Paragraph(state.LanguageGuessCursor);
    TParSpellingState& spelling = par.Spelling;
    if (spelling.GuessErrorCounts.size() != checkers) {
      spelling.GuessErrorCounts.assign(checkers, 0);
      spelling.GuessScannedTo.assign(checkers, 0);
    }
    for (std::size_t i = checkers; i-- > 0;) {
      while (spelling.GuessScannedTo[i] < par.Length && std::chrono::steady_clock::now() - started < kGuessTime) {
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
      }
    }
    if (spelling.GuessScannedTo[0] >= par.Length) --state.LanguageGuessCursor;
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
  TSpellcheckManager& manager = GetSpellcheckManager();
  const std::size_t checkers = manager.Spellcheckers.size();
  if (checkers == 0) return;
  int64_t own = 0, characters = 0;
  std::vector<int64_t> counts(checkers, 0);
  const int32_t last = GetBodyAndNotesRange(doc).End.Par;
  for (int32_t p = 0; p <= last; ++p) {
    const TPar& par = doc.Paragraph(p);
    own += par.Spelling.MarkCount();
    characters += par.Length - 1;
    for (std::size_t i = 0; i < checkers && i < par.Spelling.GuessErrorCounts.size(); ++i) counts[i] += par.Spelling.GuessErrorCounts[i];
  }
  const int32_t defaultLanguage = platform::UserDefaultLanguageId();
  std::size_t best = checkers - 1;
  for (std::size_t i = checkers; i-- > 0;) {
    const bool fewer = counts[i] < counts[best];
    const bool tieToDefault = counts[i] == counts[best] && manager.Spellcheckers[i]->Language == SpellingLanguageKey(defaultLanguage);
    if (fewer || tieToDefault) best = i;
  }
  if (!LanguageGuessWarrantsQuestion(own, counts[best], characters)) return;
  state.LanguageGuessAsked = true;
  const int32_t language = manager.Spellcheckers[best]->Language;
  if (OptionalMessageDlgFmtW("This document contains text that is potentially marked as belonging to a wrong language "
                             "or dialect. As a result, the Quillora AutoCorrect, spellchecker, and various tools might "
                             "work incorrectly regarding this document.\r\rDoes this document contain text belonging "
                             "exclusively to the following language/dialect:\r\r%s",
                             GetLanguageName(language), TMsgDlgType::Confirm, kLanguageQuestionMessage) == ModalResult::Yes)
    RelabelDocument(doc, language);
}

}  // namespace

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
