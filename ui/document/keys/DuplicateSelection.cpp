#include "ui/document/keys/DuplicateSelection.h"

#include "engine/model/document/CompoundFragment.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "ui/document/mouse/DocDragDrop.h"

namespace qlx {
namespace {

// The whole duplication undoes under the name a paste has.
constexpr uint8_t kDuplicateUndoName = 13;

// Whole paragraphs copied after the last one of their story, or after one that a table
// follows, need a new paragraph to receive them: the copy would otherwise go past the story's
// end or into the table.
bool NeedsParagraphForCopy(TDoc& doc, int32_t par) {
  if (par >= GetCurrentStoryRange(doc).End.Par) return true;
  return !IsTableParagraph(doc, par) && IsTableParagraph(doc, par + 1);
}

}  // namespace

void DuplicateSelection(TDoc& doc) {
  if (!HasSelection(doc)) return;
  const TCompoundFragment kept = doc.Selection();
  const TDocRange first = kept.GetRange(0);
  TDocPos target = first.End;
  const uint32_t before = LastOperationId(doc);
  const bool wholeLastParagraph = kept.GetCount() == 1 && target.Offset >= doc.Paragraph(target.Par).Length;
  if (wholeLastParagraph && NeedsParagraphForCopy(doc, target.Par)) {
    // A paragraph end typed before the last mark gives an empty paragraph with that mark; the
    // copy goes into it without its own last mark, so no empty paragraph is left over.
    const int32_t last = target.Par;
    const int32_t markAt = doc.Paragraph(last).Length - 1;
    ClearSelection(doc, SelectFlag::NoUiRefresh);
    MakePos(last, markAt, doc.Caret);
    TTypeTextArgs args;
    args.Text = u"\r";
    PerformOperation(doc, OpCode::TypeText, args);
    if (LastOperationId(doc) == before) return;
    SetSelection(doc, first.Start.Par, first.Start.Offset, SelectFlag::NoUiRefresh, markAt, last);
    target = TDocPos{last + 1, 0};
  } else if (wholeLastParagraph) {
    target = TDocPos{target.Par + 1, 0};
  }
  MoveOrCopySelection(doc, target, false);
  NameAndChainStepsAfter(doc, before, kDuplicateUndoName);
}

}  // namespace qlx
