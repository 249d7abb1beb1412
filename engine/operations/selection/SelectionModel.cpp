/*
 * Turns requested positions into the document's selection and keeps the state that depends on it
 * up to date. SetSelection clamps and normalizes the new range, combines it with the kept base
 * when ranges are being added, snaps it to table cells, and then lets NotifySelectionChanged
 * filter out collapsed text and recompute the formats. Repainting comes after that, because it
 * compares the old selection with the filtered one. Normalizing and joining work on any fragment,
 * so inversion and comparison share them. View and window actions go through service hooks, and an
 * unset hook is skipped.
 */
#include "engine/operations/selection/SelectionModel.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableSelection.h"

#include <algorithm>

namespace qlx {

void TSelectionStateDeleter::operator()(TSelectionState* state) const { delete state; }

// The state is created on first request and owned by the document, so the reference is valid only
// as long as the document keeps it.
TSelectionState& SelectionStateOf(TDoc& doc) {
  if (!doc.SelectionState) doc.SelectionState.reset(new TSelectionState);
  return *doc.SelectionState;
}

TSelectionServices gSelectionServices;
TSelectionServices& SelectionServices() { return gSelectionServices; }

namespace {

int32_t SelectionParLength(TDoc& doc, int32_t par) { return doc.Paragraph(par).Length; }
int32_t ClampPar(TDoc& doc, int32_t par) { return std::clamp(par, 0, doc.ParagraphCount() - 1); }
bool IsInTable(TDoc& doc, int32_t par) { return IsTableParagraph(doc, par); }
bool IsLastOfCell(TDoc& doc, int32_t par) { return CellRangeOfParagraph(doc, par).End.Par == par; }

TDocPos EndOf(TDoc& doc, int32_t par) {
  TDocPos p{};
  MakePos(par, SelectionParLength(doc, par), p);
  return p;
}

template <typename Fn, typename... Args>
void Call(const Fn& fn, Args&&... args) {
  if (fn) fn(std::forward<Args>(args)...);
}

// The index of the paragraph's row among its table's rows, -1 when not found.
int32_t RowIndexIn(TDoc& doc, int32_t par) {
  const std::vector<TRowSpan> rows = TableRowSpans(doc, par);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (par >= rows[i].First && par <= rows[i].RowEnd) return static_cast<int32_t>(i);
  return -1;
}

// Two neighbouring ranges in one table join in the first pass when they are parts of one
// cell, or a run of whole cells of one row.
bool JoinsInCellPass(TDoc& doc, const TDocRange& a, const TDocRange& b) {
  if (!IsInTable(doc, a.Start.Par) || !IsInTable(doc, a.End.Par) || !IsInTable(doc, b.Start.Par) || !IsInTable(doc, b.End.Par))
    return false;
  if (InSameCell(doc, a.Start.Par, b.Start.Par) && InSameCell(doc, a.End.Par, b.End.Par)) return true;
  // The rows come from the outer ends of the pair, so a run that starts in one row and ends in
  // another is refused here and left to the row pass.
  const TDocRange rowA = RowRangeOfParagraph(doc, a.Start.Par);
  const TDocRange rowB = RowRangeOfParagraph(doc, b.End.Par);
  return rowA.Start.Par == rowB.Start.Par && SamePos(a.Start, CellRangeOfParagraph(doc, a.Start.Par).Start) &&
         SamePos(b.End, CellRangeOfParagraph(doc, b.End.Par).End);
}

// The second pass joins whole rows to each other and to the text after them.
bool JoinsInRowPass(TDoc& doc, const TDocRange& a, const TDocRange& b) {
  // The range before the mark must cover its last row completely; a start inside that row would
  // otherwise turn a partial row into part of a larger block.
  if (IsInTable(doc, a.End.Par)) {
    const TDocRange row = RowRangeOfParagraph(doc, a.End.Par);
    if (!SamePos(a.End, row.End) || ComparePos(a.Start, row.Start) > 0) return false;
  }
  if (!IsInTable(doc, b.Start.Par)) return true;
  const TDocRange row = RowRangeOfParagraph(doc, b.Start.Par);
  return SamePos(b.Start, row.Start) && ComparePos(b.End, row.End) >= 0;
}

// Merges neighbours where one ends at a paragraph's mark and the other starts at offset 0 of the
// next paragraph. Going backwards keeps the lower indexes valid after a deletion and lets chains
// collapse: with three touching ranges, the third joins the second, and the extended second then
// joins the first.
void JoinAcrossMarks(TDoc& doc, TCompoundFragment& f, int pass) {
  for (int32_t i = f.GetCount() - 1; i >= 1; --i) {
    TDocRange& a = f.GetRange(i - 1);
    const TDocRange b = f.GetRange(i);
    if (a.End.Offset != SelectionParLength(doc, a.End.Par) || b.Start.Offset != 0 || b.Start.Par != a.End.Par + 1) continue;
    // Stories lie one after another in the paragraph numbering, so consecutive paragraphs can
    // still belong to different stories and must stay separate.
    if (doc.GetStoryOfParagraph(a.End.Par) != doc.GetStoryOfParagraph(b.Start.Par)) continue;
    const bool plain = !IsInTable(doc, a.End.Par) && !IsInTable(doc, b.Start.Par);
    const bool join = plain || (pass == 0 ? JoinsInCellPass(doc, a, b) : JoinsInRowPass(doc, a, b));
    if (!join) continue;
    a.End = b.End;
    f.DeleteRange(i);
  }
}

// Indexes below i are untouched, so a caller that loops from the last range to the first can
// replace one range by several.
void ReplaceRange(TCompoundFragment& f, int32_t i, const TCompoundFragment& by) {
  f.DeleteRange(i);
  for (int32_t k = 0; k < by.GetCount(); ++k) f.InsertRange(i + k, by.GetRange(k));
}

std::vector<std::pair<int32_t, int32_t>> CollapsedBlocksOf(TDoc& doc) {
  const TSelectionServices& s = SelectionServices();
  return s.CollapsedBlocks ? s.CollapsedBlocks(doc) : std::vector<std::pair<int32_t, int32_t>>{};
}

void RepaintFragment(TDoc& doc, const TCompoundFragment& f) {
  if (IsEmpty(&f)) return;
  Call(SelectionServices().Repaint, doc, f);
}

void RepaintRange(TDoc& doc, const TDocRange& r) {
  TCompoundFragment f;
  f.SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
  RepaintFragment(doc, f);
}

bool IsSingleObject(TDoc& doc, const TCompoundFragment& f) {
  return f.GetCount() == 1 && IsSingleObjectRange(doc, f.GetRange(0));
}

// Between two single ranges only the difference is painted. As soon as either side has several
// ranges, one span from the earliest start to the latest end is painted instead, which relies on
// both fragments being in document order.
void RepaintAfterChange(TDoc& doc, const TCompoundFragment& old) {
  const TCompoundFragment& sel = doc.Selection();
  if (old.GetCount() > 1 || sel.GetCount() > 1) {
    if (IsEmpty(&sel)) {
      RepaintFragment(doc, old);
      return;
    }
    TDocRange span{};
    span.Start = ComparePos(old.GetRange(0).Start, sel.GetRange(0).Start) < 0 ? old.GetRange(0).Start : sel.GetRange(0).Start;
    const TDocPos& oldEnd = old.GetRange(old.GetCount() - 1).End;
    const TDocPos& newEnd = sel.GetRange(sel.GetCount() - 1).End;
    span.End = ComparePos(oldEnd, newEnd) > 0 ? oldEnd : newEnd;
    RepaintRange(doc, span);
    return;
  }
  TDocRange before = old.GetRange(0);
  // A picture selected alone carries a frame: the whole new range is painted again.
  if (IsSingleObject(doc, old)) {
    TDocRange bounds{};
    sel.GetBoundingRange(bounds);
    if (IsPosInRange(before.Start, bounds) && ComparePos(before.End, bounds.End) <= 0) ClearRange(before);
  }
  RepaintSelectionChange(doc, before);
}

}  // namespace

// --- canonical form ---

void NormalizeRange(TDoc& doc, TDocRange& r, bool tableVariant) {
  // Clamping comes first because the length lookups and table queries below need an existing
  // paragraph. It also turns an end offset of kParagraphEnd into the paragraph's real length.
  r.Start.Par = ClampPar(doc, r.Start.Par);
  r.End.Par = ClampPar(doc, r.End.Par);
  r.Start.Offset = std::clamp(r.Start.Offset, 0, SelectionParLength(doc, r.Start.Par));
  r.End.Offset = std::clamp(r.End.Offset, 0, SelectionParLength(doc, r.End.Par));
  if (ComparePos(r.End, r.Start) < 0) std::swap(r.Start, r.End);
  const int32_t last = doc.ParagraphCount() - 1;
  // After a paragraph's mark is the next paragraph's start, except where the paragraph
  // closes a cell: its end is the cell's end.
  if (r.Start.Offset == SelectionParLength(doc, r.Start.Par) && r.Start.Par < last) {
    if (!IsInTable(doc, r.Start.Par) || !IsLastOfCell(doc, r.Start.Par)) MakeParStartPos(r.Start.Par + 1, r.Start);
  }
  // An end at the start of a paragraph means the same place as the previous paragraph's end. The
  // table variant leaves it alone, since stepping back could move the end out of the cell it was
  // put in.
  if (r.End.Offset == 0 && r.End.Par > 0 && (!tableVariant || !IsInTable(doc, r.End.Par))) r.End = EndOf(doc, r.End.Par - 1);
  // The two moves above can cross. An empty range at 4:0 gets its end moved to the end of
  // paragraph 3, before its start, and is set back to an empty range at 4:0.
  if (ComparePos(r.End, r.Start) < 0) r.End = r.Start;
}

void NormalizeFragment(TDoc& doc, TCompoundFragment& f) {
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    TDocRange& r = f.GetRange(i);
    if (r.Start.Par != r.End.Par || r.Start.Par < 0 || r.Start.Par >= doc.ParagraphCount()) continue;
    // The end of a cell's last paragraph selects the whole cell.
    if (r.End.Offset == SelectionParLength(doc, r.End.Par) && IsInTable(doc, r.End.Par) && IsLastOfCell(doc, r.End.Par))
      r.Start = CellRangeOfParagraph(doc, r.End.Par).Start;
  }
  // Joining looks only at neighbours, so the ranges have to be put in order first. The cell pass
  // must precede the row pass: cells selected one by one first grow into a whole row, and only a
  // whole row can then join the next row or the text around it.
  f.Normalize();
  JoinAcrossMarks(doc, f, 0);
  JoinAcrossMarks(doc, f, 1);
}

// Walks each range from its start and cuts it where a cell begins or ends. With paragraphs 5 to 7
// forming one cell, a range from 3:2 to 6:4 becomes 3:2 to the end of 4, and 5:0 to 6:4. Empty
// ranges pass through unchanged.
void SplitRangesAtCells(TDoc& doc, TCompoundFragment& f) {
  TCompoundFragment out;
  out.SetCount(0);
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    const TDocRange r = f.GetRange(i);
    if (IsRangeEmpty(r)) {
      out.AppendRange(r);
      continue;
    }
    TDocPos cur = r.Start;
    while (ComparePos(cur, r.End) < 0 && cur.Par < doc.ParagraphCount()) {
      TDocRange piece{};
      piece.Start = cur;
      if (IsInTable(doc, cur.Par)) {
        const TDocRange cell = CellRangeOfParagraph(doc, cur.Par);
        piece.End = ComparePos(cell.End, r.End) < 0 ? cell.End : r.End;
        // The walk continues after the cell even when the range ends inside it; the loop condition
        // then stops it.
        MakeParStartPos(cell.End.Par + 1, cur);
      } else {
        int32_t q = cur.Par + 1;
        while (q <= r.End.Par && !IsInTable(doc, q)) ++q;
        if (q > r.End.Par) {
          piece.End = r.End;
          cur = r.End;
        } else {
          piece.End = EndOf(doc, q - 1);
          MakeParStartPos(q, cur);
        }
      }
      out.AppendRange(piece);
    }
  }
  // A fragment is never left without a range; one empty range at 0:0 stands for nothing selected.
  if (out.GetCount() == 0) out.SetSingleRange(0, 0, 0, 0);
  out.Block = f.Block;
  f = out;
  f.Normalize();
}

void SnapSelectionToCells(TDoc& doc) {
  TCompoundFragment& sel = doc.Selection();
  if (IsEmpty(&sel)) return;
  // A table selected exactly as a whole is left as it is.
  if (sel.GetCount() == 1 && IsInTable(doc, sel.GetRange(0).Start.Par) &&
      RangesEqual(sel.GetRange(0), TableRangeOfParagraph(doc, sel.GetRange(0).Start.Par)))
    return;
  const bool wholeRows = doc.ModeFlag(SelectionMode::WholeTableRows) != 0;
  // Backwards, because a rectangle of cells can replace range i by several ranges.
  for (int32_t i = sel.GetCount() - 1; i >= 0; --i) {
    TDocRange r = sel.GetRange(i);
    NormalizeRange(doc, r, true);
    if (IsInTable(doc, r.End.Par)) {
      const TDocRange cell = CellRangeOfParagraph(doc, r.End.Par);
      if (SamePos(r.End, cell.End) && r.Start.Par >= cell.Start.Par) r.Start = cell.Start;
    }
    // Stored before the early exits below, so the normalized range is kept even when no cell or
    // row rule applies.
    sel.GetRange(i) = r;
    const bool startIn = IsInTable(doc, r.Start.Par);
    const bool endIn = IsInTable(doc, r.End.Par);
    if (r.Start.Par == r.End.Par || (!startIn && !endIn)) continue;
    const TDocRange table = startIn ? TableRangeOfParagraph(doc, r.Start.Par) : TDocRange{};
    const bool oneTable = startIn && endIn && RangesEqual(table, TableRangeOfParagraph(doc, r.End.Par));
    if (oneTable && !wholeRows) {
      if (InSameCell(doc, r.Start.Par, r.End.Par)) continue;
      // A drag from cell to cell: the rectangle of cells between them.
      const auto [l1, r1] = CellBoundsOfParagraph(doc, r.Start.Par);
      const auto [l2, r2] = CellBoundsOfParagraph(doc, r.End.Par);
      const int32_t firstRow = RowIndexIn(doc, r.Start.Par);
      const int32_t lastRow = RowIndexIn(doc, r.End.Par);
      if (firstRow < 0 || lastRow < 0) continue;
      // The rectangle spans the outer edges of both cells. Dragging from a cell at 200 to 300 in
      // row 0 to one at 0 to 100 in row 2 takes everything from 0 to 300 in rows 0 to 2. An empty
      // result leaves the range as it was.
      TPooledFragment block =
          ColumnCellsFragment(doc, table, firstRow, std::min(l1, l2), std::max(r1, r2), lastRow);
      if (!IsEmpty(block.get())) ReplaceRange(sel, i, *block);
      continue;
    }
    // Reached when the range mixes text with a table, spans two tables, or whole rows are
    // demanded. Each end inside a table moves outwards to the edge of its row.
    if (startIn) r.Start = RowRangeOfParagraph(doc, r.Start.Par).Start;
    if (endIn) r.End = RowRangeOfParagraph(doc, r.End.Par).End;
    sel.GetRange(i) = r;
  }
  NormalizeFragment(doc, sel);
}

// Works on normalized copies, so two fragments that cut the same text differently compare as equal
// and neither argument changes.
bool AreFragmentsEqual(TDoc& doc, const TCompoundFragment& a, const TCompoundFragment& b) {
  TCompoundFragment x(a), y(b);
  NormalizeFragment(doc, x);
  NormalizeFragment(doc, y);
  return x.Equals(y);
}

// Collects the stretches before, between and after the ranges, which must be in document order.
// Inside 0:0 to 4:9, a range over the whole of paragraphs 1 and 2 leaves paragraph 0 up to its
// end, and 3:0 to 4:9. An empty fragment yields the whole enclosing range.
void InvertFragmentWithin(TDoc& doc, TCompoundFragment& f, const TDocRange& enclosing) {
  TCompoundFragment gaps;
  gaps.SetCount(0);
  TDocPos from = enclosing.Start;
  auto addGap = [&](TDocPos start, TDocPos end) {
    if (start.Offset == SelectionParLength(doc, start.Par) && start.Par < enclosing.End.Par) MakeParStartPos(start.Par + 1, start);
    if (end.Offset == 0 && end.Par > enclosing.Start.Par) end = EndOf(doc, end.Par - 1);
    if (ComparePos(end, start) < 0) end = start;
    TDocRange g{};
    MakeRangeFromPositions(start, end, g);
    gaps.AppendRange(g);
  };
  if (!IsEmpty(&f)) {
    for (int32_t i = 0; i < f.GetCount(); ++i) {
      const TDocRange& r = f.GetRange(i);
      addGap(ComparePos(from, enclosing.Start) < 0 ? enclosing.Start : from, r.Start);
      // Moves forward only, so a range lying inside an earlier one does not reopen text already
      // covered.
      if (ComparePos(r.End, from) > 0) from = r.End;
    }
  }
  addGap(from, enclosing.End);
  // Empty gaps are dropped, but one range always stays, so inverting a complete selection gives an
  // empty fragment and not one without ranges.
  for (int32_t i = gaps.GetCount() - 1; i >= 0 && gaps.GetCount() > 1; --i)
    if (IsRangeEmpty(gaps.GetRange(i))) gaps.DeleteRange(i);
  f = gaps;
  SplitRangesAtCells(doc, f);
  NormalizeFragment(doc, f);
}

// --- collapsed headings ---

void RemoveCollapsedRanges(TDoc& doc, TCompoundFragment& f) {
  const auto blocks = CollapsedBlocksOf(doc);
  if (blocks.empty()) return;
  TCompoundFragment hidden;
  hidden.SetCount(0);
  for (const auto& [first, last] : blocks) {
    // Blocks come from a service, so one that does not fit the current paragraph count is skipped
    // before its length is looked up.
    if (first < 0 || last < first || last >= doc.ParagraphCount()) continue;
    TDocRange r{};
    MakeRange(first, 0, last, SelectionParLength(doc, last), r);
    hidden.AppendRange(r);
  }
  // A note whose reference is hidden is hidden with it.
  if (doc.StorySize(TStory::Footnotes) + doc.StorySize(TStory::Endnotes) > 0) {
    // The note ranges and their links are read just below and have to match the current text.
    UpdateRangeObjects(doc);
    for (const auto& note : doc.RangeObjects()) {
      if (!note || note->Kind != TRangeKind::NoteContainer || !note->Linked()) continue;
      const int32_t reference = note->Linked()->Range.Start.Par;
      const bool referenceHidden = std::any_of(blocks.begin(), blocks.end(), [&](const auto& block) {
        return reference >= block.first && reference <= block.second;
      });
      const int32_t last = note->Range.End.Par;
      if (!referenceHidden || last >= doc.ParagraphCount()) continue;
      TDocRange r{};
      MakeRange(note->Range.Start.Par, 0, last, SelectionParLength(doc, last), r);
      hidden.AppendRange(r);
    }
  }
  if (hidden.GetCount() == 0) return;
  f.Subtract(hidden);
  // Cutting out paragraphs 5 to 7 can leave an end at 5:0 and a start at the end of 7. These
  // become the end of 4 and 8:0, unless a cell's end holds the start in place.
  for (int32_t i = 0; i < f.GetCount(); ++i) NormalizeRange(doc, f.GetRange(i), false);
  NormalizeFragment(doc, f);
}

bool ExtendRangesOverCollapsedText(TDoc& doc, TCompoundFragment& f) {
  const auto blocks = CollapsedBlocksOf(doc);
  bool changed = false;
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    TDocRange& r = f.GetRange(i);
    // Only ranges that begin at a paragraph's start and include the last paragraph's mark take in
    // the hidden text; selecting part of a heading does not.
    if (r.Start.Offset != 0 || r.End.Offset < SelectionParLength(doc, r.End.Par)) continue;
    for (const auto& [first, last] : blocks)
      if (first == r.End.Par + 1 && last < doc.ParagraphCount()) {
        // Moving the end while the blocks are walked in order lets a block that directly follows
        // this one be added as well.
        r.End = EndOf(doc, last);
        changed = true;
      }
  }
  if (changed) NormalizeFragment(doc, f);
  return changed;
}

// --- setting the selection ---

void SetSelection(TDoc& doc, int32_t startPar, int32_t startOffset, uint32_t flags, int32_t endOffset, int32_t endPar) {
  TSelectionState& st = SelectionStateOf(doc);
  const TSelectionServices& s = SelectionServices();
  TCompoundFragment& sel = doc.Selection();
  Call(s.StopInstanceHighlight, doc);
  if (!doc.ModeFlag(SelectionMode::KeepTypingRun)) doc.SetModeFlag(SelectionMode::TypingRun, false);
  const bool keepOld = !(flags & (SelectFlag::ForgetOld | SelectFlag::Silent));
  // Copied before anything below changes the selection, since the repaint needs the previous
  // ranges.
  const TCompoundFragment old(sel);

  TDocRange r{};
  MakeRange(ClampPar(doc, startPar), startOffset, ClampPar(doc, endPar), endOffset, r);
  r.Start.Offset = std::clamp(r.Start.Offset, 0, SelectionParLength(doc, r.Start.Par));
  r.End.Offset = std::clamp(r.End.Offset, 0, SelectionParLength(doc, r.End.Par));
  const TDocPos& lo = ComparePos(r.Start, r.End) <= 0 ? r.Start : r.End;
  const TDocPos& hi = ComparePos(r.Start, r.End) <= 0 ? r.End : r.Start;
  // The anchor stays while it lies within the requested range, so extending a selection in either
  // direction keeps its fixed point. It is decided before NormalizeRange, which may swap or shift
  // the ends.
  if (IsEmpty(&sel) || ComparePos(st.Anchor, lo) < 0 || ComparePos(st.Anchor, hi) > 0) st.Anchor = r.Start;
  NormalizeRange(doc, r, true);
  sel.Block = false;
  if ((flags & SelectFlag::ForgetOld) || !(flags & SelectFlag::AddRange)) {
    sel.SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
    sel.GetRange(0).Start.Line = kParagraphEnd;
    st.KeptBase.Clear();
  } else {
    // The selection is rebuilt from the kept base on each call, so repeated calls during one drag
    // replace the range being drawn and do not pile up. BeginAddSelectionRange has to fill the
    // base beforehand.
    sel = st.KeptBase;
    if (IsEmpty(&sel)) sel.SetCount(0);
    r.Start.Line = kParagraphEnd;
    r.End.Line = 0;
    sel.InsertRange(0, r);
  }
  SnapSelectionToCells(doc);
  if (IsEmpty(&sel)) sel.SetSingleRange(0, 0, 0, 0);
  if (!(flags & SelectFlag::Silent)) NotifySelectionChanged(doc);

  if (!doc.ModeFlag(SelectionMode::NoRepaintOnChange) && keepOld) RepaintAfterChange(doc, old);
  if (!doc.ModeFlag(SelectionMode::KeepTypingCounter)) Call(s.ClearTypingCounters, doc);
  // Repeated from NotifySelectionChanged because a silent change skips it. A search therefore has
  // to set its mark after selecting, not before.
  st.FoundOccurrence = false;
  st.FoundBySearch = false;
  st.BackgroundPassPos = 0x7FFFFFFF;
  if (!(flags & SelectFlag::NoUiRefresh)) Call(s.RequestUiRefresh, doc);
  st.SelectionChanged = true;
  Call(s.HideTypingPopups, doc);
  if (!doc.ModeFlag(SelectionMode::KeepTypingContext)) Call(s.ClearTypingContext, doc);
}

void ClearSelection(TDoc& doc, uint32_t flags) {
  if (IsEmpty(&doc.Selection())) return;
  SetSelection(doc, 0, 0, flags, 0, 0);
}

void SelectAll(TDoc& doc) {
  const TDocRange story = GetCurrentStoryRange(doc);
  SetSelection(doc, story.Start.Par, 0, 0, story.End.Offset, story.End.Par);
}

// Freezes the present ranges as the base for the next one. They are split at cells so that the
// later snapping sees each cell part as its own range and does not widen them to rows.
void BeginAddSelectionRange(TDoc& doc) {
  TSelectionState& st = SelectionStateOf(doc);
  st.KeptBase = doc.Selection();
  SplitRangesAtCells(doc, st.KeptBase);
}

// Changes the fragment in place without SetSelection, so it has to notify and refresh by itself.
// The whole view is repainted because text anywhere in the story may change state.
void InvertSelection(TDoc& doc) {
  TCompoundFragment& sel = doc.Selection();
  InvertFragmentWithin(doc, sel, GetCurrentStoryRange(doc));
  NotifySelectionChanged(doc);
  Call(SelectionServices().RequestUiRefresh, doc);
  Call(SelectionServices().RepaintAll, doc);
}

void NotifySelectionChanged(TDoc& doc) {
  TSelectionState& st = SelectionStateOf(doc);
  const TSelectionServices& s = SelectionServices();
  TCompoundFragment& sel = doc.Selection();
  // FIXME: selected shapes and the shapes inside the selection join with the shape model.
  Call(s.StopInstanceHighlight, doc);
  // The copy is taken before filtering. It then grows over collapsed text while the selection
  // loses that text, so the two differ only where headings are collapsed.
  st.Unfiltered = sel;
  if (!IsEmpty(&sel)) {
    if (!CollapsedBlocksOf(doc).empty()) {
      ExtendRangesOverCollapsedText(doc, st.Unfiltered);
      RemoveCollapsedRanges(doc, sel);
      if (IsEmpty(&sel)) st.Unfiltered.SetSingleRange(0, 0, 0, 0);
    }
    // Computed after the filtering, so hidden paragraphs do not influence the common formats.
    st.CaretParFormat = GetCommonParagraphFormat(doc, &sel, nullptr);
    st.CaretCharFormat = GetCommonCharFormat(doc, &sel, nullptr);
  } else {
    const int32_t p = ClampPar(doc, doc.Caret.Par);
    st.CaretParFormat = doc.Paragraph(p).Format;
    // With this mode set, a character format chosen for the next typed text survives the caret
    // update.
    if (!doc.ModeFlag(SelectionMode::KeepTypingFormat)) {
      st.CaretCharFormat = GetCharFormatAtPos(doc, doc.Caret);
      doc.TypingFormatChanged = false;
    }
  }
  if (!doc.ModeFlag(SelectionMode::KeepTypingCounter)) Call(s.ClearTypingCounters, doc);
  Call(s.ClearPanelFragment, doc);
  st.FoundOccurrence = false;
  st.FoundBySearch = false;
  st.BackgroundPassPos = 0x7FFFFFFF;
}

// Within one paragraph the distance is measured in characters, otherwise in paragraphs, and a tie
// goes to the start. For a range 3:2 to 3:10 with the anchor at 3:5, the distances are 3 and 5, so
// the anchor moves to 3:2.
void MoveAnchorToNearerEnd(TDoc& doc) {
  const TCompoundFragment& sel = doc.Selection();
  if (IsEmpty(&sel)) return;
  TSelectionState& st = SelectionStateOf(doc);
  for (int32_t i = 0; i < sel.GetCount(); ++i) {
    const TDocRange& r = sel.GetRange(i);
    if (!IsPosInRangeInclusive(st.Anchor, r)) continue;
    bool toStart;
    if (r.Start.Par == r.End.Par) {
      toStart = st.Anchor.Offset - r.Start.Offset <= r.End.Offset - st.Anchor.Offset;
    } else {
      toStart = st.Anchor.Par - r.Start.Par <= r.End.Par - st.Anchor.Par;
    }
    st.Anchor = toStart ? r.Start : r.End;
    return;
  }
  // The anchor lies in none of the ranges, so the start of the first one is used.
  st.Anchor = sel.GetRange(0).Start;
}

// Call this before clearing the selection, because clearing resets the first range to 0:0.
void MoveCaretToSelectionStart(TDoc& doc) {
  TSelectionState& st = SelectionStateOf(doc);
  st.Anchor = doc.Selection().GetRange(0).Start;
  if (SelectionServices().SetCaretAtParChar) SelectionServices().SetCaretAtParChar(doc, st.Anchor);
  else doc.Caret = st.Anchor;
}

// Compares bounding ranges, which is exact only for a single range; RepaintAfterChange handles
// multiple selections itself. Growing from 2:0 to 2:5 into 2:0 to 2:9 repaints just 2:5 to 2:9.
void RepaintSelectionChange(TDoc& doc, const TDocRange& old) {
  TDocRange bounds{};
  doc.Selection().GetBoundingRange(bounds);
  TDocRange a{}, b{};
  const int n = RangeSymmetricDifference(a, b, old, bounds);
  if (n >= 1) RepaintRange(doc, a);
  if (n >= 2) RepaintRange(doc, b);
}

}  // namespace qlx
