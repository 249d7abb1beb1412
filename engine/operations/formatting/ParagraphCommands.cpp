/*
 * Joins, splits, sorts and moves whole paragraphs, and registers each command under its operation
 * code. Join, split and sort clamp the span they are given to the document, while move works out
 * its block from the selection or the caret. The text changes go through recorded operations,
 * after which caret and selection are set to the result. Tables limit every command but the split:
 * joins pass over their paragraphs, sorts stay inside one cell, and moves take whole rows.
 */
#include "engine/operations/formatting/ParagraphCommands.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/PostActions.h"
#include "engine/operations/undo/EditFixups.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableNormalization.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Locale.h"

#include <algorithm>
#include <memory>

namespace qlx {

namespace {

// One provider serves all documents; SplitParagraphs tests it before calling and leaves the text
// alone while it is unset.
THook<TLineStartsProvider> gLineStartsHook{"paragraph commands: the starts of laid-out lines", THookFiller::Engine};
THook<TLineStartsProvider>& LineStarts() { return gLineStartsHook; }

bool IsWhiteSpaceUnit(char16_t c) {
  return c == u' ' || c == SpecialChar::Tab || c == SpecialChar::NonBreakingSpace || c == 0x3000 || c == 0x2002 ||
         c == 0x2003;
}

// first must already be a valid paragraph, as only last is clamped. The range takes in the last
// paragraph's mark, and the post actions get the same caret as the document so that the two agree.
void SelectParagraphSpan(TDoc& doc, int32_t first, int32_t last, const TDocPos& caret) {
  last = std::clamp(last, first, doc.ParagraphCount() - 1);
  doc.Selection().SetSingleRange(first, 0, last, doc.Paragraph(last).Length);
  doc.Caret = caret;
  CurrentPostActions(doc).Caret = caret;
  KeepCaretAfterStep(doc, true);
}

void SwapFinalMark(TDoc& doc, int32_t par, uint8_t code) { RecordFastReplace(doc, par, doc.Paragraph(par).Length - 1, code); }

// Sorts one run; a cell-end mark that the sort moved goes back to the run's last paragraph.
bool SortRun(TDoc& doc, int32_t first, int32_t last, bool descending) {
  // A run already in order records nothing.
  bool ordered = true;
  // Comparing neighbours is enough to prove the order; equal neighbours pass in both directions.
  for (int32_t p = first; p < last && ordered; ++p) {
    const int c = platform::CompareStrings(doc.Paragraph(p).PlainText(), doc.Paragraph(p + 1).PlainText(), false);
    ordered = descending ? c >= 0 : c <= 0;
  }
  if (ordered) return false;
  const bool cellRun = FinalMarkOf(doc, last) == SpecialChar::CellEnd;
  auto op = std::make_unique<TSortParsOperation>(doc);
  op->First = first;
  op->Last = last;
  op->Descending = descending;
  TSortParsOperation* raw = op.get();
  Execute(std::move(op));
  if (raw == nullptr) return false;
  // A cell holding "b", "a" sorts to "a", "b" with the cell end now on "a"; the swaps give "a" the
  // plain mark and "b" the cell end. One match is enough, since SortParagraphs ends a run at the
  // first cell end.
  if (cellRun && FinalMarkOf(doc, last) != SpecialChar::CellEnd) {
    for (int32_t p = first; p < last; ++p)
      if (FinalMarkOf(doc, p) == SpecialChar::CellEnd) {
        SwapFinalMark(doc, p, SpecialChar::ParagraphMark);
        SwapFinalMark(doc, last, SpecialChar::CellEnd);
        break;
      }
  }
  return true;
}

// before holds the old texts of first..last, so p - first is the index. Paragraphs of equal text
// that traded places go unnoticed.
bool ParagraphOrderDiffers(TDoc& doc, int32_t first, int32_t last, const std::vector<String>& before) {
  for (int32_t p = first; p <= last; ++p)
    if (doc.Paragraph(p).PlainText() != before[static_cast<std::size_t>(p - first)]) return true;
  return false;
}

}  // namespace

// An index outside the document counts as blank. The loop stops short of the final mark, so a
// paragraph of Length 1 is blank too.
bool IsBlankParagraph(const TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParagraphCount()) return true;
  const TPar& p = doc.Paragraph(par);
  for (int32_t i = 0; i + 1 < p.Length; ++i)
    if (!IsWhiteSpaceUnit(p.GetChar(i))) return false;
  return true;
}

void JoinParagraphs(TDoc& doc, int32_t first, int32_t last) {
  first = std::clamp(first, 0, doc.ParagraphCount() - 1);
  last = std::clamp(last, first, doc.ParagraphCount() - 1);
  int32_t blankPairs = 0;
  // For A, B, blank, C two pairs touch the blank one: A and B join, leaving three paragraphs,
  // first to first + 2. If every pair touches a blank one, nothing can join and the selection
  // stays as it was.
  for (int32_t i = last - 1; i >= first; --i)
    if (IsBlankParagraph(doc, i) || IsBlankParagraph(doc, i + 1)) ++blankPairs;
  if (blankPairs >= last - first) return;
  doc.Selection().Clear();
  for (int32_t i = first; i < last;) {
    if (IsBlankParagraph(doc, i) || IsBlankParagraph(doc, i + 1) || IsTableParagraph(doc, i) ||
        IsTableParagraph(doc, i + 1)) {
      ++i;
      continue;
    }
    // The joined words are kept apart by one space.
    const TPar& left = doc.Paragraph(i);
    const int32_t mark = left.Length - 1;
    // Read before the deletion, while the two paragraphs are still apart.
    const bool spaced = (mark > 0 && IsWhiteSpaceUnit(left.GetChar(mark - 1))) ||
                        IsWhiteSpaceUnit(doc.Paragraph(i + 1).GetChar(0));
    DeleteText(doc, nullptr, TDocPos{i, mark}, TDocPos{i + 1, 0}, 0);
    if (!spaced) InsertPlainText(doc, u" ", TDocPos{i, mark}, 0);
    // i stays put, so the joined paragraph is tried against its new neighbour.
    --last;
  }
  SelectParagraphSpan(doc, first, first + blankPairs, TDocPos{first, 0});
}

void SetLineStartsProvider(TLineStartsProvider provider) { LineStarts() = std::move(provider); }

void SplitParagraphs(TDoc& doc, int32_t first, int32_t last) {
  if (!LineStarts()) return;
  first = std::clamp(first, 0, doc.ParagraphCount() - 1);
  last = std::clamp(last, first, doc.ParagraphCount() - 1);
  const TCompoundFragment kept(doc.Selection());
  doc.Selection().Clear();
  int32_t added = 0;
  // Work runs backwards by paragraph and by line: with starts 10 and 20 the break at 20 goes in
  // first and leaves 10 valid, and no insertion shifts a paragraph still to be split.
  for (int32_t p = last; p >= first; --p) {
    const std::vector<int32_t> starts = LineStarts()(doc, p);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      // A break at 0 would only put an empty paragraph in front.
      if (*it <= 0 || *it >= doc.Paragraph(p).Length) continue;
      InsertPlainText(doc, u"\r", TDocPos{p, *it}, 0);
      ++added;
    }
  }
  if (added == 0) {
    doc.Selection() = kept;
    return;
  }
  const int32_t end = last + added;
  SelectParagraphSpan(doc, first, end, TDocPos{end, doc.Paragraph(end).Length - 1});
}

bool SortParagraphs(TDoc& doc, int32_t first, int32_t last, bool descending) {
  first = std::clamp(first, 0, doc.ParagraphCount() - 1);
  last = std::clamp(last, first, doc.ParagraphCount() - 1);
  if (doc.GetStoryOfParagraph(first) != doc.GetStoryOfParagraph(last)) return false;
  std::vector<String> before;
  for (int32_t p = first; p <= last; ++p) before.push_back(doc.Paragraph(p).PlainText());
  for (int32_t p = first; p < last;) {
    const char16_t mark = FinalMarkOf(doc, p);
    // Met at the start of a run, such a mark leaves nothing to sort: the cell has no further
    // paragraph, or the row ends.
    if (mark == SpecialChar::CellEnd || mark == SpecialChar::RowEnd) {
      ++p;
      continue;
    }
    int32_t end = p;
    if (IsTableParagraph(doc, p)) {
      // A cell's paragraphs among themselves.
      while (end < last && FinalMarkOf(doc, end) != SpecialChar::CellEnd) ++end;
    } else {
      while (end < last && !IsTableParagraph(doc, end + 1)) ++end;
    }
    // Each run is sorted on its own, so no text crosses a cell or table boundary.
    if (end > p) SortRun(doc, p, end, descending);
    p = end + 1;
  }
  const bool sorted = ParagraphOrderDiffers(doc, first, last, before);
  if (sorted) {
    // Listed paragraphs changed places: their numbers follow the new order.
    RequestListRenumbering(doc);
    ReorderNotes(doc);
  }
  SelectParagraphSpan(doc, first, last, TDocPos{last, 0});
  return sorted;
}

void MoveParagraphs(TDoc& doc, int32_t direction) {
  if (direction == 0) return;
  TDocRange block{doc.Caret, doc.Caret};
  // The bounding range is asked for only when the selection has ranges; an empty one counts as no
  // selection, and block falls back to the caret.
  const bool hadSelection = doc.Selection().GetCount() > 0 && (doc.Selection().GetBoundingRange(block), !IsRangeEmpty(block));
  if (!hadSelection) block = TDocRange{doc.Caret, doc.Caret};
  if (doc.IsInNoteStory(block.Start.Par)) {
    ShowInformation("This operation is not possible on footnotes/endnotes.");
    return;
  }
  const TStory story = doc.GetStoryOfParagraph(block.Start.Par);
  if (story == TStory::HeadersFooters) {
    ShowInformation("This operation is not possible on headers/footers.");
    return;
  }
  // block also spans the gaps between fragments, so moving it would carry unselected paragraphs
  // along.
  if (hadSelection && doc.Selection().GetCount() > 1) {
    if (IsTableParagraph(doc, block.Start.Par))
      ShowInformation("This operation is not possible on tables.");
    else
      ShowInformation(
          "Currently, a number of non-contiguous fragments are selected in this document. This operation cannot be "
          "applied to such a multiple selection.\r\rPlease, select a single fragment and try again.");
    return;
  }
  int32_t from = block.Start.Par;
  int32_t to = block.End.Par;
  // A selection from 2:0 to 5:0 holds nothing of paragraph 5, so 2 to 4 move.
  if (hadSelection && to > from && block.End.Offset == 0) --to;
  // In a table whole rows move.
  if (IsTableParagraph(doc, from)) from = RowRangeOfParagraph(doc, from).Start.Par;
  if (IsTableParagraph(doc, to)) to = RowRangeOfParagraph(doc, to).End.Par;
  const int32_t storyStart = doc.GetStoryStart(story), storyEnd = doc.GetStoryEnd(story);
  const int32_t count = to - from + 1;
  int32_t dest = 0;
  if (direction < 0) {
    if (from <= storyStart) return;
    // Moving the story's last block up would make the paragraph above it the last one, which is
    // refused for a table paragraph or a section break.
    if (to >= storyEnd && (IsTableParagraph(doc, from - 1) || doc.Paragraph(from - 1).GetSectionBreak() != kNoObject)) return;
    dest = from - 1;
    if (IsTableParagraph(doc, dest) && !IsTableParagraph(doc, from)) dest = RowRangeOfParagraph(doc, dest).Start.Par;
    else if (IsTableParagraph(doc, dest)) dest = RowRangeOfParagraph(doc, dest).Start.Par;
  } else {
    // A row needs two paragraphs after it, so that it does not become the story's end.
    const int32_t needed = IsTableParagraph(doc, to) ? 2 : 1;
    if (to + needed > storyEnd) return;
    if (doc.Paragraph(to).GetSectionBreak() != kNoObject && to + 1 == storyEnd) return;
    // dest uses the numbering before the move and names the paragraph the block lands in front of:
    // 3..4 moving down gives dest 6, and with count 2 the new place is 4..5.
    dest = to + 2;
    if (IsTableParagraph(doc, to + 1)) dest = RowRangeOfParagraph(doc, to + 1).End.Par + 1;
  }
  MoveParagraphBlock(doc, from, to, dest);  // the notes follow their references
  const int32_t newFrom = direction < 0 ? dest : dest - count;
  const int32_t newTo = newFrom + count - 1;
  if (hadSelection || IsTableParagraph(doc, newFrom)) {
    const TDocPos caret = direction < 0 ? TDocPos{newFrom, 0} : TDocPos{newTo, doc.Paragraph(newTo).Length - 1};
    SelectParagraphSpan(doc, newFrom, newTo, caret);
  } else {
    // The caret keeps its offset and its distance from the block's start.
    const TDocPos caret{doc.Caret.Par - from + newFrom, doc.Caret.Offset};
    doc.Caret = caret;
    CurrentPostActions(doc).Caret = caret;
    doc.Selection().Clear();
    KeepCaretAfterStep(doc, false);
  }
  // After a move down dest is the paragraph following the block, or one past the document's end,
  // hence the clamp.
  for (int32_t p : {dest < doc.ParagraphCount() ? dest : doc.ParagraphCount() - 1, newTo, newFrom})
    if (IsTableParagraph(doc, p)) NormalizeTable(doc, p);
}

void RegisterParagraphCommands() {
  RegisterOperation<TParagraphSpanArgs>(OpCode::JoinParagraphs,
                                        [](TDoc& d, const TParagraphSpanArgs& a) { JoinParagraphs(d, a.First, a.Last); });
  RegisterOperation<TParagraphSpanArgs>(OpCode::SplitParagraphs,
                                        [](TDoc& d, const TParagraphSpanArgs& a) { SplitParagraphs(d, a.First, a.Last); });
  RegisterOperation<TSortParagraphsArgs>(OpCode::SortParagraphs, [](TDoc& d, const TSortParagraphsArgs& a) {
    const bool sorted = SortParagraphs(d, a.First, a.Last, a.Descending);
    if (a.Sorted != nullptr) *a.Sorted = sorted;
  });
  RegisterOperation<TMoveParagraphsArgs>(OpCode::MoveParagraphs,
                                         [](TDoc& d, const TMoveParagraphsArgs& a) { MoveParagraphs(d, a.Direction); });
}

}  // namespace qlx
