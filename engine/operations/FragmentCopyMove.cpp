#include "engine/operations/FragmentCopyMove.h"

#include "engine/model/CompoundFragment.h"
#include "engine/model/Doc.h"
#include "engine/model/Field.h"
#include "engine/model/Par.h"
#include "engine/operations/Operation.h"
#include "engine/operations/PasteEngine.h"
#include "engine/operations/RangeObjects.h"
#include "engine/operations/SelectionQueries.h"
#include "engine/operations/TableEditing.h"
#include "engine/operations/TableSelection.h"
#include "engine/operations/TextEditing.h"
#include "engine/writers/SaveDispatcher.h"
#include "foundation/Memory.h"

#include <algorithm>
#include <utility>

namespace qlx {

namespace {

// The name of the hidden bookmark that keeps the target's place while a move deletes its
// source: a control character no user can type into a bookmark name.
constexpr char16_t kMoveTargetMarkName[] = u"\x01";

// A position where a word neither starts before nor goes on after.
bool IsCopyMoveWordBoundary(const TDoc& doc, const TDocPos& pos) {
  if (pos.Par < 0 || pos.Par >= doc.ParagraphCount()) return true;
  const TPar& par = doc.Paragraph(pos.Par);
  if (pos.Offset <= 0 || pos.Offset >= par.Length - 1) return true;
  return par.IsWordBreakAt(par.GetChar(pos.Offset - 1), pos.Offset - 1) || par.IsWordBreakAt(par.GetChar(pos.Offset), pos.Offset);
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
  TDocSavingOptions saving;
  saving.ToMemory = true;
  saving.Target = &out;
  saving.Format = 0;
  saving.Flags = SaveFlag::SaveCopy;
  if (flags & CopyMoveFlag::NoRangeObjects) saving.Flags |= SaveFlag::NoRangeObjects;
  saving.Range = range;
  const int32_t oldKind = std::exchange(doc.TableSelectionKind, tableKind);
  const uint8_t result = WriteDocument(doc, saving);
  doc.TableSelectionKind = oldKind;
  return result == 0 && out.Size() > 0;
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

}  // namespace

void CopyOrMoveFragment(TDoc& doc, const TCompoundFragment* fragment, const TDocPos& sourceStart,
                        const TDocPos& sourceEnd, const TDocPos& target, uint32_t flags) {
  TCompoundFragment source;
  if (fragment != nullptr) source = *fragment;
  else source.SetSingleRange(sourceStart.Par, sourceStart.Offset, sourceEnd.Par, sourceEnd.Offset);
  source.Normalize();
  // FIXME: several ranges are to be gathered in a scratch document first; until that is
  // built the command refuses them, so the caller hears of it.
  if (source.GetCount() > 1) {
    RefuseOperation(doc);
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
  const bool wholeWords = IsCopyMoveWordBoundary(doc, range.Start) && IsCopyMoveWordBoundary(doc, range.End);

  if (move) DeleteMovedSource(doc, range, target, tableKind, flags);
  else doc.Caret = target;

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
  // The reader takes the last paragraph mark of RTF as the end of its text, so a source of
  // whole paragraphs arrives one break short, running into the text at the target; the
  // break is put back.
  const int32_t breaksWanted = range.End.Par - range.Start.Par;
  if (doc.ParagraphCount() - parsBefore < breaksWanted && ComparePos(pastedStart, doc.Caret) < 0)
    InsertPlainText(doc, u"\r", doc.Caret, 0);
  if ((flags & CopyMoveFlag::SelectPasted) && ComparePos(pastedStart, doc.Caret) < 0) {
    doc.Selection().SetSingleRange(pastedStart.Par, pastedStart.Offset, doc.Caret.Par, doc.Caret.Offset);
    CurrentPostActions(doc).Caret = doc.Caret;
    KeepCaretAfterStep(doc, true);
  }
}

void RegisterFragmentCopyMove() {
  RegisterOperation<TCopyOrMoveArgs>(OpCode::CopyOrMoveFragment, [](TDoc& doc, const TCopyOrMoveArgs& a) {
    CopyOrMoveFragment(doc, a.Fragment, a.SourceStart, a.SourceEnd, a.Target, a.Flags);
  });
}

}  // namespace qlx
