/*
 * Answers questions about the selection and builds the standard ranges that commands work on. The
 * queries read doc.Selection(), and where an empty selection still needs an answer, several fall
 * back on doc.Caret. The note and range-object queries call UpdateRangeObjects first, because they
 * compare positions with the ranges stored in those objects. The table queries reduce the
 * selection's ends to table, row and cell ranges and compare those. Header and footer editing and
 * on-screen visibility are asked through callbacks that may be unset, and each query has a fixed
 * answer for that case.
 */
#include "engine/operations/selection/SelectionQueries.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/formats/Style.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableSelection.h"
#include "foundation/text/WordChars.h"

#include <algorithm>

namespace qlx {

namespace {

// Does no range check, so the index must be valid. The length includes the paragraph mark, which
// is why the mark itself sits at Length - 1.
int32_t LengthOf(TDoc& doc, int32_t par) { return doc.Paragraph(par).Length; }
bool ValidPar(TDoc& doc, int32_t par) { return par >= 0 && par < doc.ParagraphCount(); }
// The index check comes first, so an index outside the document reads as outside every table and
// is never looked up.
bool InTable(TDoc& doc, int32_t par) { return ValidPar(doc, par) && IsTableParagraph(doc, par); }
// Two paragraphs share a table when both lie in one and the ranges of their tables are equal. A
// paragraph outside any table gives false, even when compared with itself.
bool SameTable(TDoc& doc, int32_t a, int32_t b) {
  return InTable(doc, a) && InTable(doc, b) && RangesEqual(TableRangeOfParagraph(doc, a), TableRangeOfParagraph(doc, b));
}
// The table level of the selection's common paragraph format. End-of-row paragraphs give
// no format to it, so a selection of only those marks would read as outside every table
// and could never count as row-end marks; there the first selected paragraph answers.
bool CaretInTable(TDoc& doc) {
  const TCompoundFragment& sel = doc.Selection();
  // Without a selection the caret's own paragraph answers: the cached caret format lags
  // behind caret moves that leave the (empty) selection as it was.
  if (IsEmpty(&sel))
    return ValidPar(doc, doc.Caret.Par) && GetParFormatField(doc.Paragraph(doc.Caret.Par).Format, TParProp::TableLevel) > 0;
  if (GetParFormatField(SelectionStateOf(doc).CaretParFormat, TParProp::TableLevel) > 0) return true;
  const int32_t first = sel.GetRange(0).Start.Par;
  return ValidPar(doc, first) && IsTableParagraph(doc, first) && IsRowEndParagraph(doc, first);
}

// The note containers of the document with their current ranges.
std::vector<TField*> NoteContainers(TDoc& doc) {
  // Brings the stored ranges up to date before they are handed out. The pointers returned still
  // belong to the document's range objects, so they must not be kept beyond those objects.
  UpdateRangeObjects(doc);
  std::vector<TField*> notes;
  for (const auto& f : doc.RangeObjects())
    if (f && f->Kind == TRangeKind::NoteContainer) notes.push_back(f.get());
  return notes;
}

// Both ends of a container count as inside. A position where two containers touch therefore
// belongs to whichever comes first among the document's range objects. Gives nullptr when no
// container holds the position.
TField* NoteContaining(TDoc& doc, const TDocPos& pos) {
  for (TField* note : NoteContainers(doc))
    if (IsPosInRangeInclusive(pos, note->Range)) return note;
  return nullptr;
}

// Stops at the first range for which fn is true. An empty selection gives false without calling
// fn, so the blank range it may still hold is not tested.
template <typename Fn>
bool AnyRange(TDoc& doc, Fn&& fn) {
  const TCompoundFragment& sel = doc.Selection();
  if (IsEmpty(&sel)) return false;
  for (int32_t i = 0; i < sel.GetCount(); ++i)
    if (fn(sel.GetRange(i))) return true;
  return false;
}

// Offsets outside the paragraph give false, which lets OnWordBoundary ask about the character
// before and after without checks of its own. The paragraph index must already be valid.
bool SeparatorAt(TDoc& doc, const TDocPos& pos, int32_t offset) {
  const TPar& par = doc.Paragraph(pos.Par);
  return offset >= 0 && offset < par.Length && IsWordSeparator(par.GetChar(offset)) != 0;
}

// A range end that lies on a word boundary: the paragraph's edges or a separator beside it.
bool OnWordBoundary(TDoc& doc, const TDocPos& pos) {
  if (!ValidPar(doc, pos.Par)) return false;
  // With the space as separator, in "one two" the offsets 3 and 4 are boundaries, since the space
  // at 3 stands after the one and before the other. Offset 5 has letters on both sides and is
  // none.
  return pos.Offset == 0 || pos.Offset >= LengthOf(doc, pos.Par) || SeparatorAt(doc, pos, pos.Offset - 1) ||
         SeparatorAt(doc, pos, pos.Offset);
}

}  // namespace

// --- the selection ---

bool HasSelection(TDoc& doc) { return !IsEmpty(&doc.Selection()); }
bool HasSingleSelection(TDoc& doc) { return HasSelection(doc) && doc.Selection().GetCount() == 1; }

// Normalises a copy so that the document's own selection keeps its ranges. Ranges that normalising
// joins count as one.
bool IsSelectionContiguous(TDoc& doc) {
  TCompoundFragment copy(doc.Selection());
  NormalizeFragment(doc, copy);
  return copy.GetCount() == 1;
}

// With several ranges the caret is returned, not the start of the first range.
// GetFirstSelectedParagraph differs here: it uses the first range however many there are.
TDocPos GetSelectionStartOrCaret(TDoc& doc) {
  return HasSingleSelection(doc) ? doc.Selection().GetRange(0).Start : doc.Caret;
}

int32_t GetFirstSelectedParagraph(TDoc& doc) {
  return HasSelection(doc) ? doc.Selection().GetRange(0).Start.Par : doc.Caret.Par;
}

// Copies the selection, or builds one range over the caret's whole paragraph including its mark.
// The caller gets its own pooled fragment and can change it without touching the selection.
TPooledFragment GetSelectionOrCaretParagraph(TDoc& doc) {
  TPooledFragment out = AcquirePooledFragment();
  if (HasSelection(doc)) {
    out->Assign(doc.Selection());
  } else {
    const TDocRange r = GetParagraphRange(doc, doc.Caret.Par);
    out->SetSingleRange(r.Start.Par, r.Start.Offset, r.End.Par, r.End.Offset);
  }
  return out;
}

bool IsPosInSelection(TDoc& doc, const TDocPos& pos) { return IsPosInFragment(pos, doc.Selection()); }

uint8_t GetSelectionStory(TDoc& doc) {
  if (!HasSelection(doc)) return static_cast<uint8_t>(doc.GetStoryOfParagraph(doc.Caret.Par));
  const TCompoundFragment& sel = doc.Selection();
  const TStory first = doc.GetStoryOfParagraph(sel.GetRange(0).Start.Par);
  // The loop starts at 1 because range 0 supplied the story to compare with. Only starts are
  // compared, so a range that runs on into another story still counts by its start.
  for (int32_t i = 1; i < sel.GetCount(); ++i)
    if (doc.GetStoryOfParagraph(sel.GetRange(i).Start.Par) != first) return kMixedStories;
  return static_cast<uint8_t>(first);
}

// --- tables ---

bool IsSelectionInOneTable(TDoc& doc) {
  if (!CaretInTable(doc)) return false;
  if (!HasSelection(doc)) return true;
  const TCompoundFragment& sel = doc.Selection();
  // Only the outer ends are compared, the start of the first range and the end of the last; ranges
  // between them are not looked at.
  return SameTable(doc, sel.GetRange(0).Start.Par, sel.GetRange(sel.GetCount() - 1).End.Par);
}

// Tells a block of cells from text selected within a cell. A range that stays in one cell must
// reach that cell's end: if the cell ends at offset 6 of its paragraph, a selection from 2 to 6
// passes, while 2 to 4 is plain text and makes the whole answer false. Ranges that run over
// several cells pass.
bool IsCellSelection(TDoc& doc, const TCompoundFragment& f) {
  if (IsEmpty(&f)) return false;
  if (!SameTable(doc, f.GetRange(0).Start.Par, f.GetRange(f.GetCount() - 1).End.Par)) return false;
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    const TDocRange& r = f.GetRange(i);
    if (!InTable(doc, r.Start.Par) || !InTable(doc, r.End.Par)) continue;
    if (InSameCell(doc, r.Start.Par, r.End.Par) && ComparePos(r.End, CellRangeOfParagraph(doc, r.End.Par).End) < 0)
      return false;
  }
  return true;
}

bool IsSelectionOnlyRowEndMarks(TDoc& doc) {
  if (!CaretInTable(doc) || !HasSelection(doc)) return false;
  // Splitting by rows leaves nothing when the selection holds no more than row-end marks, so an
  // empty result is the answer wanted.
  TPooledFragment rows = SplitFragmentByRows(doc, doc.Selection());
  return IsEmpty(rows.get());
}

// A selection takes precedence: the caret's paragraph is consulted only when nothing is selected.
bool IsAtTableRowEnd(TDoc& doc) {
  if (!CaretInTable(doc)) return false;
  if (HasSelection(doc)) return IsSelectionOnlyRowEndMarks(doc);
  return ValidPar(doc, doc.Caret.Par) && IsRowEndParagraph(doc, doc.Caret.Par);
}

// Text that ends before the end of its own cell cuts no row. Otherwise the range cuts one if it
// starts after the start of its first row or ends before the end of its last. For a row over
// paragraphs 4 to 7, a range from the start of 4 to the end of 7 cuts nothing, while one from the
// start of 5 to the end of 7 does.
bool RangeCutsTableRow(TDoc& doc, const TDocRange& r) {
  if (InTable(doc, r.Start.Par) && InSameCell(doc, r.Start.Par, r.End.Par) &&
      ComparePos(r.End, CellRangeOfParagraph(doc, r.End.Par).End) < 0)
    return false;
  if (InTable(doc, r.Start.Par) && ComparePos(r.Start, RowRangeOfParagraph(doc, r.Start.Par).Start) > 0) return true;
  return InTable(doc, r.End.Par) && ComparePos(r.End, RowRangeOfParagraph(doc, r.End.Par).End) < 0;
}

// --- objects, words, characters ---

bool IsSingleObjectRange(TDoc& doc, const TDocRange& r) {
  // The index check must pass before the paragraph is read below. The width test comes from
  // offsets alone, which is meaningful only because both ends are already known to lie in one
  // paragraph.
  if (IsRangeEmpty(r) || r.Start.Par != r.End.Par || r.End.Offset - r.Start.Offset != 1 || !ValidPar(doc, r.Start.Par))
    return false;
  return doc.Paragraph(r.Start.Par).GetChar(r.Start.Offset) == SpecialChar::InlineObject;
}

bool IsSingleObjectSelected(TDoc& doc) {
  return HasSingleSelection(doc) && IsSingleObjectRange(doc, doc.Selection().GetRange(0));
}

bool IsWholeWordRange(TDoc& doc, const TDocRange& r) {
  if (IsRangeEmpty(r)) return false;
  // A lone object character can have boundaries on both sides, so it is ruled out separately.
  return OnWordBoundary(doc, r.Start) && OnWordBoundary(doc, r.End) && !IsSingleObjectRange(doc, r);
}

bool IsWholeWordFragment(TDoc& doc, const TCompoundFragment& f) {
  for (int32_t i = 0; i < f.GetCount(); ++i)
    if (!IsWholeWordRange(doc, f.GetRange(i))) return false;
  // A fragment without ranges passes the loop untested, so the count decides and it does not count
  // as whole words.
  return f.GetCount() > 0;
}

// Looks for characters with a code below 32, so a tab (9) counts as well. Paragraph indexes are
// clamped to the document and offsets to each paragraph's text.
bool RangeHasControlChars(TDoc& doc, const TDocRange& r) {
  const int32_t last = std::min(r.End.Par, doc.ParagraphCount() - 1);
  for (int32_t p = std::max(r.Start.Par, 0); p <= last; ++p) {
    const String text = doc.Paragraph(p).PlainText();
    const auto from = static_cast<std::size_t>(p == r.Start.Par ? std::max(r.Start.Offset, 0) : 0);
    // The offset is raised to 0 before the cast, since a negative value would turn into a huge
    // unsigned one.
    const auto to = std::min(text.size(), static_cast<std::size_t>(p == r.End.Par ? std::max(r.End.Offset, 0) : text.size()));
    for (std::size_t i = from; i < to; ++i)
      if (text[i] < 32) return true;
  }
  return false;
}

bool RangeCrossesMultiParagraphObject(TDoc& doc, const TDocRange& r, bool strict) {
  if (!ValidPar(doc, r.Start.Par) || !ValidPar(doc, r.End.Par)) return false;
  UpdateRangeObjects(doc);
  // The range widened to whole paragraphs. An object must cover this wider stretch to count as
  // enclosing, not just the selected characters.
  TDocPos parsStart{}, parsEnd{};
  MakeParStartPos(r.Start.Par, parsStart);
  MakePos(r.End.Par, LengthOf(doc, r.End.Par), parsEnd);
  for (const auto& f : doc.RangeObjects()) {
    if (!f || f->Range.Start.Par == f->Range.End.Par) continue;
    const TDocRange& o = f->Range;
    // Objects that only touch an end of the range count as meeting it.
    const bool meets = ComparePos(o.Start, r.End) <= 0 && ComparePos(o.End, r.Start) >= 0;
    if (!meets) continue;
    const bool encloses = ComparePos(o.Start, parsStart) <= 0 && ComparePos(o.End, parsEnd) >= 0;
    if (encloses) continue;
    // For a range in paragraphs 5 to 7, an object over 3 to 6 reaches out before 5 and counts in
    // both modes. One over 5 to 6 counts only when strict is off, and one over 2 to 9 was skipped
    // above as enclosing.
    if (!strict || o.Start.Par < r.Start.Par || o.End.Par > r.End.Par) return true;
  }
  return false;
}

// --- objects ---

namespace {

// Calls fn(offset, shape) for each object character of the paragraph in [from, to).
template <typename Fn>
void ForEachObjectChar(const TPar& par, int32_t from, int32_t to, Fn&& fn) {
  // Both callbacks return false from position to onwards, as nothing further along can count. Tags
  // before from are passed over but must still be walked to reach the later ones.
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [&](std::size_t, std::size_t, int32_t pos) { return pos < to; },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (pos >= to) return false;
        if (pos >= from && tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) fn(pos, static_cast<TObjHandle>(tag.Value));
        return true;
      });
}

}  // namespace

TObjHandle GetShapeAtPos(TDoc& doc, const TDocPos& pos) {
  if (!ValidPar(doc, pos.Par)) return kNoObject;
  TObjHandle found = kNoObject;
  // The window is one character wide, so only an object standing exactly at the position is found.
  ForEachObjectChar(doc.Paragraph(pos.Par), pos.Offset, pos.Offset + 1, [&](int32_t, TObjHandle shape) { found = shape; });
  return found;
}

int32_t CollectSelectedObjects(TDoc& doc, std::vector<TObjHandle>* list, TCompoundFragment* fragment, uint32_t flags) {
  int32_t count = 0;
  const TCompoundFragment& sel = doc.Selection();
  if (IsEmpty(&sel)) return 0;
  for (int32_t i = 0; i < sel.GetCount(); ++i) {
    const TDocRange& r = sel.GetRange(i);
    const int32_t last = std::min(r.End.Par, doc.ParagraphCount() - 1);
    for (int32_t p = std::max(r.Start.Par, 0); p <= last; ++p) {
      TPar& par = doc.Paragraph(p);
      par.NormalizeTags();
      const bool pictures = (flags & CollectFlag::Pictures) && (par.Flags & ParFlag::HasInlinePicture);
      const bool rules = (flags & CollectFlag::HorizontalRules) && (par.Flags & ParFlag::HasHorizontalRule);
      // The paragraph flags are a cheap filter: a paragraph without the kinds asked for is skipped
      // before its text is walked.
      if (!pictures && !rules) continue;
      const int32_t from = p == r.Start.Par ? r.Start.Offset : 0;
      const int32_t to = p == r.End.Par ? r.End.Offset : par.Length;
      ForEachObjectChar(par, from, to, [&](int32_t offset, TObjHandle shape) {
        const bool rule = doc.IsHorizontalRule(shape);
        // The flags speak for the whole paragraph, so each object is sorted again here. With flags
        // 1 and a paragraph holding a picture and a rule, pictures is true and rules is false, and
        // only the picture is counted.
        if (rule ? !rules : !pictures) return;
        ++count;
        if (list) list->push_back(shape);
        if (fragment) {
          TDocRange one{};
          MakeCharRange(p, offset, one);
          // An empty fragment is taken to hold one blank range, which the first hit overwrites.
          // Appending instead would leave the blank range in front.
          if (IsEmpty(fragment)) fragment->GetRange(0) = one;
          else fragment->AppendRange(one);
        }
      });
    }
  }
  // FIXME: selected floating shapes and the shapes inside the selection count with flag 1
  // once the shape model keeps them.
  return count;
}

// --- notes and headings ---

bool IsSelectionInNotes(TDoc& doc) {
  if (!HasSelection(doc)) return ValidPar(doc, doc.Caret.Par) && doc.IsInNoteStory(doc.Caret.Par);
  // One range starting in a note story is enough; the others may lie elsewhere.
  return AnyRange(doc, [&](const TDocRange& r) { return doc.IsInNoteStory(r.Start.Par); });
}

// The end mark is a container's last character, one before its end offset: for a container ending
// at offset 12, position 11 is tested. A range with neither end in a note story is answered before
// the containers are gathered.
bool RangeHasNoteEndMark(TDoc& doc, const TDocRange& r) {
  if (!doc.IsInNoteStory(r.Start.Par) && !doc.IsInNoteStory(r.End.Par)) return false;
  for (TField* note : NoteContainers(doc)) {
    // With an end offset of 0 there is no character before the end in that paragraph, and stepping
    // back would give -1.
    if (note->Range.End.Offset <= 0) continue;
    TDocPos last = note->Range.End;
    --last.Offset;
    if (IsPosInRange(last, r)) return true;
  }
  return false;
}

bool SelectionHasNoteEndMark(TDoc& doc) {
  return AnyRange(doc, [&](const TDocRange& r) { return RangeHasNoteEndMark(doc, r); });
}

// Compares the containers at both ends by identity. An end outside every container gives nullptr,
// so a range running out of a note counts as spanning, while one with neither end in a container
// does not.
bool RangeSpansNotes(TDoc& doc, const TDocRange& r) {
  if (!doc.IsInNoteStory(r.Start.Par)) return false;
  return NoteContaining(doc, r.Start) != NoteContaining(doc, r.End);
}

bool SelectionSpansNotes(TDoc& doc) {
  return AnyRange(doc, [&](const TDocRange& r) { return RangeSpansNotes(doc, r); });
}

bool IsAtNoteEnd(TDoc& doc, const TDocPos& pos) {
  const TField* note = NoteContaining(doc, pos);
  // True just before the container's last character: for an end offset of 12 that is offset 11,
  // not 12.
  return note && note->Range.End.Par == pos.Par && note->Range.End.Offset == pos.Offset + 1;
}

std::vector<TField*> GetNotesOfStory(TDoc& doc, TStory story) {
  std::vector<TField*> notes;
  if (doc.StorySize(story) == 0) return notes;
  for (TField* note : NoteContainers(doc))
    if (doc.GetStoryOfParagraph(note->Range.Start.Par) == story) notes.push_back(note);
  // Sorted here so that the result does not depend on the order in which the document keeps its
  // range objects.
  std::sort(notes.begin(), notes.end(), [](const TField* a, const TField* b) { return ComparePos(a->Range.Start, b->Range.Start) < 0; });
  return notes;
}

// A paragraph counts as soon as a range touches it, so a range ending at offset 0 of a heading
// already finds that heading.
bool FragmentHasHeading(TDoc& doc, const TCompoundFragment& f) {
  for (int32_t i = 0; i < f.GetCount(); ++i) {
    const TDocRange& r = f.GetRange(i);
    const int32_t last = std::min(r.End.Par, doc.ParagraphCount() - 1);
    for (int32_t p = std::max(r.Start.Par, 0); p <= last; ++p) {
      const TStyle* style = doc.Paragraph(p).GetStyle();
      if (style && style->IsHeading()) return true;
    }
  }
  return false;
}

bool SelectionHasHeading(TDoc& doc) {
  TPooledFragment covered = GetSelectionOrCaretParagraph(doc);
  return FragmentHasHeading(doc, *covered);
}

// --- standard ranges ---

void SetPosAtParagraphMark(TDoc& doc, TDocPos& pos, int32_t index) {
  // A negative index means the paragraph before the one pos is in, so pos.Par must then be at
  // least 1. From paragraph 8, index -1 gives 7, and with a length of 10 the offset becomes 9.
  pos.Par = index < 0 ? pos.Par - 1 : index;
  pos.Offset = std::max(LengthOf(doc, pos.Par) - 1, 0);
}

// Takes index the same way as SetPosAtParagraphMark but lands one further, behind the mark: offset
// 10 for a length of 10.
void SetPosAfterParagraphMark(TDoc& doc, TDocPos& pos, int32_t index) {
  pos.Par = index < 0 ? pos.Par - 1 : index;
  pos.Offset = LengthOf(doc, pos.Par);
}

TDocPos GetParagraphEndPos(TDoc& doc, int32_t par) {
  TDocPos p{};
  MakePos(par, LengthOf(doc, par), p);
  return p;
}

TDocRange GetParagraphRange(TDoc& doc, int32_t par) {
  TDocRange r{};
  MakeRange(par, 0, par, LengthOf(doc, par), r);
  return r;
}

TDocRange GetWholeDocumentRange(TDoc& doc) {
  // Needs at least one paragraph, since an empty document would make this index -1.
  const int32_t last = doc.ParagraphCount() - 1;
  TDocRange r{};
  MakeRange(0, 0, last, LengthOf(doc, last), r);
  return r;
}

// An empty story gives a default range. Otherwise GetStoryEnd is taken as the index of the story's
// last paragraph, which the range includes with its mark.
TDocRange GetStoryRange(TDoc& doc, TStory story) {
  TDocRange r{};
  if (doc.StorySize(story) == 0) return r;
  const int32_t first = doc.GetStoryStart(story);
  const int32_t last = doc.GetStoryEnd(story);
  MakeRange(first, 0, last, LengthOf(doc, last), r);
  return r;
}

TDocRange GetMainTextRange(TDoc& doc) { return GetStoryRange(doc, TStory::Main); }

// With no callback set, the answer is false and out is left as it was.
bool GetEditedHeaderFooterRange(TDoc& doc, TDocRange& out) {
  const TSelectionServices& s = SelectionServices();
  return s.EditedHeaderFooter && s.EditedHeaderFooter(doc, out);
}

TDocRange GetCurrentStoryRange(TDoc& doc) {
  TDocRange r{};
  if (GetEditedHeaderFooterRange(doc, r)) return r;
  // The clamp keeps a caret outside the document from asking for a paragraph that does not exist.
  // A header or footer being edited has already been answered above, whatever the caret says.
  return GetStoryRange(doc, doc.GetStoryOfParagraph(std::clamp(doc.Caret.Par, 0, doc.ParagraphCount() - 1)));
}

TDocRange GetBodyAndNotesRange(TDoc& doc) {
  TDocRange r{};
  if (GetEditedHeaderFooterRange(doc, r)) return r;
  const int32_t last = doc.GetStoryEnd(TStory::Endnotes);
  MakeRange(0, 0, last, LengthOf(doc, last), r);
  return r;
}

// While a header or footer is edited, its range replaces the fragment's last range and no story is
// added. Otherwise the main text, footnotes and endnotes follow in that order without the empty
// ones, the first overwriting the blank range of an empty fragment.
void AddStoriesToFragment(TDoc& doc, TCompoundFragment& f) {
  TDocRange edited{};
  if (GetEditedHeaderFooterRange(doc, edited)) {
    f.LastRange() = edited;
    return;
  }
  for (TStory story : {TStory::Main, TStory::Footnotes, TStory::Endnotes}) {
    if (doc.StorySize(story) == 0) continue;
    const TDocRange r = GetStoryRange(doc, story);
    if (IsEmpty(&f)) f.GetRange(0) = r;
    else f.AppendRange(r);
  }
}

// --- on screen ---

TSelectionVisibility& SelectionVisibility() {
  static TSelectionVisibility visibility;
  return visibility;
}

bool IsSelectionInView(TDoc& doc) {
  const TSelectionVisibility& v = SelectionVisibility();
  if (!v.IsRangeOnScreen) return false;
  const TCompoundFragment& sel = doc.Selection();
  int32_t highest = 0;
  // Ranges need not end in ascending order. With ends in paragraphs 4, 19 and 7, the layout must
  // be carried through 19 before any range can be judged.
  for (int32_t i = 0; i < sel.GetCount(); ++i) highest = std::max(highest, sel.GetRange(i).End.Par);
  if (v.PaginateThrough) v.PaginateThrough(doc, highest);
  // FIXME: selected floating shapes count as well once shapes have view rectangles.
  for (int32_t i = 0; i < sel.GetCount(); ++i)
    if (!v.IsRangeOnScreen(doc, sel.GetRange(i))) return false;
  return true;
}

// Not the opposite of IsSelectionInView: with one of two ranges on screen both give false, as they
// do for a selection when the layout has set no IsRangeOnScreen.
bool IsSelectionOutOfView(TDoc& doc) {
  const TSelectionVisibility& v = SelectionVisibility();
  if (!HasSelection(doc)) return true;
  if (!v.IsRangeOnScreen) return false;
  if (v.PaginateThrough) v.PaginateThrough(doc, -1);
  const TCompoundFragment& sel = doc.Selection();
  for (int32_t i = 0; i < sel.GetCount(); ++i)
    if (v.IsRangeOnScreen(doc, sel.GetRange(i))) return false;
  return true;
}

std::vector<TDocRange> SelectedRangesOrCaret(TDoc& doc) {
  // Works on a copy, so normalising leaves the document's selection as it is. The result holds at
  // least one range, so callers can loop over it without treating the caret separately.
  TCompoundFragment selection(doc.Selection());
  selection.Normalize();
  std::vector<TDocRange> out;
  // A cleared selection still holds one empty range at the document start: nothing is
  // selected then, and the caret is the place.
  if (IsEmpty(&selection)) return {TDocRange{doc.Caret, doc.Caret}};
  for (int32_t i = 0; i < selection.GetCount(); ++i) out.push_back(selection.GetRange(i));
  if (out.empty()) out.push_back(TDocRange{doc.Caret, doc.Caret});
  return out;
}

}  // namespace qlx
