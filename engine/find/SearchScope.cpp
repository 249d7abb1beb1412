/*
 * Decides what part of a document a search covers and stores it in the document's search state as
 * a mode and a fragment. GetSelectionScope proposes the mode from the selection,
 * PrepareSearchScope lets the host's visible choice override it and then fills the fragment and
 * moves the caret. The position functions read that fragment, so PrepareSearchScope has to run
 * before them. A mode already set to something other than the whole document is kept, which lets
 * repeated searches stay in their scope.
 */
#include "engine/find/SearchScope.h"

#include "engine/find/CaretCodes.h"
#include "engine/find/FindSession.h"
#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/statistics/DocumentStatistics.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"

#include <vector>

namespace qlx {
namespace {

constexpr int32_t kShortSelection = 128;
constexpr int32_t kFewWords = 6;

bool RangesEqualIgnoringLines(const TDocRange& a, const TDocRange& b) { return SamePos(a.Start, b.Start) && SamePos(a.End, b.End); }

// The selection's text as the Find what box would hold it.
String SelectionAsPattern(TFindSession& session, TDoc& doc, const TDocRange& range) {
  // In wildcard mode the text is escaped, so that it can be compared with a FindText in which the
  // same characters had to be escaped.
  const String text = GetRangeText(doc, range, SpanTextFlag::CaretCodes);
  return session.Wildcards() ? EscapeWildcards(text) : text;
}

}  // namespace

TDocRange SearchRangeOf(TDoc& doc) { return GetBodyAndNotesRange(doc); }

uint8_t GetSelectionScope(TFindSession& session, TDoc& doc) {
  const TDocSearchState& state = SearchStateOf(doc);
  if (state.Mode != SearchMode::WholeDocument) return state.Mode;
  // A selection that a search itself made is a result, not a scope.
  if (!HasSelection(doc) || FoundBySearch(doc)) return SearchMode::WholeDocument;
  const TCompoundFragment& selection = doc.Selection();
  if (selection.GetCount() > 1) return SearchMode::Selection;
  const TDocRange range = selection.GetRange(0);
  if (RangesEqualIgnoringLines(range, SearchRangeOf(doc))) return SearchMode::WholeDocument;
  if (range.Start.Par != range.End.Par) return SearchMode::Selection;
  // Words are counted just for selections under 128 characters within one paragraph. Five words in
  // 60 characters search the whole document; six go on to the comparison with the find text.
  if (range.End.Offset - range.Start.Offset < kShortSelection &&
      ComputeStatistics(doc, {range}, TStatisticsMode::Quick).Words < kFewWords)
    return SearchMode::WholeDocument;
  return SelectionAsPattern(session, doc, range) != session.FindText ? SearchMode::Selection : SearchMode::WholeDocument;
}

void PrepareSearchScope(TFindSession& session, TDoc& doc) {
  TDocSearchState& state = SearchStateOf(doc);
  const uint8_t before = state.Mode;
  bool wholeDocument = false;
  uint8_t mode = GetSelectionScope(session, doc);
  if (session.Host().ScopeChoiceShown(wholeDocument))
    mode = wholeDocument ? SearchMode::WholeDocument : SearchMode::Selection;
  state.Mode = mode;
  // The selection is copied when the scope is first entered. Later searches keep that fragment,
  // although the selection may by then be a found text. In the mode for the rest of the document
  // neither branch applies and the fragment stays.
  if (mode == SearchMode::Selection && before == SearchMode::WholeDocument) {
    state.SearchFragment = doc.Selection();
    TDocRange bounds{};
    state.SearchFragment.GetBoundingRange(bounds);
    doc.Caret = session.IsForward() ? bounds.Start : bounds.End;
  } else if (mode == SearchMode::WholeDocument) {
    const TDocRange range = SearchRangeOf(doc);
    state.SearchFragment.SetSingleRange(range.Start.Par, range.Start.Offset, range.End.Par, range.End.Offset);
    RemoveCollapsedRanges(doc, state.SearchFragment);
    // With everything selected the search begins at the top, whichever direction is set.
    if (HasSelection(doc) && doc.Selection().GetCount() == 1 && RangesEqualIgnoringLines(doc.Selection().GetRange(0), range))
      doc.Caret = range.Start;
  }
  session.Host().ScopeChanged(doc);
}

bool SelectionCanBeScope(TDoc& doc) {
  if (!HasSelection(doc)) return false;
  const TCompoundFragment& selection = doc.Selection();
  for (int32_t i = 0; i < selection.GetCount(); ++i) {
    const TDocRange& r = selection.GetRange(i);
    // Ranges over several paragraphs or of 128 characters and more pass without a look at their
    // words.
    if (r.Start.Par != r.End.Par || r.End.Offset - r.Start.Offset >= kShortSelection) continue;
    if (r.End.Offset - r.Start.Offset <= 1) return false;
    const TTextSpan word = GetWordAtPos(doc, r.Start);
    if (word.Length <= 0) continue;
    const int32_t wordStart = word.Offset, wordEnd = word.Offset + word.Length;
    const bool coversWord = r.Start.Offset <= wordStart && r.End.Offset >= wordEnd;
    // For a word at 10 to 16, the ranges 12 to 14 and 12 to 20 start inside it and 10 to 13 is its
    // beginning, so all three refuse the selection; 10 to 16 passes.
    const bool startsInside = r.Start.Offset > wordStart && r.Start.Offset < wordEnd;
    const bool beginningOnly = r.Start.Offset == wordStart && r.End.Offset < wordEnd;
    if (!coversWord && (startsInside || beginningOnly)) return false;
  }
  return true;
}

TDocPos FirstSearchPosition(TDoc& doc) {
  TDocRange bounds{};
  SearchStateOf(doc).SearchFragment.GetBoundingRange(bounds);
  return bounds.Start;
}

TDocPos LastSearchPosition(TDoc& doc) {
  TDocRange bounds{};
  SearchStateOf(doc).SearchFragment.GetBoundingRange(bounds);
  TDocPos last = bounds.End;
  // The last character, not the position after it.
  if (last.Offset > 0) --last.Offset;
  return last;
}

TDocPos PositionBefore(TDoc& doc, TDocPos pos) {
  if (pos.Offset > 0) {
    --pos.Offset;
  } else if (pos.Par > 0) {
    pos.Par -= 1;
    pos.Offset = doc.Paragraph(pos.Par).Length - 1;
  } else {
    // SearchFrom makes no attempt at offset -1 and, going backward, ends by stepping off the first
    // paragraph.
    pos.Offset = -1;
  }
  return pos;
}

}  // namespace qlx
