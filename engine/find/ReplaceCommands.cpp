/*
 * Replaces the selected occurrence and goes on to the next one, or replaces or selects every
 * occurrence in the search scope. Both commands compile the patterns first, then let a search run
 * deliver matches and make their edits in undoable steps. The command for all occurrences works in
 * passes: each pass carries the search position forward from one result to the next, and after a
 * replacing pass the user may be asked to go on in the rest. After each edit the run is told that
 * the document changed before it searches again. A closing step then sets selection, caret,
 * messages and search mode.
 */
#include "engine/find/ReplaceCommands.h"

#include "engine/find/FindNext.h"
#include "engine/find/FindSession.h"
#include "engine/find/ParagraphReplacements.h"
#include "engine/find/Replacement.h"
#include "engine/find/SearchScope.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/formatting/RevealedFormatting.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"

#include <string>

namespace qlx {
namespace {

constexpr uint8_t kFindReplaceUndoName = 23;
// Progress appears from 101 searched paragraphs on; a smaller search runs without it.
constexpr int32_t kProgressAbove = 100;

// Widening character by character is enough, since to_string yields only ASCII digits and a minus
// sign.
String NumberText(int64_t n) {
  const std::string digits = std::to_string(n);
  return String(digits.begin(), digits.end());
}

// The occurrence takes the last paragraph mark of its story, which no edit may remove.
bool ReachesStoryEnd(TDoc& doc, const TDocRange& range) {
  // With a last paragraph of length 12, an end at offset 12 takes the mark and an end at 11 does
  // not.
  const int32_t last = doc.GetStoryEnd(doc.GetStoryOfParagraph(range.End.Par));
  if (range.End.Par > last) return true;
  return range.End.Par == last && range.End.Offset >= doc.Paragraph(last).Length;
}

// Both ends must agree and exactly one range may be selected, so selecting part of an occurrence
// does not count as having it selected.
bool RangeIsSelection(TDoc& doc, const TDocRange& range) {
  if (!HasSingleSelection(doc)) return false;
  const TDocRange& selected = doc.Selection().GetRange(0);
  return SamePos(selected.Start, range.Start) && SamePos(selected.End, range.End);
}

// An end behind the paragraph's last character becomes the start of the next paragraph: {3, 12} in
// a paragraph of length 12 gives {4, 0}. In the document's last paragraph the end is returned as
// it is.
TDocPos AfterOccurrence(TDoc& doc, const TDocPos& end) {
  if (end.Offset >= doc.Paragraph(end.Par).Length && end.Par + 1 < doc.ParagraphCount()) return TDocPos{end.Par + 1, 0};
  return end;
}

}  // namespace

// Replaces only when the selection is itself an occurrence; otherwise the call just finds the next
// one, unless noFindAfter is set. Nothing in the histories or the document changes if either
// pattern fails to compile.
void ReplaceCurrent(TFindSession& session, TDoc& doc, bool noFindAfter) {
  if (!session.CompileFindPattern(false) || !session.CompileReplacePattern()) return;
  session.AddToHistory(session.FindHistory, session.FindText);
  session.AddToHistory(session.ReplaceHistory, session.ReplaceText);
  session.BeginSearch();
  RememberFindStartPosition(doc);
  session.WrapCounter = 0;
  if (HasSingleSelection(doc)) {
    PrepareSearchScope(session, doc);
    const TDocRange selected = doc.Selection().GetRange(0);
    // A match with leading context begins before its found part, so after a search the attempt
    // starts from the remembered match instead of the selection.
    const TDocPos start = FoundBySearch(doc) ? SearchStateOf(doc).LastMatch.Start : selected.Start;
    // The occurrence is looked for forward from where it starts, whatever the direction.
    const uint8_t options = session.Options;
    session.Options &= static_cast<uint8_t>(~FindOption::Backward);
    TSearchRun run(session, doc);
    const TFindResult result = run.Search(start, start);
    // The user's direction is back before FindNext below searches with it.
    session.Options = options;
    if (result.Found && RangeIsSelection(doc, result.FoundPart)) {
      // The two refusals concern replaced text only; a replacement of formatting alone goes ahead
      // even over these marks.
      const bool formatOnly = session.ReplacesFormatOnly();
      if (!formatOnly && RangeHasNoteEndMark(doc, result.FoundPart)) {
        session.Host().ShowMessage(
            u"This operation is not possible when the selection includes the last paragraph mark of a footnote/endnote.");
      } else if (!formatOnly && ReachesStoryEnd(doc, result.FoundPart)) {
        session.Host().ShowMessage(u"The selected paragraph end marks cannot be replaced.");
      } else {
        doc.PushModeFlagOn(SelectionMode::KeepTypingCounter);
        PerformEditStep(doc, kFindReplaceUndoName,
                        [&](TDoc& d) { ApplyReplacement(session, d, result.FoundPart, result.Match); });
        doc.PopModeFlag();
        session.Host().ShowSelection(doc);
      }
    }
    ClearParPlainTextCache();
  }
  if (!noFindAfter) FindNext(session, doc);
  session.LastAction = FindAction::Replace;
  session.ReplaceRan = true;
}

namespace {

// One Replace All or Find & Select All command.
class TAllOccurrences {
 public:
  // Selection and caret are copied here, before Run moves them, so that Finish can put them back
  // when nothing was found.
  TAllOccurrences(TFindSession& session, TDoc& doc, bool replace, bool quiet)
      : Session(session), Doc(doc), Replace(replace), Quiet(quiet), Saved(doc.Selection()), SavedCaret(doc.Caret) {}

  // Returns false only when the search was cancelled. A pattern that does not compile gives a
  // count of 0 and true, before any mode is entered.
  bool Run(int32_t& count) {
    if (!Session.CompileFindPattern(false) || (Replace && !Session.CompileReplacePattern())) {
      count = 0;
      return true;
    }
    Session.BeginSearch();
    RememberFindStartPosition(Doc);
    PrepareSearchScope(Session, Doc);
    Session.Host().EnterSearchMode();
    Session.Host().Pump();
    Session.AddToHistory(Session.FindHistory, Session.FindText);
    Doc.PushModeFlagOn(SelectionMode::KeepTypingCounter);
    Doc.PushModeFlagOn(DocMode::NoViewUpdates);
    Doc.PushModeFlagOn(SelectionMode::NoRepaintOnChange);
    // Pushed last because it is popped first, alone, once the start is set; the three flags below
    // it stay until the passes are over.
    Doc.PushModeFlagOn(OpMode::KeepView);
    const bool forward = Session.IsForward();
    TDocRange selected{};
    Doc.Selection().GetBoundingRange(selected);
    const bool hasSelection = HasSelection(Doc);
    TDocPos start;
    // Replacing starts at the edge of the selection the search leaves from, or at the caret;
    // selecting all starts at the edge of the searchable text, so one pass covers it.
    if (Replace) start = hasSelection ? (forward ? selected.Start : selected.End) : Doc.Caret;
    else start = forward ? FirstSearchPosition(Doc) : LastSearchPosition(Doc);
    const bool fromEdge = SamePos(start, forward ? FirstSearchPosition(Doc) : LastSearchPosition(Doc));
    Doc.Caret = start;
    Doc.PopModeFlag();  // the view may follow the caret again once the start is set
    if (Replace) Session.AddToHistory(Session.ReplaceHistory, Session.ReplaceText);
    Found.SetCount(0);
    Run_ = std::make_unique<TSearchRun>(Session, Doc);
    if (Replace && TParagraphReplacements::Suits(Session)) Batch = std::make_unique<TParagraphReplacements>(Session, Doc);

    bool firstPass = true, previousCommitted = false;
    while (true) {
      const bool showProgress = SearchedParagraphs() > kProgressAbove;
      if (showProgress) Session.Host().BeginProgress(SearchedParagraphs());
      int32_t passCount = 0;
      bool committed = false;
      if (Replace) {
        committed = PerformEditStep(Doc, kFindReplaceUndoName, [&](TDoc&) { passCount = Pass(firstPass, showProgress); });
        // Once any pass has committed, each later committed step is chained to the operations
        // before it, even if a pass in between changed nothing.
        if (committed && previousCommitted) ChainLastOperation(Doc);
        previousCommitted = previousCommitted || committed;
      } else {
        passCount = Pass(firstPass, showProgress);
      }
      if (showProgress) Session.Host().EndProgress();
      Total += passCount;
      firstPass = false;
      if (!Replace || Run_->Cancelled() || Quiet) break;
      // A pass over the whole document that began at its edge has left nothing to search, so there
      // is no question to ask.
      if (fromEdge && SearchStateOf(Doc).Mode == SearchMode::WholeDocument) break;
      if (!AskToContinue(Session, Doc)) break;
      Run_->DocumentChanged();
      // Read only after the question, since the answer may change what is searched.
      const TDocRange range = SearchRangeOf(Doc);
      Doc.Caret = forward ? range.Start : range.End;
      LastFoundStart = Doc.Caret;
    }
    Doc.PopModeFlags(3);
    const bool cancelled = Run_->Cancelled();
    Finish(cancelled);
    count = Total;
    return !cancelled;
  }

 private:
  // Both end paragraphs count: bounds from 4 to 9 give 6.
  int32_t SearchedParagraphs() {
    TDocRange bounds{};
    SearchStateOf(Doc).SearchFragment.GetBoundingRange(bounds);
    return bounds.End.Par - bounds.Start.Par + 1;
  }

  // One pass to the end of the fragment; returns the occurrences it met.
  int32_t Pass(bool firstPass, bool showProgress) {
    const bool forward = Session.IsForward();
    const int32_t firstPar = [&] {
      TDocRange bounds{};
      SearchStateOf(Doc).SearchFragment.GetBoundingRange(bounds);
      return bounds.Start.Par;
    }();
    int32_t met = 0;
    TDocPos limit = firstPass ? Doc.Caret : LastFoundStart;
    // Searching backward, the first position tried is the one before the caret.
    TDocPos next = forward ? Doc.Caret : PositionBefore(Doc, Doc.Caret);
    auto progress = [&](int32_t par) {
      // With 6 paragraphs from 4 on, paragraph 6 reports 2 forward and 4 backward, so the value
      // grows in both directions.
      if (showProgress) Session.Host().Progress(forward ? par - firstPar : SearchedParagraphs() - (par - firstPar));
    };
    while (!Run_->Cancelled()) {
      if (!Replace && Found.GetCount() >= kMostSelectedOccurrences) {
        TooMany = true;
        break;
      }
      const TFindResult result = Run_->Search(next, limit, std::nullopt, progress);
      if (!result.Found) break;
      const TDocRange found = result.FoundPart;
      if (Batch) {
        // A taken occurrence leaves the document unedited until the flush, so the search can go on
        // from its end in unchanged text.
        if (Batch->Take(found)) {
          ++met;
          next = found.End;
          continue;
        }
        if (!Batch->Empty()) {
          // The occurrence waits until the paragraph gathered so far has its replacements;
          // in that same paragraph they moved it, so the search finds it again.
          const bool samePar = Batch->Paragraph() == found.Start.Par;
          next = FlushBatch();
          if (samePar) continue;
          // The batch is now empty and may accept an occurrence from a new paragraph. If it
          // refuses again, the occurrence is replaced on its own below.
          if (Batch->Take(found)) {
            ++met;
            next = found.End;
            continue;
          }
        }
      }
      ++met;
      if (Replace) {
        if (!Session.ReplacesFormatOnly() && (ReachesStoryEnd(Doc, found) || RangeHasNoteEndMark(Doc, found))) {
          // The occurrence stays in the text, so the search has to move past it or it would be
          // found again.
          next = forward ? AfterOccurrence(Doc, found.End) : PositionBefore(Doc, found.Start);
          limit = found.Start;
          continue;
        }
        const TDocRange replaced = ApplyReplacement(Session, Doc, found, result.Match);
        Run_->DocumentChanged();
        // Going on beyond the inserted text keeps it from being searched: replacing "a" with "aa"
        // would otherwise never end.
        next = forward ? replaced.End : PositionBefore(Doc, replaced.Start);
        limit = replaced.Start;
        Doc.Caret = forward ? replaced.End : replaced.Start;
      } else {
        Found.AppendRange(found);
        next = forward ? found.End : PositionBefore(Doc, found.Start);
        limit = found.Start;
        Doc.Caret = found.End;
      }
      LastFoundStart = limit;
    }
    // Gathered occurrences are already counted in met, so they are replaced even when the loop
    // ended by cancelling.
    if (Batch && !Batch->Empty()) FlushBatch();
    return met;
  }

  // Makes the replacements gathered in one paragraph; the search goes on after the last.
  TDocPos FlushBatch() {
    const TDocPos end = Batch->Flush();
    Run_->DocumentChanged();
    LastFoundStart = end;
    return end;
  }

  // Runs after a cancel too: what was replaced or found so far is kept, and only the closing
  // message is left out.
  void Finish(bool cancelled) {
    ClearParPlainTextCache();
    IFindHost& host = Session.Host();
    if (Total > 0) {
      if (Replace) {
        if (!Quiet) RestoreCaretInRange(Doc);
        if (!cancelled && !Quiet) host.ShowMessage(u"Search complete. Replaced " + NumberText(Total) + u" occurrence(s).");
      } else {
        // A backward search appended its ranges from last to first, so they are normalized before
        // becoming the selection.
        NormalizeFragment(Doc, Found);
        Doc.Selection() = Found;
        NotifySelectionChanged(Doc);
        SetFoundBySearch(Doc, true);
        // Range 0 exists here, because a selecting pass appends a range for each occurrence it
        // counts.
        Doc.Caret = Found.GetRange(0).Start;
        if (!cancelled) {
          host.ShowMessage(TooMany ? u"Quillora found too many items. They cannot all be selected together.\rOnly the first " +
                                         NumberText(kMostSelectedOccurrences) + u" items were actually selected."
                                   : u"Search complete. Quillora found and selected " + NumberText(Total) + u" occurrence(s).");
        }
      }
    } else {
      Doc.Selection() = Saved;
      Doc.Caret = SavedCaret;
      NotifySelectionChanged(Doc);
      if (!cancelled && !Quiet) host.ShowMessage(NothingFoundMessage());
    }
    host.ShowSelection(Doc);
    // A scope narrowed for this search must not outlive it, and the host is told after the mode is
    // reset.
    SearchStateOf(Doc).Mode = SearchMode::WholeDocument;
    host.ScopeChanged(Doc);
    host.LeaveSearchMode();
    if (Replace) Session.LastAction = FindAction::ReplaceAll;
  }

  TFindSession& Session;
  TDoc& Doc;
  const bool Replace;
  const bool Quiet;
  const TCompoundFragment Saved;
  const TDocPos SavedCaret;
  std::unique_ptr<TSearchRun> Run_;
  // Plain replacements gathered per paragraph (forward Replace All of plain text only).
  std::unique_ptr<TParagraphReplacements> Batch;
  TCompoundFragment Found;
  // Carries the search limit from one pass to the next; Run sets it to the new start before a
  // further pass.
  TDocPos LastFoundStart{};
  int32_t Total = 0;
  bool TooMany = false;
};

}  // namespace

bool FindOrReplaceAll(TFindSession& session, TDoc& doc, bool replace, bool quiet, int32_t& count) {
  return TAllOccurrences(session, doc, replace, quiet).Run(count);
}

}  // namespace qlx
