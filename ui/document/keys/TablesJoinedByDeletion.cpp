/*
 * Tells whether a deletion is about to remove all that stands between two tables, and joins them
 * once it has. The three questions change nothing and must be asked before the deletion, each
 * matching one way of deleting. JoinTablesAtCaret runs afterwards and goes only by where the caret
 * then stands.
 */
#include "ui/document/keys/TablesJoinedByDeletion.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/tables/TableBuilding.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "proofing/autocorrect/AutocorrectOptions.h"

namespace qlx {

namespace {

// A Length of 1 is the paragraph mark alone.
bool IsEmptyOutsideTable(const TDoc& doc, int32_t par) {
  return doc.Paragraph(par).Length == 1 && !IsTableParagraph(doc, par);
}

bool IsFirstLevelTableParagraph(const TDoc& doc, int32_t par) {
  return GetParFormatField(doc.Paragraph(par).Format, TParProp::TableLevel) == 1;
}

}  // namespace

bool ForwardDeleteSeparatesTables(TDoc& doc) {
  if (HasSelection(doc)) return false;
  const TDocPos caret = doc.Caret;
  const TDocRange story = GetCurrentStoryRange(doc);
  const int32_t p = caret.Par;
  // The caret's paragraph must have neighbours on both sides within the story before p - 1 and p +
  // 1 are looked at.
  if (caret.Offset != 0 || p <= story.Start.Par || p >= story.End.Par) return false;
  return IsEmptyOutsideTable(doc, p) && IsTableParagraph(doc, p - 1) && IsTableParagraph(doc, p + 1);
}

bool BackspaceSeparatesTables(TDoc& doc) {
  if (HasSelection(doc)) return false;
  const TDocPos caret = doc.Caret;
  const TDocRange story = GetCurrentStoryRange(doc);
  const int32_t p = caret.Par;
  // Here the caret already stands in the second table, at p; the empty paragraph is p - 1 and the
  // first table ends at p - 2.
  if (caret.Offset != 0 || p - 2 <= story.Start.Par || p > story.End.Par) return false;
  return IsFirstLevelTableParagraph(doc, p) && IsEmptyOutsideTable(doc, p - 1) &&
         IsFirstLevelTableParagraph(doc, p - 2);
}

bool SelectionSeparatesTables(TDoc& doc) {
  if (doc.Selection().GetCount() != 1) return false;
  const TDocRange range = doc.Selection().GetRange(0);
  const TDocRange story = GetCurrentStoryRange(doc);
  const int32_t p = range.Start.Par;
  // The range ends after the final mark of q: at q's length, or at the start of q + 1.
  int32_t q = -1;
  // With paragraphs 5 and 6 selected, the end may be given as 6 at its Length or as 7 at offset 0;
  // both make q 6.
  if (range.End.Offset >= doc.Paragraph(range.End.Par).Length) q = range.End.Par;
  else if (range.End.Offset == 0) q = range.End.Par - 1;
  if (range.Start.Offset != 0 || p <= story.Start.Par || q < p || q >= story.End.Par) return false;
  if (!IsTableParagraph(doc, p - 1) || !IsTableParagraph(doc, q + 1)) return false;
  // Equal starts mean both neighbours belong to one table, so there is nothing to join.
  return TableRangeOfParagraph(doc, p - 1).Start.Par != TableRangeOfParagraph(doc, q + 1).Start.Par;
}

void JoinTablesAtCaret(TDoc& doc) {
  if (!(AutocorrectFlags() & AcFlag::TablesFromRows) || HasSelection(doc)) return;
  const TDocPos caret = doc.Caret;
  const int32_t p = caret.Par;
  if (caret.Offset != 0 || p <= 0 || p >= doc.ParagraphCount() || !IsTableParagraph(doc, p) ||
      !IsTableParagraph(doc, p - 1) || RowRangeOfParagraph(doc, p).Start.Par != p)
    return;
  TAlignTableArgs args;
  args.FirstPar = p;
  // Chained to the deletion: the keystroke that joined the tables is undone as one step.
  PerformChained(doc, OpCode::AlignTableWithPrevious, args, DefaultUndoNameOfCode(OpCode::AlignTableWithPrevious));
}

}  // namespace qlx
