#include "engine/operations/tables/CellNavigation.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/document/PostActions.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/undo/TextSubOperations.h"

namespace qlx {

namespace {

bool SameTable(TDoc& doc, int32_t a, int32_t b) {
  if (!IsTableParagraph(doc, a) || !IsTableParagraph(doc, b)) return false;
  return TableRangeOfParagraph(doc, a).Start.Par == TableRangeOfParagraph(doc, b).Start.Par;
}

// Places the caret at the start of the cell and selects its content without the cell-end
// mark (nothing for an empty cell), in the document and for the post-actions.
void SelectCell(TDoc& doc, int32_t par) {
  doc.PushModeFlagOn(TableMode::CellNavigation);
  const TDocRange cell = CellRangeOfParagraph(doc, par);
  const bool empty = IsEmptyMarkRange(cell);
  TDocRange content{};
  if (empty)
    MakeCollapsedRange(cell.Start.Par, 0, content);
  else
    MakeRange(cell.Start.Par, 0, cell.End.Par, cell.End.Offset - 1, content);
  doc.Caret = content.Start;
  doc.Selection().SetSingleRange(content.Start.Par, content.Start.Offset, content.End.Par, content.End.Offset);
  TPostActions& pa = CurrentPostActions(doc);
  pa.Caret = doc.Caret;
  pa.Selection->Assign(doc.Selection());
  History(doc).RestorePending = true;
  doc.PopModeFlag();
}

// The merge memory: when par's cell starts a merge that the last move entered through a
// continuation, the move goes on from that continuation.
int32_t ResumeFromContinuation(TDoc& doc, int32_t par) {
  TTableCaches& t = TableCachesOf(doc);
  if (t.NavigationOrigin < 0) return par;
  const TTableRow* row = TableRowOfParagraph(doc, par);
  const int32_t cell = CellIndexOfParagraph(doc, par);
  if (row == nullptr || cell >= row->Format.Count() || !row->Format.Cell(cell).StartsMerge()) return par;
  if (CellRangeOfParagraph(doc, par).Start.Par != t.NavigationOrigin) return par;
  if (!SameTable(doc, par, t.NavigationContinuation)) return par;
  return t.NavigationContinuation;
}

// A continuation cell is replaced by the cell its merge starts at; the pair is remembered.
int32_t ResolveContinuation(TDoc& doc, int32_t target) {
  if (!IsMergedCellContinuation(doc, target)) return target;
  const int32_t origin = VerticalMergeOrigin(doc, target);
  TTableCaches& t = TableCachesOf(doc);
  t.NavigationOrigin = CellRangeOfParagraph(doc, origin).Start.Par;
  t.NavigationContinuation = target;
  return origin;
}

bool IsLastRowOfTable(TDoc& doc, int32_t rowEnd) {
  const TStory story = doc.GetStoryOfParagraph(rowEnd);
  return rowEnd >= doc.GetStoryEnd(story) || !IsTableParagraph(doc, rowEnd + 1);
}

// Appends a copy of the current row, without merges and with empty cells, after the table.
void AppendRow(TDoc& doc, int32_t par, int32_t rowEnd) {
  const TStory story = doc.GetStoryOfParagraph(rowEnd);
  if (rowEnd >= doc.GetStoryEnd(story)) return;  // a damaged table with nothing after it
  const TTableRow* current = RowOfRowEndParagraph(doc, rowEnd);
  if (current == nullptr) return;
  auto row = std::make_unique<TTableRow>();
  row->Format = current->Format;
  for (int32_t c = 0; c < row->Format.Count(); ++c) {
    row->Format.Cell(c).Merged = 0;
    row->Format.Cell(c).MergeKind = 0;
  }
  const int32_t cells = row->Format.Count();
  const TObjHandle handle = doc.AddTableRow(std::move(row));
  // The cell the caret is in lends its first paragraph's formats to the new cells.
  const int32_t cellFirst = CellRangeOfParagraph(doc, par).Start.Par;
  const TPar& model = doc.Paragraph(cellFirst);
  const TCharFormat charFormat = model.CharFormatAt(0);
  TMemory text;
  for (int32_t c = 0; c < cells; ++c) {
    AppendCharFormatTags(text, charFormat, &DefaultCharFormat());
    AppendFormatTag(text, TTagKind::CellEnd, 0);
    AppendParagraphBreak(text, model.Format);
  }
  AppendFormatTag(text, TTagKind::RowEnd, handle);
  AppendParagraphBreak(text, DefaultTableParFormat());
  auto op = std::make_unique<TInsDelOperation>(doc);
  op->State = 0;
  MakePos(rowEnd + 1, 0, op->Start);
  op->Held = std::move(text);
  Execute(std::move(op));
  SelectCell(doc, rowEnd + 1);
}

}  // namespace

void MoveToNextCell(TDoc& doc, int32_t par) {
  if (!IsTableParagraph(doc, par)) return;
  par = ResumeFromContinuation(doc, par);
  const TDocRange row = RowRangeOfParagraph(doc, par);
  const TTableRow* format = RowOfRowEndParagraph(doc, row.End.Par);
  const int32_t cell = CellIndexOfParagraph(doc, par);
  const bool lastCell = format == nullptr || cell >= format->Format.Count() - 1 || IsRowEndParagraph(doc, par);
  if (lastCell && IsLastRowOfTable(doc, row.End.Par)) {
    AppendRow(doc, par, row.End.Par);
    return;
  }
  int32_t target = CellRangeOfParagraph(doc, par).End.Par + 1;
  // A table holds at most 63 cells a row; the bound keeps a damaged one from looping.
  for (int guard = 0; guard < 4 * kMaxRowCells; ++guard) {
    if (IsRowEndParagraph(doc, target)) ++target;
    if (!SameTable(doc, par, target)) return;
    target = ResolveContinuation(doc, target);
    if (!IsMergedCellContinuation(doc, target)) break;
    target = CellRangeOfParagraph(doc, target).End.Par + 1;
  }
  SelectCell(doc, target);
}

void MoveToPreviousCell(TDoc& doc, int32_t par) {
  if (!IsTableParagraph(doc, par)) return;
  par = ResumeFromContinuation(doc, par);
  const int32_t tableFirst = TableRangeOfParagraph(doc, par).Start.Par;
  int32_t target = IsRowEndParagraph(doc, par) ? par - 1 : CellRangeOfParagraph(doc, par).Start.Par - 1;
  for (int guard = 0; guard < 4 * kMaxRowCells; ++guard) {
    if (target >= tableFirst && IsRowEndParagraph(doc, target)) --target;
    if (target < tableFirst) return;
    target = CellRangeOfParagraph(doc, target).Start.Par;
    target = ResolveContinuation(doc, target);
    if (!IsMergedCellContinuation(doc, target)) break;
    target = CellRangeOfParagraph(doc, target).Start.Par - 1;
  }
  SelectCell(doc, target);
}

void SkipMergedCellsAfterRowEnd(TDoc& doc) {
  int32_t p = doc.Caret.Par;
  if (!IsRowEndParagraph(doc, p)) return;
  const int32_t storyEnd = doc.GetStoryEnd(doc.GetStoryOfParagraph(p));
  if (p >= storyEnd) return;
  ++p;
  while (p < storyEnd && IsMergedCellContinuation(doc, p)) ++p;
  MakeParStartPos(p, doc.Caret);
}

}  // namespace qlx
