// The questions commands and operations ask about the selection (is anything selected, is
// it one range, one table, a block of cells, one picture, whole words, inside notes) and the
// standard ranges of a document (a paragraph, a story, the whole document). Nothing here
// changes the document. Whether the selection is on screen is the layout's question and
// comes through TSelectionVisibility.
#pragma once

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/DocObjectTable.h"
#include "engine/model/document/DocPos.h"
#include "engine/model/document/ModelConstants.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qlx {

class TDoc;
class TField;

inline constexpr uint8_t kMixedStories = 255;

// --- the selection ---
bool HasSelection(TDoc& doc);
bool HasSingleSelection(TDoc& doc);
bool IsSelectionContiguous(TDoc& doc);
TDocPos GetSelectionStartOrCaret(TDoc& doc);
int32_t GetFirstSelectedParagraph(TDoc& doc);
TPooledFragment GetSelectionOrCaretParagraph(TDoc& doc);
bool IsPosInSelection(TDoc& doc, const TDocPos& pos);
// The story of the caret or of the first range's start; kMixedStories when ranges start in
// different stories.
uint8_t GetSelectionStory(TDoc& doc);

// --- tables ---
bool IsSelectionInOneTable(TDoc& doc);
bool IsCellSelection(TDoc& doc, const TCompoundFragment& fragment);
bool IsSelectionOnlyRowEndMarks(TDoc& doc);
bool IsAtTableRowEnd(TDoc& doc);
bool RangeCutsTableRow(TDoc& doc, const TDocRange& range);

// --- objects, words, characters ---
bool IsSingleObjectRange(TDoc& doc, const TDocRange& range);
bool IsSingleObjectSelected(TDoc& doc);
bool IsWholeWordRange(TDoc& doc, const TDocRange& range);
bool IsWholeWordFragment(TDoc& doc, const TCompoundFragment& fragment);
bool RangeHasControlChars(TDoc& doc, const TDocRange& range);
// A range object over several paragraphs meets the range without enclosing the range's
// paragraphs on both sides; strict: only when it also reaches beyond them on one side.
bool RangeCrossesMultiParagraphObject(TDoc& doc, const TDocRange& range, bool strict);

// --- objects ---
// The shape named by the object character at the position; kNoObject when none stands there.
TObjHandle GetShapeAtPos(TDoc& doc, const TDocPos& pos);
namespace CollectFlag {
inline constexpr uint32_t Pictures = 1;
inline constexpr uint32_t HorizontalRules = 2;
}  // namespace CollectFlag
// Counts the pictures and/or horizontal rules inside the selection; each is appended to the
// list and its one-character range to the fragment (either may be nullptr).
int32_t CollectSelectedObjects(TDoc& doc, std::vector<TObjHandle>* list, TCompoundFragment* fragment, uint32_t flags);

// --- notes and headings ---
bool IsSelectionInNotes(TDoc& doc);
bool RangeHasNoteEndMark(TDoc& doc, const TDocRange& range);
bool SelectionHasNoteEndMark(TDoc& doc);
bool RangeSpansNotes(TDoc& doc, const TDocRange& range);
bool SelectionSpansNotes(TDoc& doc);
bool IsAtNoteEnd(TDoc& doc, const TDocPos& pos);
// The note containers of a note story in text order.
std::vector<TField*> GetNotesOfStory(TDoc& doc, TStory story);
bool FragmentHasHeading(TDoc& doc, const TCompoundFragment& fragment);
bool SelectionHasHeading(TDoc& doc);

// --- standard ranges ---
void SetPosAtParagraphMark(TDoc& doc, TDocPos& pos, int32_t index);
void SetPosAfterParagraphMark(TDoc& doc, TDocPos& pos, int32_t index);
TDocPos GetParagraphEndPos(TDoc& doc, int32_t par);
TDocRange GetParagraphRange(TDoc& doc, int32_t par);
TDocRange GetWholeDocumentRange(TDoc& doc);
TDocRange GetStoryRange(TDoc& doc, TStory story);
TDocRange GetMainTextRange(TDoc& doc);
// False when no header or footer is being edited.
bool GetEditedHeaderFooterRange(TDoc& doc, TDocRange& out);
TDocRange GetCurrentStoryRange(TDoc& doc);
TDocRange GetBodyAndNotesRange(TDoc& doc);
void AddStoriesToFragment(TDoc& doc, TCompoundFragment& fragment);

// --- on screen (the layout fills these) ---
struct TSelectionVisibility {
  // Lays out the document through the paragraph (-1: to its end).
  std::function<void(TDoc&, int32_t par)> PaginateThrough;
  std::function<bool(TDoc&, const TDocRange&)> IsRangeOnScreen;
};
TSelectionVisibility& SelectionVisibility();
// Every range on screen (false when the layout has not said how to tell).
bool IsSelectionInView(TDoc& doc);
// No range on screen; true with nothing selected.
bool IsSelectionOutOfView(TDoc& doc);

// The selected ranges, normalised; the caret as an empty range when nothing is selected.
std::vector<TDocRange> SelectedRangesOrCaret(TDoc& doc);

}  // namespace qlx
