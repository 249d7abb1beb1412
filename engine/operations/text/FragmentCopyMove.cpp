#include "engine/operations/text/FragmentCopyMove.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/text/PasteEngine.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableEditing.h"
#include "engine/operations/tables/TableSelection.h"
#include "engine/operations/text/TextEditing.h"
#include "foundation/text/Memory.h"
#include "platform/HookRegistry.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

// The name of the hidden bookmark that keeps the target's place while a move deletes its
// source: a control character no user can type into a bookmark name.
constexpr char16_t kMoveTargetMarkName[] = u"\x01";

THook<TRangeRtfWriter> gRangeRtfWriter{"copy and move: a range written as RTF into memory", THookFiller::Engine};

// A position where a word neither starts before nor goes on after.
bool IsCopyMoveWordBoundary(const TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return true;
  const TPar& par = doc.Paragraph(pos.Par);
  if (pos.Offset <= 0 || pos.Offset >= par.Length - 1) return true;
  return par.IsWordBreakAt(par.GetChar(pos.Offset - 1), pos.Offset - 1) || par.IsWordBreakAt(par.GetChar(pos.Offset), pos.Offset);
}

char16_t CopyMoveCharAt(const TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return 0;
  const TPar& par = doc.Paragraph(pos.Par);
  return pos.Offset >= 0 && pos.Offset < par.Length ? par.GetChar(pos.Offset) : 0;
}

// The pasted text as it stands in the target: smart spacing may have put a space before or
// after it that the source did not hold, and the selection covers the moved text alone.
TDocRange PastedTextRange(const TDoc& doc, TDocPos start, TDocPos end, char16_t sourceFirst, char16_t sourceLast) {
  if (start.Par == end.Par && end.Offset - start.Offset >= 2) {
    if (sourceLast != u' ' && CopyMoveCharAt(doc, TDocPos{end.Par, end.Offset - 1}) == u' ') --end.Offset;
    if (sourceFirst != u' ' && CopyMoveCharAt(doc, start) == u' ') ++start.Offset;
  }
  return TDocRange{start, end};
}

bool SameRanges(TCompoundFragment a, TCompoundFragment b) {
  a.Normalize();
  b.Normalize();
  if (a.GetCount() != b.GetCount()) return false;
  for (int32_t i = 0; i < a.GetCount(); ++i)
    if (!SamePos(a.GetRange(i).Start, b.GetRange(i).Start) || !SamePos(a.GetRange(i).End, b.GetRange(i).End))
      return false;
  return true;
}

// The table-selection kind the RTF carries, so that pasting the source back rebuilds cells
// the way they were selected; 0 unless the source is the current cell selection.
int32_t SourceTableSelectionKind(TDoc& doc, const TCompoundFragment& source) {
  if (!SameRanges(source, doc.Selection()) || !IsCellSelection(doc, source)) return 0;
  return static_cast<int32_t>(TableSelectionType(doc));
}

// The range as RTF in memory; false when the writer failed or wrote nothing.
bool WriteRangeAsRtf(TDoc& doc, const TDocRange& range, int32_t tableKind, uint32_t flags, TMemory& out) {
  if (!gRangeRtfWriter) return false;
  const int32_t oldKind = std::exchange(doc.TableSelectionKind, tableKind);
  const bool written = gRangeRtfWriter(doc, range, (flags & CopyMoveFlag::NoRangeObjects) != 0, out);
  doc.TableSelectionKind = oldKind;
  return written && out.Size() > 0;
}

bool RangeObjectStillInText(TDoc& doc, TObjHandle handle) {
  UpdateRangeObjects(doc);
  const auto& list = RangeBook(doc).RangeList;
  return std::find(list.begin(), list.end(), handle) != list.end();
}

// Deletes the source of a move. The target's place is held by a hidden bookmark that runs
// to its paragraph's end, so it survives whatever the deletion joins or tidies; the caret
// goes there.
void DeleteMovedSource(TDoc& doc, const TDocRange& source, const TDocPos& target, int32_t tableKind, uint32_t flags) {
  const TObjHandle mark = doc.AddRangeObject(NewBookmark(kMoveTargetMarkName));
  doc.RangeObjectOf(mark)->Flags |= FieldFlag::InternalBookmark;
  InsertRangeObject(doc, mark, target, TDocPos{target.Par, std::max(target.Offset, doc.Paragraph(target.Par).Length - 1)});
  if (tableKind >= 1 && tableKind <= 3) {
    DeleteCells(doc, static_cast<uint8_t>(tableKind));
  } else {
    doc.PushModeFlagOn(EditMode::WholeCellDeletion);
    DeleteText(doc, nullptr, source.Start, source.End, flags);
    doc.PopModeFlag();
  }
  if (RangeObjectStillInText(doc, mark)) {
    doc.Caret = FieldRange(doc, mark).Start;
    RemoveField(doc, mark);
  }
}

// Where a gathered paragraph's text ends: before its mark when it has one (a new document's
// only paragraph has none until text ends it).
int32_t GatheredTextEnd(const TPar& par) {
  const bool marked = par.Length > 0 && par.GetChar(par.Length - 1) == SpecialChar::ParagraphMark;
  return marked ? par.Length - 1 : par.Length;
}

// The gathered source's text, without its last paragraph when that is empty (the break
// that ends the last range is not part of the source).
TDocRange GatheredRange(TDoc& gathered) {
  TDocRange r = GetMainTextRange(gathered);
  r.End.Offset = GatheredTextEnd(gathered.Paragraph(r.End.Par));
  if (r.End.Offset == 0 && r.End.Par > r.Start.Par) {
    --r.End.Par;
    r.End.Offset = gathered.Paragraph(r.End.Par).Length;
  }
  return r;
}

// A move of several ranges: each range goes, the last first, so the earlier ones keep their
// places; the hidden bookmark keeps the target's place meanwhile.
void DeleteMovedRanges(TDoc& doc, const TCompoundFragment& source, const TDocPos& target, uint32_t flags) {
  const TObjHandle mark = doc.AddRangeObject(NewBookmark(kMoveTargetMarkName));
  doc.RangeObjectOf(mark)->Flags |= FieldFlag::InternalBookmark;
  InsertRangeObject(doc, mark, target, TDocPos{target.Par, std::max(target.Offset, doc.Paragraph(target.Par).Length - 1)});
  doc.PushModeFlagOn(EditMode::WholeCellDeletion);
  for (int32_t i = source.GetCount() - 1; i >= 0; --i) {
    const TDocRange r = source.GetRange(i);
    if (!IsRangeEmpty(r)) DeleteText(doc, nullptr, r.Start, r.End, flags);
  }
  doc.PopModeFlag();
  if (RangeObjectStillInText(doc, mark)) {
    doc.Caret = FieldRange(doc, mark).Start;
    RemoveField(doc, mark);
  }
}

bool InsideAnyRange(const TCompoundFragment& source, const TDocPos& pos) {
  for (int32_t i = 0; i < source.GetCount(); ++i)
    if (ComparePos(pos, source.GetRange(i).Start) >= 0 && ComparePos(pos, source.GetRange(i).End) <= 0) return true;
  return false;
}

}  // namespace

std::unique_ptr<TDoc> GatherFragment(TDoc& source, const TCompoundFragment& fragment) {
  auto scratch = NewDoc();
  // A new document's paragraph has no mark yet; the text primitives expect every paragraph
  // of the main text to end with one, and would put the breaks between ranges one place early.
  TPar& opening = scratch->Paragraph(0);
  if (opening.Length == 0) {
    opening.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
    opening.RecountLength();
  }
  bool first = true;
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    TDocRange range = fragment.GetRange(i);
    if (ComparePos(range.End, range.Start) < 0) std::swap(range.Start, range.End);
    TMemory rtf;
    if (!WriteRangeAsRtf(source, range, 0, 0, rtf)) continue;
    const TDocRange whole = GetMainTextRange(*scratch);
    scratch->Caret = TDocPos{whole.End.Par, GatheredTextEnd(scratch->Paragraph(whole.End.Par))};
    scratch->Selection().Clear();
    // A plain break: typing would replace whatever the last paste left selected.
    if (!first) InsertPlainText(*scratch, u"\r", scratch->Caret, 0);
    first = false;
    TPasteData data;
    data.SourceKind = PasteSource::RtfBuffer;
    data.Flags = PasteFlag::AtCaret | PasteFlag::NotWholeWords;
    data.Data = &rtf;
    PasteDocument(*scratch, data);
  }
  return scratch;
}

namespace {

// Pastes the written copy at the caret. The reader takes the last paragraph mark of RTF as
// the end of its text, so a source of whole paragraphs (breaksWanted breaks) arrives one
// break short, running into the text at the target; the break is put back. The pasted
// content is selected when the caller asks for it.
// sourceFirst/sourceLast: the source's first and last characters, to tell a space smart
// spacing added from one the source held (a space passes for "held").
void PasteCopiedRtfAtCaret(TDoc& doc, const TMemory& buffer, int32_t breaksWanted, bool wholeWords, uint32_t flags,
                           char16_t sourceFirst = u' ', char16_t sourceLast = u' ') {
  TPasteData data;
  data.SourceKind = PasteSource::RtfBuffer;
  data.Command = PasteMode::Paste;
  data.Data = &buffer;
  data.Flags = PasteFlag::AtCaret;
  if (!wholeWords) data.Flags |= PasteFlag::NotWholeWords;
  const TDocPos pastedStart = doc.Caret;
  const int32_t parsBefore = doc.ParagraphCount();
  doc.Selection().Clear();
  PasteDocument(doc, data);
  if (doc.ParagraphCount() - parsBefore < breaksWanted && ComparePos(pastedStart, doc.Caret) < 0)
    InsertPlainText(doc, u"\r", doc.Caret, 0);
  if ((flags & CopyMoveFlag::SelectPasted) && ComparePos(pastedStart, doc.Caret) < 0) {
    const TDocRange pasted = PastedTextRange(doc, pastedStart, doc.Caret, sourceFirst, sourceLast);
    doc.Selection().SetSingleRange(pasted.Start.Par, pasted.Start.Offset, pasted.End.Par, pasted.End.Offset);
    CurrentPostActions(doc).Caret = pasted.End;
    KeepCaretAfterStep(doc, true);
  }
}

// Several ranges travel as the paragraphs of a scratch document that gathered them.
void CopyOrMoveRanges(TDoc& doc, const TCompoundFragment& source, const TDocPos& target, uint32_t flags) {
  if (target.Par < 0 || target.Par >= doc.ParagraphCount()) return;
  const bool move = (flags & CopyMoveFlag::Move) != 0;
  if (move && InsideAnyRange(source, target)) return;
  std::unique_ptr<TDoc> gathered = GatherFragment(doc, source);
  const TDocRange range = GatheredRange(*gathered);
  if (ComparePos(range.Start, range.End) >= 0) return;
  TMemory buffer;
  if (!WriteRangeAsRtf(*gathered, range, 0, flags, buffer)) return;
  if (move) DeleteMovedRanges(doc, source, target, flags);
  else doc.Caret = target;
  PasteCopiedRtfAtCaret(doc, buffer, range.End.Par - range.Start.Par, false, flags);
}

}  // namespace

void CopyOrMoveFragment(TDoc& doc, const TCompoundFragment* fragment, const TDocPos& sourceStart,
                        const TDocPos& sourceEnd, const TDocPos& target, uint32_t flags) {
  TCompoundFragment source;
  if (fragment != nullptr) source = *fragment;
  else source.SetSingleRange(sourceStart.Par, sourceStart.Offset, sourceEnd.Par, sourceEnd.Offset);
  source.Normalize();
  if (source.GetCount() > 1) {
    CopyOrMoveRanges(doc, source, target, flags);
    return;
  }
  if (source.GetCount() != 1 || IsRangeEmpty(source.GetRange(0))) return;
  const TDocRange range = source.GetRange(0);
  if (target.Par < 0 || target.Par >= doc.ParagraphCount()) return;
  const bool move = (flags & CopyMoveFlag::Move) != 0;
  if (move && ComparePos(target, range.Start) >= 0 && ComparePos(target, range.End) <= 0) return;

  const int32_t tableKind = SourceTableSelectionKind(doc, source);
  TMemory buffer;
  if (!WriteRangeAsRtf(doc, range, tableKind, flags, buffer)) return;
  // Judged before a move shifts the text.
  // Text across a paragraph break arrives one break short and has it put back after the
  // paste, so spacing its ends would put a space where the break goes.
  const bool wholeWords = !(flags & CopyMoveFlag::NoSmartSpacing) && IsCopyMoveWordBoundary(doc, range.Start) &&
                          IsCopyMoveWordBoundary(doc, range.End) && range.Start.Par == range.End.Par;
  const char16_t sourceFirst = CopyMoveCharAt(doc, range.Start);
  const char16_t sourceLast = CopyMoveCharAt(doc, TDocPos{range.End.Par, range.End.Offset - 1});

  if (move) DeleteMovedSource(doc, range, target, tableKind, flags);
  else doc.Caret = target;

  PasteCopiedRtfAtCaret(doc, buffer, range.End.Par - range.Start.Par, wholeWords, flags, sourceFirst, sourceLast);
}

void SetRangeRtfWriter(TRangeRtfWriter writer) { gRangeRtfWriter = std::move(writer); }

void RegisterFragmentCopyMove() {
  RegisterOperation<TCopyOrMoveArgs>(OpCode::CopyOrMoveFragment, [](TDoc& doc, const TCopyOrMoveArgs& a) {
    CopyOrMoveFragment(doc, a.Fragment, a.SourceStart, a.SourceEnd, a.Target, a.Flags);
  });
}

}  // namespace qlx
