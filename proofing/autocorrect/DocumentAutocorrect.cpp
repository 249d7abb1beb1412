/*
 * Visits each chosen paragraph in two passes, stops at its word boundaries and performs the
 * AutoCorrect operation there for one rule at a time. A correction is made first and judged
 * afterwards: it is selected, DecideCorrection takes a stored answer or asks, and a refusal undoes
 * it. LastCorrection carries the details from the operation to the question and the answer's
 * handling, so it must be read before the next rule runs. AutoCorrectDocument sets the modes the
 * run needs and puts them back at its end.
 */
#include "proofing/autocorrect/DocumentAutocorrect.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"
#include "proofing/autocorrect/AutocorrectEngine.h"
#include "proofing/autocorrect/AutocorrectOptions.h"

#include <algorithm>
#include <vector>

namespace qlx {

namespace {

struct TDocumentRun {
  TDoc& Doc;
  IDocumentAutocorrectUi& Ui;
  // Counts the paragraphs begun, for the progress display; it is not an index into the document.
  int32_t Paragraph = 0;
  int32_t Changes = 0;
  bool Cancelled = false;
  bool CorrectAll = false;
  // Set by the first question; from then on the windows are also polled for Cancel between
  // paragraphs.
  bool AskedOnce = false;
};

// The paragraphs to run over: the selection's ranges, neighbours merged; else the body from
// the caret's paragraph to the end of the notes and then from the start up to the caret.
std::vector<std::pair<int32_t, int32_t>> ParagraphRangesToRun(TDoc& doc) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  const TCompoundFragment& selection = doc.Selection();
  if (HasSelection(doc)) {
    for (int32_t i = 0; i < selection.GetCount(); ++i)
      ranges.emplace_back(selection.GetRange(i).Start.Par, selection.GetRange(i).End.Par);
    // Going from the end keeps the indexes still to be visited valid after an erase. Ranges 2 to 4
    // and 5 to 7 merge into 2 to 7, since 4 + 1 reaches 5; this relies on the ranges being in
    // document order.
    for (std::size_t i = ranges.size(); i-- > 1;) {
      if (ranges[i - 1].second + 1 >= ranges[i].first) {
        ranges[i - 1].second = std::max(ranges[i - 1].second, ranges[i].second);
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    return ranges;
  }
  const TDocRange body = GetBodyAndNotesRange(doc);
  // A caret outside the body and notes is moved to their nearest end. With a body of 0 to 9 and
  // the caret in 4, the ranges are 4 to 9 and then 0 to 3.
  const int32_t caret = std::clamp(doc.Caret.Par, body.Start.Par, body.End.Par);
  ranges.emplace_back(caret, body.End.Par);
  if (caret > body.Start.Par) ranges.emplace_back(body.Start.Par, caret - 1);
  return ranges;
}

// Chooses the rules for a stop as a bit mask. The first pass takes the word rules, the second the
// spacing, quote and paragraph rules, so the latter work on words already corrected.
uint32_t RulesAtStop(TDoc& doc, const String& text, int32_t par, int32_t x, int pass) {
  const auto n = static_cast<int32_t>(text.size());
  if (pass == 2)
    return RuleBit(AcRule::Quotes) | RuleBit(AcRule::SpareSpaces) | RuleBit(AcRule::MissingSpaces) |
           RuleBit(AcRule::NoBreakSpaces) | RuleBit(AcRule::AutomaticLists) | RuleBit(AcRule::HorizontalLine);
  if (x <= 1) return RuleBit(AcRule::ReplaceText);
  // A stop lies one unit past the boundary, so x - 2 is the last unit of the text before it. When
  // that unit is itself a separator no plain word ends here, and just the rules that can match
  // such text remain.
  if (IsWordSeparator(text[static_cast<std::size_t>(x - 2)]) != 0) {
    uint32_t rules = RuleBit(AcRule::ReplaceText);
    if (x == n - 1) rules |= RuleBit(AcRule::Fractions);
    if (GetUrlAtPos(doc, TDocPos{par, x - 2}).Length > 0) rules |= RuleBit(AcRule::Hyperlinks);
    return rules;
  }
  uint32_t rules = 0;
  // The order of this list has no effect: RunParagraph goes through the bits by rising rule
  // number.
  for (int rule : {0, 1, 2, 3, 8, 9, 10, 12, 13, 14, 15}) rules |= RuleBit(rule);
  return rules;
}

// Whether the correction just made stays, after asking when the rule asks.
int DecideCorrection(TDocumentRun& run, int rule, int32_t language) {
  std::array<uint8_t, AcRule::Count>& states = AutocorrectRuleStates();
  const TLastCorrection& last = LastCorrection();
  TAutocorrectLangOptions& options = AutocorrectOptionsFor(language);
  // Replacements are remembered by their matched key, so that one entry can be accepted and
  // another refused; the other rules have one state each. In both stores 1 accepts and 2 rejects,
  // and a rule state of 0 is still open.
  if (rule == AcRule::ReplaceText) {
    const auto known = options.Decisions.find(last.MatchKey);
    if (known != options.Decisions.end()) return known->second == 1 ? AcDecision::Accept : AcDecision::Reject;
  } else if (states[static_cast<std::size_t>(rule)] != 0) {
    return states[static_cast<std::size_t>(rule)] == 1 ? AcDecision::Accept : AcDecision::Reject;
  }
  // AutoCorrectAll has already set the open rule states to 1, so this mainly serves replacement
  // keys that have no stored answer yet.
  if (run.CorrectAll) return rule == AcRule::ReplaceText ? AcDecision::Accept : AcDecision::Reject;
  run.AskedOnce = true;
  return run.Ui.Ask(run.Doc, DescribeAutocorrectRule(rule), last.CurrentWord, language, false);
}

void UndoCorrection(TDoc& doc) {
  // The correction has not been chained to earlier ones yet, so undoing one step leaves those in
  // place. Clearing the redo history keeps a refused correction from coming back through Redo.
  UndoStep(doc, true);
  ClearRedoHistory(doc);
}

bool RunParagraph(TDocumentRun& run, int32_t par) {
  run.Ui.Progress(run.Paragraph++);
  TDoc& doc = run.Doc;
  for (int pass = 1; pass <= 2 && !run.Cancelled; ++pass) {
    // The apostrophe counts as a separator just while the word is measured. It is set back at
    // once, so the rules below run with the class the options give.
    SetApostropheClass(TApostropheMode::Separator);
    const TTextSpan first = GetWordUrlOrPathAtPos(doc, TDocPos{par, 0});
    SetApostropheClass(TApostropheMode::FromOptions);
    String text = doc.Paragraph(par).PlainText();
    // For "cat dog" and its paragraph mark, the first word has length 3 and the stop is 4. The
    // limit keeps the stop on the mark in a paragraph of one word or none.
    int32_t x = std::min<int32_t>(first.Length + 1, static_cast<int32_t>(text.size()) - 1);
    while (!run.Cancelled && x < static_cast<int32_t>(text.size())) {
      const uint32_t rules = RulesAtStop(doc, text, par, x, pass);
      for (int rule = 0; rule < AcRule::Count && !run.Cancelled; ++rule) {
        if (!(rules & RuleBit(rule))) continue;
        TAutoCorrectRuleArgs args;
        args.Pos = TDocPos{par, x};
        args.Rule = rule;
        const uint32_t before = LastOperationId(doc);
        PerformOperation(doc, OpCode::AutoCorrectAtPosition, args);
        // An unchanged operation id means that the rule found nothing to do, so there is nothing
        // to show or undo.
        if (LastOperationId(doc) == before) continue;
        const int32_t language = GetCharFormatAtPos(doc, args.Pos)[TCharProp::Language];
        const TDocRange changed = LastCorrection().Changed;
        SetSelection(doc, changed.Start.Par, changed.Start.Offset, SelectFlag::NoUiRefresh, changed.End.Offset,
                     changed.End.Par);
        const int decision = DecideCorrection(run, rule, language);
        TAutocorrectLangOptions& options = AutocorrectOptionsFor(language);
        std::array<uint8_t, AcRule::Count>& states = AutocorrectRuleStates();
        // The cases fall from the wider answer to the narrower one, so an answer for many
        // corrections also settles the one on show. AutoCorrectAll fills open states alone, which
        // leaves rules rejected earlier at 2.
        switch (decision) {
          case AcDecision::AutoCorrectAll:
            for (uint8_t& state : states)
              if (state == 0) state = 1;
            run.CorrectAll = true;
            [[fallthrough]];
          case AcDecision::AcceptAll:
            if (rule == AcRule::ReplaceText)
              options.Decisions[LastCorrection().MatchKey] = 1;
            else
              states[static_cast<std::size_t>(rule)] = 1;
            [[fallthrough]];
          case AcDecision::Accept:
            // A correction can change the length of the paragraph, so the stop is taken from the
            // caret instead of being kept.
            x = doc.Caret.Offset + (rule == AcRule::MissingSpaces && LastCorrection().SpaceAddedBefore ? 1 : 0);
            // Every accepted correction of the run is one step for Undo.
            if (++run.Changes > 1) ChainLastOperation(doc);
            break;
          case AcDecision::RejectAll:
            if (rule == AcRule::ReplaceText)
              options.Decisions[LastCorrection().MatchKey] = 2;
            else
              states[static_cast<std::size_t>(rule)] = 2;
            [[fallthrough]];
          case AcDecision::Reject:
            UndoCorrection(doc);
            if (rule == AcRule::SpareSpaces) x = LastCorrection().SpareSpaceEnd;
            break;
          // Cancel, and any answer not listed above, undoes the correction on show and ends the
          // run; those accepted before it stay.
          default:
            UndoCorrection(doc);
            run.Cancelled = true;
            break;
        }
        ClearSelection(doc, SelectFlag::NoUiRefresh);
        // The correction or its undoing changed the paragraph, so the text is read again. The
        // remaining rules of this stop still follow the mask computed before.
        text = doc.Paragraph(par).PlainText();
      }
      // On to the next word boundary.
      const auto n = static_cast<int32_t>(text.size());
      if (x >= n - 1) {
        ++x;
        continue;
      }
      if (IsWordSeparator(text[static_cast<std::size_t>(x)]) != 0 && GetFilePathAtPos(doc, {par, x}).Length == 0) {
        ++x;
        continue;
      }
      SetApostropheClass(TApostropheMode::Separator);
      const TTextSpan token = GetWordUrlOrPathAtPos(doc, TDocPos{par, x});
      SetApostropheClass(TApostropheMode::FromOptions);
      // The step is at least one unit, so the loop ends even where no token is found. In "cat dog
      // sat", the stop 4 moves to the end of "dog" at 7 and then to 8, which puts the last letter
      // of "dog" at x - 2 again.
      x = token.Length > 0 && token.Par == par ? std::max(x + 1, token.Offset + token.Length) : x + 1;
      if (x < n - 1) ++x;
    }
  }
  return !run.Cancelled;
}

}  // namespace

String DescribeAutocorrectRule(int rule) {
  const TLastCorrection& last = LastCorrection();
  switch (rule) {
    case AcRule::ReplaceText: {
      if (last.MatchValue.find(u"^^") != String::npos) return u"Superscript the abbreviated part";
      String value = last.MatchValue;
      // No-break spaces are shown as degree signs to make them visible; this changes a copy and
      // not the replacement itself.
      std::replace(value.begin(), value.end(), u'\u00A0', u'\u00B0');
      return u"Replace\r\"" + last.MatchKey + u"\" with\r\"" + value + u"\"";
    }
    case AcRule::TwoInitialCaps: return u"Correct two initial capitals";
    case AcRule::CapsLock: return u"Correct accidental use of Caps Lock key";
    case AcRule::CapitalizeSentence: return u"Capitalize first letter of sentence";
    case AcRule::Quotes:
      if (last.TypedQuote == u'\'') return u"Replace straight '\rwith curly " + String(1, last.ChosenQuote);
      return u"Replace \"straight\" quote\rwith " + String(last.ChosenQuote == u'\u201C' || last.ChosenQuote == u'\u201D'
                                                              ? u"\u201Ccurly\u201D"
                                                              : last.ChosenQuote == u'\u00AB' ? u"\u00ABFrench\u00BB"
                                                              : last.ChosenQuote == u'\u201E' ? u"\u201EGerman\u201C"
                                                                                               : u"\u00BBGerman guillemets\u00AB") +
             u" quote";
    case AcRule::SpareSpaces: return u"Remove spare spaces or tabs";
    case AcRule::MissingSpaces: return u"Add missing spaces";
    case AcRule::NoBreakSpaces: return u"Replace ordinary space\rwith nonbreaking space";
    case AcRule::Ordinals: return u"Format ordinals with superscript";
    case AcRule::Fractions: return u"Format fraction with super/subscript (\u00BD)";
    case AcRule::Hyperlinks: return u"Format hyperlink";
    case AcRule::AutomaticLists: return u"Replace manual bulleting or numbering with automatic";
    case AcRule::HorizontalLine: return u"Replace hyphens with horizontal line";
    default: break;
  }
  return {};
}

int32_t AutoCorrectDocument(TDoc& doc, IDocumentAutocorrectUi& ui) {
  // The ranges are taken before the caret is moved and the selection cleared, since they are
  // computed from both.
  const std::vector<std::pair<int32_t, int32_t>> ranges = ParagraphRangesToRun(doc);
  int32_t paragraphs = 0;
  for (const auto& [first, last] : ranges) paragraphs += last - first + 1;
  if (!ranges.empty()) doc.Caret = TDocPos{ranges.front().first, 0};
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  // Each correction is selected to be shown, and its question is read from the record of it
  // afterwards: the selections of the run keep AutoCorrect's context.
  doc.PushModeFlagOn(SelectionMode::KeepTypingContext);
  TDocumentRun run{doc, ui};
  ui.BeginRun(paragraphs);
  const bool addressesAsWords = TextBoundaryServices().TreatAddressesAsWords;
  TextBoundaryServices().TreatAddressesAsWords = true;
  for (const auto& [first, last] : ranges) {
    // The end of the range was fixed before the run, so the current paragraph count is tested as
    // well.
    for (int32_t par = first; par <= last && par < doc.ParagraphCount() && !run.Cancelled; ++par) {
      if (!RunParagraph(run, par)) break;
      if (run.AskedOnce && ui.Ask(doc, {}, {}, 0, true) == AcDecision::Cancel) run.Cancelled = true;
    }
    if (run.Cancelled) break;
  }
  TextBoundaryServices().TreatAddressesAsWords = addressesAsWords;
  doc.PopModeFlag();
  ui.EndRun(run.Cancelled);
  // The answers for whole rules hold for one run; the next one starts with every rule open.
  AutocorrectRuleStates().fill(0);
  if (TAutocorrectManager* manager = GetAutocorrectManager()) manager->EndDocumentRun();
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  if (run.Cancelled) return -1;
  ui.Report(run.Changes);
  return run.Changes;
}

}  // namespace qlx
