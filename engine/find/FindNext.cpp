/*
 * Runs one interactive search command and widens its scope step by step while nothing turns up.
 * FindNext compiles the pattern, prepares the scope and searches from the selection or caret; each
 * miss goes to AskToContinue, which moves the document's search state on after a Yes, and the loop
 * then searches again from the other end. The search mode and fragment kept with the document are
 * shared by both. The selection is saved before the scope is prepared, so that a miss can give it
 * back.
 */
#include "engine/find/FindNext.h"

#include "engine/find/FindSession.h"
#include "engine/find/SearchScope.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "engine/operations/undo/OperationModes.h"
#include "engine/operations/formatting/RevealedFormatting.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"

#include <algorithm>

namespace qlx {
namespace {

// Compared with "greater than", so the counter values 0 to 15 still allow a question and 16
// refuses it.
constexpr int32_t kMostWraps = 15;

// The selection and caret as they were before a command, to give back when it finds nothing.
struct TSavedSelection {
  // A copy, not a reference, since the document's own selection is overwritten during the command.
  TCompoundFragment Selection;
  TDocPos Caret{};
  bool FoundBySearch = false;

  explicit TSavedSelection(TDoc& doc) : Selection(doc.Selection()), Caret(doc.Caret), FoundBySearch(qlx::FoundBySearch(doc)) {}
  void Restore(TDoc& doc) const {
    doc.Selection() = Selection;
    doc.Caret = Caret;
    NotifySelectionChanged(doc);
    SetFoundBySearch(doc, FoundBySearch);
  }
};

// Only the yes or no matters here; the range the query fills in is dropped.
bool EditingHeaderFooter(TDoc& doc) {
  TDocRange edited{};
  return GetEditedHeaderFooterRange(doc, edited);
}

// Selects the found part as a search does, the caret at its end.
void SelectFound(TFindSession& session, TDoc& doc, const TDocRange& found) {
  // The two flags pushed here are taken off by the count passed to PopModeFlags, so a further flag
  // needs a higher count there.
  doc.PushModeFlagsOn(OpMode::KeepView, SelectionMode::NoRepaintOnChange);
  ClearSelection(doc, 0);
  // The end goes in as offset first and paragraph second, the reverse of the start.
  SetSelection(doc, found.Start.Par, found.Start.Offset, 0, found.End.Offset, found.End.Par);
  doc.PopModeFlags(2);
  doc.Caret = found.End;
  SetFoundBySearch(doc, true);
  session.Host().ShowSelection(doc);
  session.Host().PlayFoundSound();
}

}  // namespace

String NothingFoundMessage() { return u"No (other) instance of the search item could be found."; }

void RestoreCaretInRange(TDoc& doc) {
  // An undefined paragraph means no start position was recorded, and the caret then stays where it
  // is.
  const TDocRange start = FindStartPosition(doc);
  // A selection given back stays: the caret belongs to it.
  if (start.Start.Par == kUndefined32 || HasSelection(doc)) return;
  const TDocRange range = SearchRangeOf(doc);
  TDocPos caret = start.Start;
  if (ComparePos(caret, range.Start) < 0) caret = range.Start;
  if (ComparePos(caret, range.End) > 0) caret = range.End;
  // Keeps the offset on an existing character: in a paragraph of Length 5 an offset of 9 becomes
  // 4. The inner max keeps the upper bound at 0 for Length 0, as std::clamp needs bounds in order.
  caret.Offset = std::clamp(caret.Offset, 0, std::max(0, doc.Paragraph(caret.Par).Length - 1));
  doc.Caret = caret;
}

bool AskToContinue(TFindSession& session, TDoc& doc) {
  // Refuses before anything in the document is touched, so a quiet or cancelled search needs no
  // restoring.
  if (session.WrapCounter > kMostWraps || session.Quiet || session.Cancel.Cancelled.load()) return false;
  TDocSearchState& state = SearchStateOf(doc);
  const TSavedSelection saved(doc);
  const TDocRange range = SearchRangeOf(doc);
  // Shows the user the end that was reached while the question is open; a No puts the saved caret
  // back.
  doc.Caret = session.IsForward() ? LastSearchPosition(doc) : FirstSearchPosition(doc);
  session.Host().ShowSelection(doc);
  // A document of one empty paragraph has nothing to go on with.
  const bool hasText = range.End.Par - range.Start.Par + 1 > 2 || doc.Paragraph(range.Start.Par).Length > 1;
  bool yes = false;
  if (hasText) {
    const bool headerFooter = EditingHeaderFooter(doc);
    if (state.Mode == SearchMode::Selection) {
      yes = session.Host().AskOptional(
          kAskSearchRemainder, headerFooter ? u"Quillora has finished searching the selection.\rWould you like to search "
                                              u"the remainder of the Header/Footer?"
                                            : u"Quillora has finished searching the selection.\rWould you like to search "
                                              u"the remainder of this document?");
    } else {
      yes = session.Host().AskOptional(
          kAskRelaunchAtOtherEnd,
          headerFooter ? u"Quillora has reached one end of the Header/Footer.\rWould you like to relaunch searching from "
                         u"the other end of the Header/Footer?"
                       : u"Quillora has reached one end of the document.\rWould you like to relaunch searching from the "
                         u"other end of this document?");
    }
  }
  if (!yes) {
    saved.Restore(doc);
    session.Host().ShowSelection(doc);
    return false;
  }
  // From here the answer is Yes. The caret goes to the end opposite the one just shown: the range
  // start going forward, the last position before the range end going backward.
  doc.Caret = session.IsForward() ? range.Start : PositionBefore(doc, range.End);
  if (state.Mode == SearchMode::Selection) {
    state.Mode = SearchMode::Remainder;
    // The selection has been searched already, so the new fragment is what the range holds outside
    // it.
    TCompoundFragment remainder = state.SearchFragment;
    InvertFragmentWithin(doc, remainder, range);
    state.SearchFragment = remainder;
  } else if (state.Mode == SearchMode::Remainder) {
    state.Mode = SearchMode::WholeDocument;
    state.SearchFragment.SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
    RemoveCollapsedRanges(doc, state.SearchFragment);
  } else {
    // Only a relaunch over the whole document counts; the two scope changes above cannot repeat,
    // as each leaves its mode behind.
    ++session.WrapCounter;
  }
  session.Host().ScopeChanged(doc);
  return true;
}

bool FindNext(TFindSession& session, TDoc& doc) {
  // Leaves before search mode is entered or anything is recorded, so a bad pattern changes neither
  // the history nor LastAction.
  if (!session.CompileFindPattern(false)) return false;
  session.BeginSearch();
  RememberFindStartPosition(doc);
  const TSavedSelection saved(doc);
  session.WrapCounter = 0;
  session.AddToHistory(session.FindHistory, session.FindText);
  PrepareSearchScope(session, doc);
  session.Host().EnterSearchMode();
  session.Host().Pump();

  const bool forward = session.IsForward();
  const bool selected = HasSelection(doc);
  TDocRange bounds{};
  doc.Selection().GetBoundingRange(bounds);
  // Handed to the matcher as the backward limit: the start of the selection, or the caret without
  // one.
  const TDocPos limit = selected ? bounds.Start : doc.Caret;
  TDocPos start = doc.Caret;
  if (!forward) {
    // Going backward, the search starts one position ahead of the selection, and going forward at
    // the end of its last range, so the current match is not simply found again.
    start = PositionBefore(doc, selected ? bounds.Start : doc.Caret);
  } else if (selected) {
    start = doc.Selection().LastRange().End;
  }
  // A first pass that starts at the very edge covers the whole text, and a question about the
  // other end would be pointless.
  bool noPrompt = SamePos(start, forward ? FirstSearchPosition(doc) : LastSearchPosition(doc));

  // Has to follow PrepareSearchScope, because the matcher's context is built from the search mode
  // at this moment.
  TSearchRun run(session, doc);
  TFindResult result = run.Search(start, limit);
  while (!result.Found && !run.Cancelled()) {
    const uint8_t mode = SearchStateOf(doc).Mode;
    if (noPrompt && mode == SearchMode::WholeDocument) break;
    if (!AskToContinue(session, doc)) break;
    // AskToContinue may have replaced the fragment, so the matcher must read its scope again
    // before the next search.
    run.DocumentChanged();
    const TDocRange range = SearchRangeOf(doc);
    start = forward ? range.Start : PositionBefore(doc, range.End);
    // Once the mode is WholeDocument the coming pass covers everything, and a miss ends the loop.
    // A search that began in a selection goes through Selection, Remainder and WholeDocument, with
    // a question before each change.
    noPrompt = SearchStateOf(doc).Mode == SearchMode::WholeDocument;
    result = run.Search(start, forward ? start : range.End);
  }

  const bool cancelled = run.Cancelled();
  if (result.Found) {
    SelectFound(session, doc, result.FoundPart);
  } else {
    if (!saved.FoundBySearch) saved.Restore(doc);
    if (!session.Quiet) {
      RestoreCaretInRange(doc);
      // After a cancel the message would be untrue, as part of the text was not searched.
      if (!cancelled) session.Host().ShowMessage(NothingFoundMessage());
    }
    session.Host().ShowSelection(doc);
  }
  ClearParPlainTextCache();
  // Pairs with EnterSearchMode; a return added between the two would leave the host in search
  // mode.
  session.Host().LeaveSearchMode();
  session.LastAction = FindAction::FindNext;
  session.FindRan = true;
  return result.Found;
}

}  // namespace qlx
