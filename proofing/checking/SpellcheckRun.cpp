// The run: which ranges a mode checks, the passes over them (with the wrap-around to the
// document's start), and what the interactive run asks afterwards. The word-by-word step is
// in SpellcheckRunStep.cpp.
#include "proofing/checking/SpellcheckRun.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/LangManager.h"
#include "platform/CharClass.h"
#include "platform/Locale.h"
#include "proofing/ProofingServices.h"
#include "proofing/checking/BackgroundSpelling.h"
#include "proofing/checking/SpellcheckRunContext.h"

#include <algorithm>
#include <optional>

namespace qlx {

namespace {

constexpr uint8_t kFinishedSelectionMessage = 10;
constexpr uint8_t kFinishedBodyMessage = 24;
constexpr uint8_t kFinishedHeaderFooterSelectionMessage = 23;
constexpr uint8_t kFinishedHeaderFooterMessage = 25;
constexpr uint8_t kCompletionMessage = 39;
constexpr int32_t kHeaderFooterCommand = 7200;
constexpr int32_t kNextHeaderFooterCommand = 7401;
constexpr int32_t kLanguageHelpContext = 16000;
constexpr int32_t kSliceCharacters = 32;

// Punctuation is not in this set, so ExpandRangesToWholeWords carries a range across hyphens and
// apostrophes: "well-known" is widened as one word.
bool IsRunSeparator(char16_t c) {
  return (c >= 2 && c <= 9) || c == 0x0B || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
         c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The bounds test comes first because the caret's paragraph can be out of range once a command has
// run, and GetStoryOfParagraph is then not asked.
bool InHeaderFooterStory(TDoc& doc, int32_t par) {
  return par >= 0 && par < doc.ParagraphCount() && doc.GetStoryOfParagraph(par) == TStory::HeadersFooters;
}

// The interactive run over the body ends with a question about the rest and the headers.
void AskForTheRest(TSpellRunContext& run, bool hadSelection) {
  TDoc& doc = run.Doc;
  const bool startedInHeaderFooter = run.StartStory == TStory::HeadersFooters;
  if (hadSelection && !run.Cancelled) {
    // The rest is what the body and notes hold outside the ranges just checked. It is built in a
    // separate fragment, so run.Fragment stays as it is unless the user says Yes.
    TPooledFragment rest = AcquirePooledFragment();
    rest->Assign(*run.Fragment);
    InvertFragmentWithin(doc, *rest, GetBodyAndNotesRange(doc));
    if (!IsEmpty(rest.get()) && !SpellRunState().SingleWordRun &&
        OptionalMessageDlg(startedInHeaderFooter
                               ? "Quillora has finished checking the current selection. Would you like to spellcheck "
                                 "the remainder of this header/footer?"
                               : "Quillora has finished checking the current selection. Would you like to spellcheck "
                                 "the remainder of this document?",
                           TMsgDlgType::Confirm,
                           startedInHeaderFooter ? kFinishedHeaderFooterSelectionMessage : kFinishedSelectionMessage) ==
            ModalResult::Yes) {
      // The same run context goes on without ResetRunCounters, so the changes and words of the
      // remainder add to those of the selection and the completion message gives the total.
      run.Fragment->Assign(*rest);
      SpellcheckRunOverFragment(run);
    }
  }
  const TDocRange headers = GetStoryRange(doc, TStory::HeadersFooters);
  // A story of one paragraph that ends at offset 1 or before has nothing to check, so the question
  // is asked only from a second paragraph or a second character on.
  const bool headersHoldText = doc.StorySize(TStory::HeadersFooters) > 0 &&
                               (headers.End.Par > headers.Start.Par || headers.End.Offset > 1);
  if (run.Cancelled || SpellRunState().SingleWordRun || !headersHoldText || !ProofingServices().RunCommand) return;
  if (OptionalMessageDlg(startedInHeaderFooter
                             ? "Quillora has finished checking the active header/footer. Would you like to spellcheck "
                               "the other headers/footers of this document now?"
                             : "Quillora has finished checking the body of this document. Would you like to "
                               "spellcheck its headers and footers now?",
                         TMsgDlgType::Confirm, startedInHeaderFooter ? kFinishedHeaderFooterMessage : kFinishedBodyMessage) !=
      ModalResult::Yes)
    return;
  // A run that started in a header or footer has dealt with that one already; its range is kept so
  // that the walk below can pass over it.
  TDocRange remembered{};
  const bool hasRemembered = startedInHeaderFooter && GetEditedHeaderFooterRange(doc, remembered);
  if (!startedInHeaderFooter) {
    // The walk has to begin from a known place: the selection is dropped and the caret put at the
    // top before the command runs. If no header or footer is being edited afterwards, the loop
    // ends at its first test.
    ClearSelection(doc, SelectFlag::NoUiRefresh);
    MakePos(0, 0, doc.Caret);
    ProofingServices().RunCommand(doc, kHeaderFooterCommand);
  }
  // Each header and footer once: the walk follows "show next" until it stops moving.
  TDocRange current{};
  // The bound of 4096 rounds ends the walk even if the "next" command goes round in a circle and
  // never stands still.
  for (int guard = 0; guard < 4 * 1024 && !run.Cancelled; ++guard) {
    if (!GetEditedHeaderFooterRange(doc, current)) break;
    if (!hasRemembered || !RangesEqual(current, remembered)) {
      run.Fragment->SetSingleRange(current.Start.Par, current.Start.Offset, current.End.Par, current.End.Offset);
      SpellcheckRunOverFragment(run);
      if (run.Cancelled) break;
    }
    ProofingServices().RunCommand(doc, kNextHeaderFooterCommand);
    TDocRange next{};
    // The range is read again after the command: the same range as before means there was no
    // further header or footer to move to.
    if (!GetEditedHeaderFooterRange(doc, next) || RangesEqual(next, current)) break;
  }
  // Only a run that began outside the headers and footers issues the command again, and only while
  // the caret is still in one of them; a run that began there leaves the user there.
  if (!startedInHeaderFooter && InHeaderFooterStory(doc, doc.Caret.Par)) ProofingServices().RunCommand(doc, kHeaderFooterCommand);
}

// Every word met was labelled "<none>": the user may give the text a language and check again.
bool OfferLanguageForUnlabelledText(TSpellRunContext& run) {
  // Returns true only after the language has been applied, which makes SpellcheckDocument fill its
  // fragment again and repeat the check. On false the run ends without the completion message.
  TDoc& doc = run.Doc;
  ShowInformation("No specific language coding could be found for any fragment of this document.\rPlease specify "
                  "which language you wish Quillora to use.");
  int32_t language = platform::UserDefaultLanguageId();
  if (!ProofingServices().ChooseLanguage || !ProofingServices().ChooseLanguage(language, 2, "Language", kLanguageHelpContext))
    return false;
  // The operation gets a bare pointer to this fragment, so the pooled owner must live until
  // PerformOperation returns.
  TPooledFragment target = AcquirePooledFragment();
  if (HasSelection(doc)) {
    target->Assign(doc.Selection());
  } else {
    const TDocRange body = GetBodyAndNotesRange(doc);
    target->SetSingleRange(body.Start.Par, body.Start.Offset, body.End.Par, body.End.Offset);
  }
  // Widening first keeps a selection that starts inside a word from giving the new language to
  // only the tail of it.
  ExpandRangesToWholeWords(doc, *target);
  TFormatFontArgs args;
  args.Format[TCharProp::Language] = language;
  args.Target.Fragment = target.get();
  PerformOperation(doc, OpCode::FormatFont, args);
  return true;
}

void ShowCompletion(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  const TDocRange body = GetBodyAndNotesRange(doc);
  // The caret goes back only when it stood in the body or notes before the run. For a run started
  // in a header or footer it stays where the walk left it.
  if (IsPosInRangeInclusive(run.CaretBefore, body)) {
    ClearSelection(doc, SelectFlag::NoUiRefresh);
    doc.Caret = run.CaretBefore;
    if (ProofingServices().ScrollToCaret) ProofingServices().ScrollToCaret(doc);
  }
  // The caution covers the mixed case: with 5 unlabelled words out of 120 it is added, while 120
  // out of 120 goes to OfferLanguageForUnlabelledText instead.
  const std::string caution =
      run.UnlabelledCount > 0
          ? "\r\rCaution! All text fragments with no specific language coding have been skipped over by the "
            "spellchecker.\rIf you wish Quillora to check over such uncoded fragments of text, please select them "
            "first, then apply the appropriate language coding to them.\rLaunch spellchecking again."
          : "";
  char count[16];
  std::snprintf(count, sizeof count, "%d", run.Result.Changes);
  OptionalMessageDlg("Spellchecking complete.\r" + std::string(count) + " change(s) made." + caution,
                     TMsgDlgType::Information, kCompletionMessage);
}

// The background scan's current leg: from the body's start to where the leg ends.
TDocRange BackgroundScanLeg(TDoc& doc) {
  // The end moves when the scan wraps to the top, so callers work the leg out afresh each time
  // instead of keeping it.
  TDocRange leg = GetBodyAndNotesRange(doc);
  leg.End = BackgroundScanLegEnd(doc);
  return leg;
}

// Fills the fragment of a background slice: up to 32 characters from the scan position,
// paragraph ends crossed for free; the scan position moves to the slice's end.
void FillBackgroundSlice(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  TDocSpellingState& state = doc.Spelling;
  // With paragraphs of 20 and 50 characters and the scan at offset 10 of the first, the slice
  // takes 10 characters there and 22 of the next, ending at offset 22. At the end of the leg the
  // range is empty and the pass does nothing.
  const TDocRange body = BackgroundScanLeg(doc);
  TDocPos start;
  MakePos(state.ScanPar, state.ScanOffset, start);
  TDocPos end = start;
  int32_t left = kSliceCharacters;
  while (left > 0 && ComparePos(end, body.End) < 0) {
    const int32_t length = doc.Paragraph(end.Par).Length;
    if (end.Offset >= length) {
      if (end.Par >= body.End.Par) break;
      MakePos(end.Par + 1, 0, end);
      continue;
    }
    const int32_t take = std::min(left, length - end.Offset);
    end.Offset += take;
    left -= take;
  }
  // The loop takes up to 32 characters without looking at the leg's end inside a paragraph, so an
  // overshoot is cut back here.
  if (ComparePos(end, body.End) > 0) end = body.End;
  run.Fragment->SetSingleRange(start.Par, start.Offset, end.Par, end.Offset);
  // The position before widening is kept: SpellcheckRunOverFragment compares with it to know that
  // the scan has really advanced, not just gone over the word before again.
  run.SliceFrom = start;
  // The scan position moves before anything is checked. WidenFragment may push it further, and
  // StopSliceAt brings it back when the budget runs out in the middle of the slice.
  state.ScanPar = end.Par;
  state.ScanOffset = end.Offset;
  RemoveCollapsedRanges(doc, *run.Fragment);
}

// Modes 3 and 4 start just after the caret, or at the start of the word the caret is in.
void FillSearchRange(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  const TDocRange body = GetBodyAndNotesRange(doc);
  const int32_t par = std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1);
  const int32_t length = doc.Paragraph(par).Length;
  // With the caret at 4 in a paragraph of 20, the offset is 6 and the start is 5, or the found
  // word's own offset if that is smaller. With the caret at 19, the offset is 22, cut to 20, and
  // the start is 19.
  int32_t offset = doc.Caret.Offset + 2 + (doc.Caret.Offset >= length - 1 ? 1 : 0);
  offset = std::min(offset, length);
  TSpellWord word;
  int32_t language = 0;
  TDocPos at;
  MakePos(par, offset, at);
  GetSpellcheckManager().GetNextWord(doc, at, word, language);
  int32_t start = offset - 1;
  if (word.Word.Length > 0) start = std::min(start, word.Word.Offset);
  start = std::clamp(start, 0, length);
  run.Fragment->SetSingleRange(par, start, body.End.Par, body.End.Offset);
  RemoveCollapsedRanges(doc, *run.Fragment);
  ClearSelection(doc, SelectFlag::NoUiRefresh);
}

// Background modes record what they checked, so the next slice, tick or paint skips it.
void MarkFirstRangeChecked(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  // Runs after the check, because StopSliceAt may have shortened the range: only text that was
  // really reached is recorded. The background modes fill a single range, so the first is enough.
  if (run.Fragment->GetCount() == 0) return;
  const TDocRange r = run.Fragment->GetRange(0);
  for (int32_t par = r.Start.Par; par <= r.End.Par && par < doc.ParagraphCount(); ++par) {
    TPar& p = doc.Paragraph(par);
    // A range from offset 10 of paragraph 2 to offset 5 of paragraph 4 records paragraph 2 from 10
    // to its end, paragraph 3 whole and paragraph 4 from 0 to 5.
    const int32_t from = par == r.Start.Par ? r.Start.Offset : 0;
    const int32_t to = par == r.End.Par ? r.End.Offset : p.Length;
    p.AddCheckedSpan(from, to);
  }
}

bool FillFragment(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  switch (run.Mode) {
    case TSpellRunMode::Interactive:
      if (HasSelection(doc)) {
        run.Fragment->Assign(doc.Selection());
      } else {
        const TDocRange body = GetBodyAndNotesRange(doc);
        // A caret outside the body and notes gives no starting point there, so the run covers them
        // from their start.
        TDocPos caret = doc.Caret;
        if (!IsPosInRangeInclusive(caret, body)) caret = body.Start;
        run.Fragment->SetSingleRange(caret.Par, caret.Offset, body.End.Par, body.End.Offset);
      }
      return true;
    case TSpellRunMode::BackgroundSlice: FillBackgroundSlice(run); return true;
    case TSpellRunMode::Range: {
      const TDocRange& r = run.Argument->Range;
      run.Fragment->SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
      return true;
    }
    case TSpellRunMode::NextMisspelling:
    case TSpellRunMode::NextNoChecker: FillSearchRange(run); return true;
    // SpellcheckDocument handles this mode before it fills any fragment.
    case TSpellRunMode::Replace: return false;
  }
  return false;
}

void WidenFragment(TSpellRunContext& run) {
  TDoc& doc = run.Doc;
  // The search modes keep the start that FillSearchRange worked out; widening would pull it back
  // to the start of the word it falls in.
  if (run.Mode == TSpellRunMode::NextMisspelling || run.Mode == TSpellRunMode::NextNoChecker) return;
  if (run.Mode == TSpellRunMode::BackgroundSlice && IsEmpty(run.Fragment.get())) return;
  ExpandRangesToWholeWords(doc, *run.Fragment);
  if (run.Fragment->GetCount() == 0) return;
  // The scan follows the widened end, so the next slice does not begin in text this one covers.
  // The maximum keeps it from ever moving backwards here.
  const TDocPos end = run.Fragment->GetRange(0).End;
  if (run.Mode == TSpellRunMode::BackgroundSlice && end.Par == doc.Spelling.ScanPar)
    doc.Spelling.ScanOffset = std::max(doc.Spelling.ScanOffset, end.Offset);
  // Language guessing reads the range's end back as the place to go on from. Without this, a word
  // cut by its 32-character slice would be checked again, and its mark counted twice.
  if (run.Mode == TSpellRunMode::Range && GetSpellcheckManager().ForcedSpellchecker &&
      ComparePos(end, run.Argument->Range.End) > 0)
    run.Argument->Range.End = end;
}

// Called for each fill of the fragment, not for the wrap-around or the remainder, which add to the
// same counts. The reported languages are in the program-wide state and are emptied too, so that
// RunBackgroundPass judges each slice by its own.
void ResetRunCounters(TSpellRunContext& run) {
  run.PreviousWord = {};
  run.PreviousWordText.clear();
  run.Result = {};
  run.UnlabelledCount = 0;
  run.Cancelled = false;
  SpellRunState().ReportedLanguages.clear();
}

// One slice or one pass of a background or given-range run, with its bookkeeping.
// Background passes only read the text and mark it: each paragraph's text is read once for
// all its words.
void RunBackgroundPass(TSpellRunContext& run) {
  const TParagraphTextHold hold(GetSpellcheckManager());
  SpellcheckRunOverFragment(run);
  MarkFirstRangeChecked(run);
  if (run.Mode == TSpellRunMode::BackgroundSlice) {
    // The flags are only ever set here, so one slice with a finding marks the whole scan. A
    // given-range run leaves them alone, as it is not part of the scan.
    TDocSpellingState& state = run.Doc.Spelling;
    if (run.Result.Changes > 0) state.MisspellingsSeen = true;
    if (!SpellRunState().ReportedLanguages.empty() || run.UnlabelledCount > 0) state.NoCheckerSeen = true;
  }
}

// Started is set once per SpellcheckDocument call, so all the slices of a tick share one budget.
bool BackgroundBudgetSpent(const TSpellRunContext& run) {
  return std::chrono::steady_clock::now() - run.Started >= SpellRunState().BackgroundBudget;
}

// Whether the scan stands at the start of a paragraph checked over its whole length (moving
// it there from the end of the one before): slicing through such paragraphs 32 characters at
// a time would take the tick's whole budget, the next tick passes them in bulk.
bool ScanAtCheckedParagraph(TDoc& doc) {
  // The scan position changes only when the answer is true. Standing at the end of paragraph 3
  // with paragraph 4 fully checked, the scan moves to offset 0 of paragraph 4; in the middle of a
  // paragraph the answer is false.
  TDocSpellingState& state = doc.Spelling;
  if (state.ScanPar < 0 || state.ScanPar >= doc.ParagraphCount()) return false;
  int32_t par = state.ScanPar;
  if (state.ScanOffset >= doc.Paragraph(par).Length) ++par;
  else if (state.ScanOffset != 0) return false;
  if (par >= doc.ParagraphCount()) return false;
  const TPar& paragraph = doc.Paragraph(par);
  if (!paragraph.IsSpellingChecked(0, paragraph.Length)) return false;
  state.ScanPar = par;
  state.ScanOffset = 0;
  return true;
}

bool ScanBeforeEnd(TDoc& doc) {
  const TDocRange body = BackgroundScanLeg(doc);
  TDocPos scan;
  MakePos(doc.Spelling.ScanPar, doc.Spelling.ScanOffset, scan);
  return ComparePos(scan, body.End) < 0;
}

}  // namespace

// One state for the whole program, made on first use. Nested runs share it, which is why
// SpellcheckDocument saves and restores its active flag.
TSpellRunState& SpellRunState() {
  static TSpellRunState state;
  return state;
}

// Ends a slice early at the position. The fragment's own range is shortened, so that
// MarkFirstRangeChecked does not record unread text, and the scan resumes here on the next tick.
// Stopped also ends the slice loop in SpellcheckDocument.
void StopSliceAt(TSpellRunContext& run, const TDocPos& position) {
  TDocRange& checked = run.Fragment->GetRange(run.RangeIndex);
  if (ComparePos(position, checked.End) < 0) checked.End = position;
  run.Doc.Spelling.ScanPar = position.Par;
  run.Doc.Spelling.ScanOffset = position.Offset;
  run.Stopped = true;
}

// Takes digits followed by an ending that the language uses for ordinals. "12" has no ending and
// "th" no digits, so both are refused, as is any language other than English and French.
bool IsOrdinalNumberWord(std::string_view text, int32_t language) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == 0 || digits == text.size()) return false;
  std::string ending(text.substr(digits));
  for (char& c : ending)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // The low ten bits of a Windows language identifier are the primary language, so 0x0409 and
  // 0x0809 both give 9, English; 12 is French.
  const int32_t primary = language & 0x3FF;
  if (primary == 9) {
    // 1st, 2nd, 3rd, but 11th, 12th, 13th.
    const int last = text[digits - 1] - '0';
    // "21ST" ends in 1 with a 2 before it and must read "st"; "112th" has a 1 before its last
    // digit and must read "th".
    const bool teen = digits >= 2 && text[digits - 2] == '1';
    const char* expected = teen ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return ending == expected;
  }
  if (primary == 12) {
    // The endings are compared as single bytes, where E8 is è in the Western European code page.
    // Capitals A to Z were lowered above, so "2EME" matches "eme".
    static constexpr const char* kFrench[] = {"e", "er", "re", "ers", "res", "es", "\xE8me", "\xE8mes", "eme", "nd", "nde", "d"};
    return std::find(std::begin(kFrench), std::end(kFrench), ending) != std::end(kFrench);
  }
  return false;
}

// A label stands at the paragraph's start or after a character from 2 to 8, and is followed by a
// closing bracket or a full stop: "a)", "12." and "iv)" pass, "abc)" does not.
bool IsListLabelAt(TDoc& doc, const TPosLenRecord& word) {
  if (word.Par < 0 || word.Par >= doc.ParagraphCount() || word.Length <= 0 || word.Offset < 0) return false;
  String copy;
  // The view may point into the copy, so the copy has to outlive every use of it.
  const StringView chars = HeldOrCopiedParagraphText(doc, word.Par, copy);
  const int32_t end = word.Offset + word.Length;
  if (end >= static_cast<int32_t>(chars.size())) return false;
  if (word.Offset > 0) {
    const char16_t before = chars[static_cast<std::size_t>(word.Offset - 1)];
    if (before < 2 || before > 8) return false;
  }
  const char16_t after = chars[static_cast<std::size_t>(end)];
  if (after != u')' && after != u'.') return false;
  const StringView text = chars.substr(static_cast<std::size_t>(word.Offset), static_cast<std::size_t>(word.Length));
  if (text.size() == 1) return platform::IsCharAlphaNumeric(text[0]);
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) return true;
  // Letters of the Roman set pass in any order and in either case; the numeral's value is not
  // worked out.
  return std::all_of(text.begin(), text.end(), [](char16_t c) {
    return std::u16string_view(u"IVXLCDMivxlcdm").find(c) != std::u16string_view::npos;
  });
}

void ExpandRangesToWholeWords(TDoc& doc, TCompoundFragment& fragment) {
  // The paragraph's text is read once per range end, not once per character.
  String copy;
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    TDocRange& r = fragment.GetRange(i);
    if (r.Start.Par >= 0 && r.Start.Par < doc.ParagraphCount()) {
      const StringView text = HeldOrCopiedParagraphText(doc, r.Start.Par, copy);
      // The clamp keeps the index below inside the text when a range starts past the paragraph's
      // end. In "the cat sat" a start of 5 moves back to 4.
      r.Start.Offset = std::clamp(r.Start.Offset, 0, static_cast<int32_t>(text.size()));
      while (r.Start.Offset > 0 && !IsRunSeparator(text[static_cast<std::size_t>(r.Start.Offset - 1)])) --r.Start.Offset;
    }
    if (r.End.Par >= 0 && r.End.Par < doc.ParagraphCount()) {
      const StringView text = HeldOrCopiedParagraphText(doc, r.End.Par, copy);
      const int32_t last = static_cast<int32_t>(text.size()) - 1;
      while (r.End.Offset >= 0 && r.End.Offset < last && !IsRunSeparator(text[static_cast<std::size_t>(r.End.Offset + 1)]))
        ++r.End.Offset;
    }
  }
  // Two ranges inside one word both grow to it and would have it checked twice, so overlapping or
  // touching ranges become one. This relies on the ranges being in document order; going from the
  // last to the first keeps the indexes still to be visited valid after a deletion.
  for (int32_t i = fragment.GetCount() - 1; i >= 1; --i) {
    TDocRange& before = fragment.GetRange(i - 1);
    const TDocRange r = fragment.GetRange(i);
    if (ComparePos(r.Start, before.End) <= 0) {
      if (ComparePos(r.End, before.End) > 0) before.End = r.End;
      fragment.DeleteRange(i);
    }
  }
  // One range is left even if it is empty, so a fragment that had ranges still has one afterwards.
  for (int32_t i = fragment.GetCount() - 1; i >= 0 && fragment.GetCount() > 1; --i)
    if (IsRangeEmpty(fragment.GetRange(i))) fragment.DeleteRange(i);
}

// Walks the ranges step by step until the end, a cancel, a search hit or a stopped slice. It
// neither fills the fragment nor resets the counters, so callers can run it again over another
// part and keep the totals.
void SpellcheckRunOverFragment(TSpellRunContext& run) {
  if (IsEmpty(run.Fragment.get())) return;
  // The progress total counts paragraphs per range: paragraphs 2 to 4 give 3, and two ranges in
  // one paragraph count it twice.
  int32_t total = 0;
  for (int32_t i = 0; i < run.Fragment->GetCount(); ++i)
    total += run.Fragment->GetRange(i).End.Par - run.Fragment->GetRange(i).Start.Par + 1;
  if (run.Mode == TSpellRunMode::Interactive && ProofingServices().BeginProgress)
    ProofingServices().BeginProgress("Spellchecking ...", total);
  for (int32_t i = 0; i < run.Fragment->GetCount() && !run.Cancelled && !run.Result.Found && !run.Stopped; ++i) {
    const TDocRange range = run.Fragment->GetRange(i);
    run.RangeIndex = i;
    run.Position = range.Start;
    run.LastCountedPar = range.Start.Par;
    // A slice goes at least one step past where the scan stood (widened to whole words, it
    // starts with the word before), so that every tick moves the scan on.
    bool stepped = false;
    // The end is read from the fragment again at each step, not from the copy above, because it
    // can move while the run goes on, as StopSliceAt does. The loop relies on each step moving
    // run.Position on.
    while (!run.Cancelled && !run.Result.Found && !run.Stopped && ComparePos(run.Position, run.Fragment->GetRange(i).End) < 0 &&
           run.Position.Par < run.Doc.ParagraphCount()) {
      if (run.Mode == TSpellRunMode::BackgroundSlice && stepped && ComparePos(run.Position, run.SliceFrom) > 0 &&
          BackgroundBudgetSpent(run)) {
        StopSliceAt(run, run.Position);
        return;
      }
      SpellcheckRunStep(run);
      stepped = true;
    }
  }
}

TSpellRunResult SpellcheckDocument(TDoc& doc, TSpellRunMode mode, TSpellRunArgument* argument) {
  TSpellRunArgument none;
  TSpellRunContext run(doc, mode, argument ? *argument : none);
  if (mode == TSpellRunMode::Replace) {
    // A replacement acts on one word with the checker kept for the caret, so it needs no fragment
    // and returns before the active flags are set.
    run.Checker = GetSpellcheckManager().CaretSpellchecker;
    run.Fragment.reset();
    ReplaceRunWord(run, run.Argument->Text);
    return run.Result;
  }
  // Background modes only read the text: one copy of a paragraph's text serves all the
  // slices of a tick that fall in it.
  std::optional<TParagraphTextHold> hold;
  // The other modes can change the text between words, and a held copy would then be out of date.
  if (mode == TSpellRunMode::BackgroundSlice || mode == TSpellRunMode::Range) hold.emplace(GetSpellcheckManager());
  TSpellRunState& program = SpellRunState();
  // The earlier values are put back at the end instead of false, so a run started inside another
  // does not mark the outer one as finished.
  const bool wasActive = std::exchange(program.RunActive, true);
  const bool docWasActive = std::exchange(doc.Spelling.RunActive, true);
  run.Started = std::chrono::steady_clock::now();
  // The caret and its story are noted before anything runs, since the header walk moves the caret
  // and both the questions and the completion step depend on where it was.
  run.CaretBefore = doc.Caret;
  run.StartStory = doc.GetStoryOfParagraph(std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1));
  const bool interactive = mode == TSpellRunMode::Interactive;
  const bool search = mode == TSpellRunMode::NextMisspelling || mode == TSpellRunMode::NextNoChecker;
  do {
    FillFragment(run);
    WidenFragment(run);
    ResetRunCounters(run);
    const bool hadSelection = HasSelection(doc);
    if (mode == TSpellRunMode::BackgroundSlice || mode == TSpellRunMode::Range) {
      RunBackgroundPass(run);
    } else {
      SpellcheckRunOverFragment(run);
      // The wrap-around: the part of the document before where the run began.
      if (((interactive && !hadSelection) || (search && !run.Result.Found)) && !run.Cancelled) {
        // The inversion uses the widened fragment, so the word at the starting point is not
        // checked a second time. With a selection there is no wrap-around: AskForTheRest asks
        // first.
        InvertFragmentWithin(doc, *run.Fragment, GetBodyAndNotesRange(doc));
        RemoveCollapsedRanges(doc, *run.Fragment);
        SpellcheckRunOverFragment(run);
      }
    }
    if (interactive) {
      AskForTheRest(run, hadSelection);
      if (ProofingServices().EndProgress) ProofingServices().EndProgress(!run.Cancelled);
      // Change-all choices last for one interactive pass; they are emptied before a repeated check
      // as well.
      for (auto& checker : GetSpellcheckManager().Spellcheckers) {
        if (checker->ChangeAllLexicon) {
          checker->ChangeAllLexicon->List.Assign({});
          checker->ChangeAllLexicon->ReplacementList.clear();
        }
      }
      if (ProofingServices().ScrollToCaret) ProofingServices().ScrollToCaret(doc);
      if (ProofingServices().RequestUIUpdate) ProofingServices().RequestUIUpdate();
      if (!run.Cancelled && !program.SingleWordRun) {
        // The test for more than zero words keeps an empty text, where 0 equals 0, from being
        // taken for an unlabelled one.
        if (run.Result.WordCount > 0 && run.UnlabelledCount == run.Result.WordCount) {
          if (OfferLanguageForUnlabelledText(run)) {
            run.Chained = false;
            continue;  // the text has a language now: check it again
          }
        } else {
          ShowCompletion(run);
        }
      }
    }
    break;
  } while (true);
  // Slices follow each other until the tick's budget is spent.
  while (mode == TSpellRunMode::BackgroundSlice && !run.Stopped && !BackgroundBudgetSpent(run) && ScanBeforeEnd(doc) &&
         !ScanAtCheckedParagraph(doc)) {
    FillFragment(run);
    WidenFragment(run);
    // ResetRunCounters clears the result for each slice, so the sum is carried over by hand: 3
    // changes and then 2 return 5.
    const int32_t changes = run.Result.Changes;
    ResetRunCounters(run);
    RunBackgroundPass(run);
    run.Result.Changes += changes;
  }
  doc.Spelling.RunActive = docWasActive;
  program.RunActive = wasActive;
  return run.Result;
}

}  // namespace qlx
