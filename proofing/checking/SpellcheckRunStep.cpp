// One step of a spelling run: the word at the position, its checker, the verdict, what the
// mode does with a misspelt word (mark it, stop at it, ask the dialog), the doubled-word test
// against the word before, and replacing a word as one undo step of the run.
#include "engine/model/document/Doc.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "foundation/text/WordChars.h"
#include "proofing/ProofingServices.h"
#include "proofing/modules/ProofingModules.h"
#include "proofing/checking/SpellcheckRunContext.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr uint8_t kSpellcheckUndoName = 37;

// What CheckRunWord's flags say.
namespace RunWordFlag {
// CheckRunWord skips the check and goes straight to the dialog: the caller has already reached the
// verdict and has put its proposal in ReplacementText.
inline constexpr int DoubledPhrase = 1;
// A misspelt word comes back as 2, with no suggestions collected and the selection left alone.
inline constexpr int NoDialog = 2;
}  // namespace RunWordFlag

// The two modes that record findings as marks in the paragraphs and do not move the caret or
// selection.
bool BackgroundMode(TSpellRunMode mode) { return mode == TSpellRunMode::BackgroundSlice || mode == TSpellRunMode::Range; }

// With a paragraph Length of 10, offset 8 moves to 9, and offset 9 or beyond goes to offset 0 of
// the next paragraph. Whether that paragraph exists is not tested here, so the position must be
// checked before it is used again.
void MoveOneCharacterOn(TSpellRunContext& run) {
  const int32_t length = run.Doc.Paragraph(run.Position.Par).Length;
  if (run.Position.Offset >= length - 1) MakePos(run.Position.Par + 1, 0, run.Position);
  else ++run.Position.Offset;
}

// An extra of 1 also skips the character after the word; 0 leaves the position right at the word's
// end.
void MovePast(TSpellRunContext& run, const TPosLenRecord& word, int32_t extra) {
  MakePos(word.Par, word.Offset + word.Length + extra, run.Position);
}

// ReplaceRunWord types over the selection, so a word or phrase has to be selected here before it
// can be replaced.
void SelectWord(TDoc& doc, const TPosLenRecord& word) {
  SetSelection(doc, word.Par, word.Offset, SelectFlag::NoUiRefresh, word.Offset + word.Length, word.Par);
  MakePos(word.Par, word.Offset + word.Length, doc.Caret);
}

void ShowSelection(TDoc& doc) {
  if (ProofingServices().ScrollToCaret) ProofingServices().ScrollToCaret(doc);
}

// The caret right after the word (search modes), or at its start (a word without a checker).
void StopAtWord(TSpellRunContext& run, const TPosLenRecord& word, bool after) {
  ClearSelection(run.Doc, SelectFlag::NoUiRefresh);
  MakePos(word.Par, word.Offset + (after ? word.Length : 0), run.Doc.Caret);
  ShowSelection(run.Doc);
  run.Result.Found = true;
}

// The list also receives kNoLanguage, since HandleWordWithoutChecker adds whatever language it was
// given.
bool IsReported(int32_t language) {
  const std::vector<int32_t>& reported = SpellRunState().ReportedLanguages;
  return std::find(reported.begin(), reported.end(), language) != reported.end();
}

// A paragraph already checked at the position is passed over; its findings still count.
bool SkipCheckedParagraphPart(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  TPar& par = doc.Paragraph(run.Position.Par);
  const int32_t from = run.Position.Offset;
  // Asks about the single character at the position; the end is clamped to the paragraph's length.
  if (!par.IsSpellingChecked(from, std::min(from + 1, par.Length))) return false;
  if (!GetSpellcheckManager().ForcedSpellchecker) {
    const uint32_t flags = par.Spelling.MarkCountWord();
    if (flags & kHasMisspelling) doc.Spelling.MisspellingsSeen = true;
    if (flags & kHasNoCheckerWord) doc.Spelling.NoCheckerSeen = true;
  }
  // With a length of 20, a check that reached 19 sends the scan to the next paragraph, while one
  // that reached 12 resumes at 12. The from + 1 makes the scan advance even if CheckedTo lies at
  // or before the position.
  if (par.Spelling.CheckedTo() >= par.Length - 1) MakePos(run.Position.Par + 1, 0, run.Position);
  else run.Position.Offset = std::max(par.Spelling.CheckedTo(), from + 1);
  return true;
}

// Whether the run stands on a blank while a reading pass holds the paragraph's text. A blank
// belongs to no word, address or path, so the scanner could only find the word that ends
// there, which the run has just handled, and the step would move one character on: between
// words that is every other step, each a full parse of the word before. The step moves on at
// once instead.
bool AtBlankBetweenWords(TSpellRunContext& run) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  // The shortcut holds only while a blank counts as a word separator; otherwise a blank could lie
  // inside a word and the scanner has to decide.
  if (!manager.HoldingParagraphTexts || IsWordSeparator(u' ') == 0) return false;
  const StringView text = manager.ParagraphText(run.Doc, run.Position.Par);
  const int32_t at = run.Position.Offset;
  if (at < 0 || at >= static_cast<int32_t>(text.size()) || text[static_cast<std::size_t>(at)] != u' ') return false;
  // Clears the word of the previous step, so that run.Word has length 0 and does not describe a
  // word already handled.
  run.Word = TSpellWord{};
  run.Word.Word.Par = run.Position.Par;
  run.Word.Word.Offset = at;
  return true;
}

// A word whose language has no checker: reported once per run, marked, or found.
void HandleWordWithoutChecker(TSpellRunContext& run, int32_t language) {
  TDoc& doc = run.Doc;
  const TPosLenRecord& word = run.Word.Word;
  switch (run.Mode) {
    case TSpellRunMode::Interactive:
      if (language != kNoLanguage && !IsReported(language)) {
        SelectWord(doc, word);
        ShowSelection(doc);
        if (EveryMissingLanguageOffered()) ShowWarningFmtW("No spellchecker is installed for language %s.", GetLanguageName(language));
        else OfferProofingModuleDownload();
      }
      break;
    case TSpellRunMode::BackgroundSlice:
    case TSpellRunMode::Range: {
      TPar& par = doc.Paragraph(word.Par);
      // Text without a language gets a note on the whole paragraph instead of a mark on the word.
      // Stale findings are reset first, so the note is not added to results of an earlier state.
      if (language == kNoLanguage) {
        par.ResetSpellingIfStale();
        par.Spelling.NoteUnlabelledText(SpellingGeneration());
      } else {
        par.AddSpellingMark(word.Offset, word.Offset + word.Length, kNoCheckerMarkKind);
      }
      break;
    }
    case TSpellRunMode::NextNoChecker: StopAtWord(run, word, false); break;
    default: break;
  }
  // Added after the switch, because the interactive branch must still find the language unreported
  // when it decides whether to show the message.
  if (!IsReported(language)) SpellRunState().ReportedLanguages.push_back(language);
}

// Whether the language's checker is open, or no checker serves it, as far as the settings
// read so far tell; asks nothing that reads a file.
bool CheckerOpenOrNone(const TSpellcheckManager& manager, int32_t language) {
  const int32_t key = SpellingLanguageKey(language);
  // Searches from the back, so of several entries with the same key the last one decides. An entry
  // whose settings are not loaded might be the one that serves the language, so meeting it first
  // gives false.
  for (auto it = manager.Spellcheckers.rbegin(); it != manager.Spellcheckers.rend(); ++it) {
    if (!(*it)->SettingsLoaded) return false;
    if ((*it)->Language == key) return (*it)->IsOpen;
  }
  return true;
}

// Opening a checker reads its settings and lexicons, many times a tick's budget, and reading
// a word already needs its language's checker: a background slice stops where the text's
// checker is not open yet, and the ticks that follow open it a step at a time (they look at
// the language there the same way). Where the slice started it always goes on, so that the
// scan moves even when those steps cannot open the checker.
bool StopBeforeClosedChecker(TSpellRunContext& run) {
  TSpellcheckManager& manager = GetSpellcheckManager();
  // The position must lie beyond SliceFrom: at or before it the slice goes on regardless, which
  // keeps the scan from stopping at the same place on every tick.
  if (run.Mode != TSpellRunMode::BackgroundSlice || manager.ForcedSpellchecker || ComparePos(run.Position, run.SliceFrom) <= 0)
    return false;
  const int32_t language = manager.LanguageAt(run.Doc, run.Position.Par, run.Position.Offset + 1);
  if (language == kNoLanguage || CheckerOpenOrNone(manager, language)) return false;
  StopSliceAt(run, run.Position);
  return true;
}

// Without a dialog service the answer is stop, which ends the run at the first problem. The chosen
// text is copied to ReplacementText only for a replace answer; otherwise the proposal stays as it
// was.
int ShowDialog(TSpellRunContext& run, const std::string& word, bool doubled) {
  if (!ProofingServices().ShowSpellcheckDialog) return kDialogStop;
  TSpellcheckDialogRequest request;
  request.Checker = run.Checker;
  request.Language = run.Language;
  request.Word = word;
  request.Doubled = doubled;
  request.Replacement = run.ReplacementText;
  request.Suggestions = doubled ? std::vector<std::string>{run.ReplacementText} : run.Suggestions.Words;
  const int answer = ProofingServices().ShowSpellcheckDialog(request);
  if (answer == kDialogReplace) run.ReplacementText = request.Replacement;
  return answer;
}

// 0 leave the word, 1 replace it with ReplacementText, 2 it is wrong (no dialog), 3 stop.
int CheckRunWord(TSpellRunContext& run, const std::string& text, const TPosLenRecord& word, int flags) {
  TDoc& doc = run.Doc;
  TSpellcheckManager& manager = GetSpellcheckManager();
  TDocRange range{};
  MakeRangeFromPosLen(word, range);
  // Starting as misspelt lets a doubled phrase, which skips the whole check below, fall through to
  // the dialog.
  int r = SpellResult::Misspelt;
  TCandidateList* list = (flags & RunWordFlag::NoDialog) ? nullptr : &run.Suggestions;
  if (!(flags & RunWordFlag::DoubledPhrase)) {
    if (flags & RunWordFlag::NoDialog) {
      r = run.Checker->CheckWord(text, &range.Start, !doc.Spelling.TypedWordCheckRunning, nullptr, run.Language);
    } else {
      // The manager holds a pointer to the local range during the check. Both pointers are cleared
      // below, so a return added in between would leave the manager pointing at a dead variable.
      manager.LookupRange = &range;
      manager.LookupDoc = &doc;
      r = run.Checker->CheckWord(text, nullptr, true, list, run.Language);
    }
    // The context check can overturn only a misspelt verdict; Correct and ChangeAll stand as they
    // are.
    if (r == SpellResult::Misspelt) r = run.Checker->CheckWordInContext(doc, range, run.Language, list, text);
    manager.LookupRange = nullptr;
    manager.LookupDoc = nullptr;
    // The first suggestion becomes the proposal. For ChangeAll it is also the text that gets
    // typed, without asking; without a list the proposal is empty.
    run.ReplacementText = list && !list->Words.empty() ? list->Words.front() : std::string();
  }
  if (r == SpellResult::Correct) return 0;
  // ChangeAll ends here as well when no dialog is allowed, so the other modes treat such a word as
  // misspelt and leave the text unchanged.
  if (flags & RunWordFlag::NoDialog) return 2;
  if (r == SpellResult::ChangeAll) {
    SelectWord(doc, word);
    return kDialogReplace;
  }
  SelectWord(doc, word);
  ShowSelection(doc);
  return ShowDialog(run, text, (flags & RunWordFlag::DoubledPhrase) != 0);
}

// The word before LastWord, when only blanks lie between them.
void FindPreviousWord(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  const TPosLenRecord& last = run.LastWord;
  run.PreviousWordText.clear();
  run.PreviousWord = {};
  String copy;
  const StringView text = HeldOrCopiedParagraphText(doc, last.Par, copy);
  int32_t at = std::min(last.Offset, static_cast<int32_t>(text.size()));
  while (at > 0 && text[static_cast<std::size_t>(at - 1)] == u' ') --at;
  // In "the the" the last word starts at 4 and the loop steps back to 3, where the scanner finds
  // the word that ends there. If nothing was stepped over, something other than a blank precedes
  // the word; at 0 there are only blanks before it. Both leave PreviousWord empty.
  if (at == last.Offset || at == 0) return;
  TDocPos end;
  MakePos(last.Par, at, end);
  TSpellWord previous;
  int32_t language = 0;
  GetSpellcheckManager().GetNextWord(doc, end, previous, language);
  if (previous.Word.Length == 0) return;
  run.PreviousWord = previous.Word;
  // Read with the language of the last word, not the one the scanner returned, so that both texts
  // of the pair are produced in the same way for the comparison.
  run.PreviousWordText = SpellWordText(doc, previous.Word, run.Language);
}

void TestDoubledWord(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  // The remembered word is usable only if it lies before LastWord; if it is empty or not before
  // it, the previous word is read from the document again.
  if (run.PreviousWord.Length == 0 || ComparePos({run.PreviousWord.Par, run.PreviousWord.Offset},
                                                 {run.LastWord.Par, run.LastWord.Offset}) >= 0)
    FindPreviousWord(run);
  std::string phrase;
  if (run.PreviousWord.Length > 0 && run.Checker &&
      IsDoubledWordPair(doc, run.PreviousWord, run.LastWord, phrase, run.LastWordText, run.PreviousWordText,
                        run.Checker->Charset())) {
    TDocRange phraseRange{};
    MakeRange(run.PreviousWord.Par, run.PreviousWord.Offset, run.LastWord.Par, run.LastWord.Offset + run.LastWord.Length,
              phraseRange);
    // The pair is looked up as one phrase, so a phrase the checker accepts is not reported
    // although its words repeat.
    int r = run.Checker->LookupAndSuggest(phrase, nullptr, nullptr, run.Language);
    if (r == SpellResult::Misspelt) r = run.Checker->CheckWordInContext(doc, phraseRange, run.Language, nullptr, phrase);
    // Outside the interactive mode text is not changed, so a recorded replacement counts as an
    // ordinary finding to mark or stop at.
    if (r == SpellResult::ChangeAll && run.Mode != TSpellRunMode::Interactive) r = SpellResult::Misspelt;
    // Covers both words and the blanks between them: for "the the" at offsets 0 and 4 the length
    // is 4 + 3 - 0 = 7.
    const TPosLenRecord phraseWord{run.PreviousWord.Par, run.PreviousWord.Offset, 0, 0,
                                   run.LastWord.Offset + run.LastWord.Length - run.PreviousWord.Offset};
    if (r == SpellResult::ChangeAll) {
      // The first lookup passed no list, so the phrase is looked up again to get its recorded
      // replacement. If none comes back, the last word alone replaces the phrase.
      TCandidateList& scratch = SuggestionScratch();
      run.Checker->LookupAndSuggest(phrase, nullptr, &scratch, run.Language);
      run.ReplacementText = scratch.Words.empty() ? run.LastWordText : scratch.Words.front();
      SelectWord(doc, phraseWord);
      ReplaceRunWord(run, run.ReplacementText);
      // Offsets count wide characters, so the length is taken after conversion, not from the 8-bit
      // text. A phrase at offset 0 replaced by "the" puts the position at 3.
      MakePos(phraseWord.Par, phraseWord.Offset + int32_t(run.Checker->ToWide(run.ReplacementText).size()), run.Position);
      return;
    }
    if (r == SpellResult::Misspelt) {
      if (run.Mode == TSpellRunMode::NextMisspelling) {
        StopAtWord(run, run.LastWord, true);
        return;
      }
      if (BackgroundMode(run.Mode)) {
        // Only the second word of the pair is marked; the first stays as it is.
        doc.Paragraph(run.LastWord.Par)
            .AddSpellingMark(run.LastWord.Offset, run.LastWord.Offset + run.LastWord.Length, kMisspeltMarkKind);
        ++run.Result.Changes;
      } else if (run.Mode == TSpellRunMode::Interactive) {
        // Proposes a single copy of the word, which turns "the the" into "the".
        run.ReplacementText = run.PreviousWordText;
        const int answer = CheckRunWord(run, phrase, phraseWord, RunWordFlag::DoubledPhrase);
        if (answer == kDialogReplace) {
          ReplaceRunWord(run, run.ReplacementText);
          MakePos(phraseWord.Par, phraseWord.Offset + int32_t(run.Checker->ToWide(run.ReplacementText).size()), run.Position);
          // The record describes text that has just been replaced. Emptying it makes the next test
          // read the previous word from the document.
          run.PreviousWord = {};
          return;
        }
        if (answer == kDialogStop) {
          run.Cancelled = true;
          return;
        }
      }
    }
  }
  // The current word becomes the first of the next pair, also after the user left a doubled
  // phrase, so in "the the the" the second and third words are tested too.
  run.PreviousWord = run.LastWord;
  run.PreviousWordText = run.LastWordText;
}

}  // namespace

void ReplaceRunWord(TSpellRunContext& run, const std::string& text) {
  TDoc& doc = run.Doc;
  const String wide = run.Checker ? run.Checker->ToWide(text) : TSpellingCharset::ForLanguage(uint16_t(run.Language)).ToWide(text);
  // The ranges still to be checked are shifted before typing, while the selection still shows the
  // old length. Without this, a word of 3 characters replaced by one of 5 would leave later
  // offsets in that paragraph 2 short. A selection across paragraphs makes no adjustment.
  if (run.Fragment && HasSelection(doc)) {
    const TDocRange selected = doc.Selection().GetRange(0);
    if (selected.Start.Par == selected.End.Par)
      run.Fragment->AdjustForTextReplace(selected.Start, selected.End.Offset - selected.Start.Offset,
                                         static_cast<int32_t>(wide.size()));
  }
  TTypeTextArgs args;
  args.Text = wide;
  doc.PushModeFlagOn(TypingMode::KeepTypingLanguage);
  doc.PushModeFlagOn(RangeMode::KeepExactCover);
  doc.PushModeFlagOn(EditMode::KeepReplacedHyperlink);
  const uint32_t before = LastOperationId(doc);
  SetPendingUndoName(doc, kSpellcheckUndoName);
  PerformOperation(doc, OpCode::TypeText, args);
  // The count must match the three flags pushed above; pushing another one means raising it.
  doc.PopModeFlags(3);
  ++run.Result.Changes;
  // An unchanged id means the typing recorded no operation, and chaining then would tie an older
  // operation to the run. The first recorded replacement only sets Chained; later ones join it.
  if (LastOperationId(doc) != before) {
    if (run.Chained) ChainLastOperation(doc);
    run.Chained = true;
  }
}

void SpellcheckRunStep(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  TSpellcheckManager& manager = GetSpellcheckManager();
  if (run.Mode == TSpellRunMode::Interactive && ProofingServices().SetProgress)
    ProofingServices().SetProgress(run.ProgressCount);
  // Skipping is off while the typed word is being checked, so that word is examined even in a part
  // already checked.
  if (BackgroundMode(run.Mode) && !doc.Spelling.TypedWordCheckRunning && SkipCheckedParagraphPart(run)) return;
  const int32_t parBefore = run.Position.Par;
  if (AtBlankBetweenWords(run)) {
    MoveOneCharacterOn(run);
    if (run.Position.Par != parBefore) ++run.ProgressCount;
    return;
  }
  // Has to come before GetNextWord, since reading a word already needs the checker of its
  // language.
  if (StopBeforeClosedChecker(run)) return;
  int32_t language = 0;
  manager.GetNextWord(doc, run.Position, run.Word, language);
  TPosLenRecord& word = run.Word.Word;
  // The scanner may return a word that began before the position. With the position at 5 and a
  // word at 2 of length 6, the position goes to 8 and, as the length is cleared, one further to 9.
  // The word is neither checked nor counted.
  if (word.Length > 0 && word.Offset < run.Position.Offset) {
    run.Position.Offset = std::max(word.Offset + word.Length, run.Position.Offset);
    word.Length = 0;
  }
  if (word.Length == 0) {
    MoveOneCharacterOn(run);
  } else if (run.Word.IsUrl) {
    MovePast(run, word, 1);
  } else {
    ++run.Result.WordCount;
    run.Language = language;
    run.Checker = nullptr;
    // Text without a language gets no checker even when one is forced.
    if (language == kNoLanguage) ++run.UnlabelledCount;
    else run.Checker = manager.ForcedSpellchecker ? manager.ForcedSpellchecker : manager.GetSpellchecker(language, true);
    if (!run.Checker) {
      HandleWordWithoutChecker(run, language);
      MovePast(run, word, 0);
    } else {
      const std::string text = SpellWordText(doc, word, language);
      const TDocSpellingState& state = doc.Spelling;
      const bool typedWord = state.TypedWordPending && state.TypedWord.Par == word.Par && state.TypedWord.Offset == word.Offset;
      const bool caretInside = state.TypingWord && doc.Caret.Par == word.Par && doc.Caret.Offset >= word.Offset &&
                               doc.Caret.Offset <= word.Offset + word.Length;
      // These words are passed over without becoming LastWord and without the doubled-word test.
      // The word being typed is among them, recognised by its recorded start or by the caret
      // standing in it or at either end.
      if (text.empty() || IsListLabelAt(doc, word) || IsOrdinalNumberWord(text, language) || typedWord || caretInside) {
        MovePast(run, word, 0);
      } else {
        const bool noDialog = run.Mode != TSpellRunMode::Interactive;
        const TPosLenRecord handled = word;
        switch (CheckRunWord(run, text, handled, noDialog ? RunWordFlag::NoDialog : 0)) {
          case kDialogReplace: {
            ReplaceRunWord(run, run.ReplacementText);
            // LastWord takes the replacement's length and text, so the doubled-word test below
            // sees what now stands in the document. For a word at 10 replaced by 5 characters, the
            // scan goes on at 16.
            const int32_t length = static_cast<int32_t>(run.Checker->ToWide(run.ReplacementText).size());
            run.LastWord = handled;
            run.LastWord.Length = length;
            run.LastWordText = run.ReplacementText;
            MakePos(handled.Par, handled.Offset + length + 1, run.Position);
            break;
          }
          case 2:
            if (run.Mode == TSpellRunMode::NextMisspelling) {
              // A search leaves the caret right after the word it found. Passing over a misspelt
              // word that ends at the caret lets a repeated search go on to the next one.
              const bool endsAtCaret = doc.Caret.Par == handled.Par && doc.Caret.Offset == handled.Offset + handled.Length;
              if (!endsAtCaret) {
                StopAtWord(run, handled, true);
                return;
              }
            } else if (BackgroundMode(run.Mode)) {
              doc.Paragraph(handled.Par).AddSpellingMark(handled.Offset, handled.Offset + handled.Length, kMisspeltMarkKind);
            }
            ++run.Result.Changes;
            MovePast(run, handled, 0);
            // A misspelt word ends the step here in the marking and searching modes, so it is not
            // remembered as LastWord or tested for doubling.
            if (run.Mode != TSpellRunMode::NextNoChecker) {
              if (run.Position.Par != parBefore) ++run.ProgressCount;
              return;
            }
            run.LastWord = handled;
            run.LastWordText = text;
            break;
          case kDialogStop: run.Cancelled = true; return;
          default:
            MovePast(run, handled, 0);
            run.LastWord = handled;
            run.LastWordText = text;
            break;
        }
        // Runs after the position has been moved on, because replacing a doubled phrase sets the
        // position itself and that value must stand.
        if (!run.Cancelled && run.Mode != TSpellRunMode::NextNoChecker && (SpellingOptions() & SpellOption::ReportDoubled))
          TestDoubledWord(run);
      }
    }
  }
  if (run.Position.Par != parBefore) ++run.ProgressCount;
}

}  // namespace qlx
