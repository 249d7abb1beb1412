#include "engine/operations/tables/TableNormalization.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/operations/tables/TableRowFormats.h"
#include "engine/operations/undo/TextSubOperations.h"
#include "foundation/units/IntMath.h"

#include <algorithm>

namespace qlx {

namespace {

// Pushes the two normalisation flags and pops them on every path out.
class TNormalizingScope {
 public:
  explicit TNormalizingScope(TDoc& doc) : Doc(doc) { Doc.PushModeFlagsOn(TableMode::Normalizing, TableMode::StructureEdit); }
  ~TNormalizingScope() { Doc.PopModeFlags(2); }
  TNormalizingScope(const TNormalizingScope&) = delete;
  TNormalizingScope& operator=(const TNormalizingScope&) = delete;

 private:
  TDoc& Doc;
};

void SetTableLevel(TDoc& doc, int32_t first, int32_t last, int32_t level) {
  auto op = std::make_unique<TFormatParsOperation>(doc);
  for (int32_t p = first; p <= last; ++p)
    if (GetParFormatField(doc.Paragraph(p).Format, TParProp::TableLevel) != level)
      op->Entries.push_back({p, {{static_cast<uint8_t>(TParProp::TableLevel), level}}});
  if (!op->Entries.empty()) Execute(std::move(op));
}

void InsertTaggedText(TDoc& doc, int32_t par, int32_t offset, TMemory text) {
  auto op = std::make_unique<TInsDelOperation>(doc);
  op->State = 0;
  MakePos(par, offset, op->Start);
  op->Held = std::move(text);
  Execute(std::move(op));
}

// The format of a row that closes cells: the row above with its merges cleared, its cells
// spread evenly over its width when their number differs; the template without one.
TTableRowFormat ClosingRowFormat(const TTableRow* above, int32_t cells) {
  cells = std::clamp(cells, 1, kMaxRowCells);
  if (above == nullptr || above->Format.Count() == 0) return TemplateRowFormat(cells);
  TTableRowFormat f = above->Format;
  f.HeaderRow = 0;
  const int32_t had = f.Count();
  for (int32_t c = had; c < cells; ++c) f.Cell(c) = f.Cell(had - 1);
  for (int32_t c = 0; c < cells; ++c) {
    f.Cell(c).Merged = 0;
    f.Cell(c).MergeKind = 0;
  }
  f.CellCount = cells;
  const int32_t lastRight = above->Format.Cell(had - 1).Right;
  if (cells != had && lastRight != kUndefined32) {
    const int32_t width = lastRight - f.LeftEdge;
    for (int32_t c = 0; c < cells; ++c) f.Cell(c).Right = f.LeftEdge + MulDiv(width, c + 1, cells);
  }
  return f;
}

}  // namespace

bool CloseUnfinishedRow(TDoc& doc, int32_t par) {
  if (!IsTableParagraph(doc, par)) return false;
  const TDocRange table = TableRangeOfParagraph(doc, par);
  int32_t lastRowEnd = -1;
  for (int32_t p = table.End.Par; p >= table.Start.Par && lastRowEnd < 0; --p)
    if (FinalMarkOf(doc, p) == SpecialChar::RowEnd) lastRowEnd = p;
  const int32_t tailStart = lastRowEnd < 0 ? table.Start.Par : lastRowEnd + 1;
  if (tailStart > table.End.Par) return false;
  int32_t lastCell = -1;
  int32_t cells = 0;
  for (int32_t p = tailStart; p <= table.End.Par; ++p)
    if (FinalMarkOf(doc, p) == SpecialChar::CellEnd) {
      lastCell = p;
      ++cells;
    }
  // Paragraphs that no cell closes are no longer part of the table.
  SetTableLevel(doc, lastCell < 0 ? tailStart : lastCell + 1, table.End.Par, 0);
  if (lastCell < 0) return true;

  auto row = std::make_unique<TTableRow>();
  row->Format = ClosingRowFormat(lastRowEnd < 0 ? nullptr : RowOfRowEndParagraph(doc, lastRowEnd), cells);
  const TObjHandle handle = doc.AddTableRow(std::move(row));
  const TStory story = doc.GetStoryOfParagraph(lastCell);
  TMemory text;
  if (lastCell < doc.GetStoryEnd(story)) {
    // The row-end paragraph goes in front of the paragraph after the cells.
    AppendFormatTag(text, TTagKind::RowEnd, handle);
    AppendParagraphBreak(text, DefaultTableParFormat());
    InsertTaggedText(doc, lastCell + 1, 0, std::move(text));
    return true;
  }
  // The cells end the story: a new cell-end mark goes before the last one, so the last cell
  // keeps its text, the row-end paragraph follows, and the old mark becomes the paragraph
  // mark of an ordinary paragraph after the table.
  const TParFormat cellFormat = doc.Paragraph(lastCell).Format;
  AppendFormatTag(text, TTagKind::CellEnd, 0);
  AppendParagraphBreak(text, cellFormat);
  AppendFormatTag(text, TTagKind::RowEnd, handle);
  AppendParagraphBreak(text, DefaultTableParFormat());
  InsertTaggedText(doc, lastCell, doc.Paragraph(lastCell).Length - 1, std::move(text));
  const int32_t after = lastCell + 2;
  auto mark = std::make_unique<TFastReplaceTextOperation2>(doc);
  mark->Par = after;
  mark->Char = 0;
  mark->SetCode(SpecialChar::ParagraphMark);
  Execute(std::move(mark));
  SetTableLevel(doc, after, after, 0);
  return true;
}

namespace {

struct TRowWork {
  TRowSpan Span;
  TTableRowFormat Format;
};

// A row-end mark whose row is missing (damaged or foreign text) gets a new row made like the
// row that closes an unfinished one, so every query and the layout find a row there.
void GiveRowsToOrphanMarks(TDoc& doc, int32_t tableFirst) {
  const std::vector<TRowSpan> spans = TableRowSpans(doc, tableFirst);
  for (std::size_t r = 0; r < spans.size(); ++r) {
    if (spans[r].Row != nullptr) continue;
    auto row = std::make_unique<TTableRow>();
    row->Format = ClosingRowFormat(r == 0 ? nullptr : spans[r - 1].Row, static_cast<int32_t>(spans[r].CellStarts.size()));
    auto mark = std::make_unique<TFastReplaceTextOperation2>(doc);
    mark->Par = spans[r].RowEnd;
    mark->Char = doc.Paragraph(spans[r].RowEnd).Length - 1;
    mark->Kind = static_cast<uint8_t>(TTagKind::RowEnd);
    mark->Value = doc.AddTableRow(std::move(row));
    Execute(std::move(mark));
  }
}

bool CellIsEmpty(const TDoc& doc, const TRowSpan& s, int32_t cell) {
  if (cell >= static_cast<int32_t>(s.CellStarts.size())) return true;
  const int32_t p = s.CellStarts[static_cast<std::size_t>(cell)];
  return doc.Paragraph(p).Length == 1 && FinalMarkOf(doc, p) == SpecialChar::CellEnd;
}

// The continuation cell under a merged cell in the row below (by near-equal right
// boundary); -1 when there is none.
int32_t ContinuationBelow(const std::vector<TRowWork>& rows, std::size_t r, int32_t right) {
  if (r + 1 >= rows.size()) return -1;
  const TTableRowFormat& below = rows[r + 1].Format;
  const int32_t i = FindCellByRight(below, right);
  return i >= 0 && below.Cell(i).IsContinuation() ? i : -1;
}

// Deletes rows made only of continuation cells, the last first. True when any went.
bool DeleteContinuationRows(TDoc& doc, int32_t tableFirst) {
  bool deleted = false;
  std::vector<TRowSpan> spans = TableRowSpans(doc, tableFirst);
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    const TTableRow* row = it->Row;
    if (row == nullptr || row->Format.Count() == 0) continue;
    bool all = true;
    for (int32_t c = 0; c < row->Format.Count() && all; ++c) all = row->Format.Cell(c).IsContinuation();
    if (!all) continue;
    // A table is always followed by a paragraph of its story; without one the row stays,
    // since taking it out would join its story's last paragraphs.
    const TStory story = doc.GetStoryOfParagraph(it->RowEnd);
    if (it->RowEnd >= doc.GetStoryEnd(story)) continue;
    auto op = std::make_unique<TInsDelOperation>(doc);
    op->State = 1;
    MakePos(it->First, 0, op->Start);
    MakePos(it->RowEnd + 1, 0, op->End);
    Execute(std::move(op));
    deleted = true;
  }
  return deleted;
}

void ApplyRowRules(TDoc& doc, std::vector<TRowWork>& rows, const std::vector<int32_t>& grid) {
  const std::array<int32_t, 4> margins = rows.front().Format.DefaultMargins;
  for (TRowWork& w : rows) {
    TTableRowFormat& f = w.Format;
    if (f.LeftEdge != kUndefined32) f.LeftEdge = SnapToNearValue(f.LeftEdge, grid);
    f.DefaultMargins = margins;
    for (int32_t c = 0; c < f.Count(); ++c)
      if (f.Cell(c).Right != kUndefined32) f.Cell(c).Right = SnapToNearValue(f.Cell(c).Right, grid);
    bool allMerged = f.Count() > 0;
    for (int32_t c = 0; c < f.Count() && allMerged; ++c) allMerged = f.Cell(c).Merged != 0;
    if (f.Height == 0 && allMerged) f.Height = 360;
  }
  // A merged cell's box is drawn down to the bottom of its last continuation, so it takes
  // that cell's bottom border. Read before continuations take the borders of the cell above.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int32_t c = rows[r].Format.Count() - 1; c >= 0; --c) {
      TTableCell& cell = rows[r].Format.Cell(c);
      if (!cell.StartsMerge()) continue;
      std::size_t down = r;
      int32_t at = c;
      int32_t below;
      while ((below = ContinuationBelow(rows, down, rows[down].Format.Cell(at).Right)) >= 0) {
        ++down;
        at = below;
      }
      if (down != r) cell.Border(TCellSide::Bottom) = rows[down].Format.Cell(at).Border(TCellSide::Bottom);
    }
  // Continuations first, for every row, then the merge starts: a start is judged against the
  // row below as it ends up, so no start is left without a continuation under it.
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int32_t c = rows[r].Format.Count() - 1; c >= 0; --c) {
      TTableCell& cell = rows[r].Format.Cell(c);
      if (!cell.IsContinuation()) continue;
      const int32_t up = r == 0 ? -1 : FindCellByRight(rows[r - 1].Format, cell.Right);
      if (up >= 0 && rows[r - 1].Format.Cell(up).Merged != 0 && CellIsEmpty(doc, rows[r].Span, c)) {
        cell.Borders = rows[r - 1].Format.Cell(up).Borders;
      } else {
        cell.MergeKind = 1;
      }
    }
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int32_t c = rows[r].Format.Count() - 1; c >= 0; --c) {
      TTableCell& cell = rows[r].Format.Cell(c);
      if (cell.StartsMerge() && ContinuationBelow(rows, r, cell.Right) < 0) {
        cell.Merged = 0;
        cell.MergeKind = 0;
      }
    }
  // Header rows run from the first row without a gap; a row whose cell continues a merge
  // from a header row is part of the header.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    TTableRowFormat& f = rows[r].Format;
    if (rows[r - 1].Format.HeaderRow == 0) {
      f.HeaderRow = 0;
      continue;
    }
    for (int32_t c = 0; c < f.Count(); ++c)
      if (f.Cell(c).IsContinuation()) f.HeaderRow = 1;
  }
}

}  // namespace

bool NormalizeTable(TDoc& doc, int32_t par) {
  if (doc.ModeFlag(TableMode::Normalizing) || !IsTableParagraph(doc, par)) return false;
  TNormalizingScope scope(doc);
  ClearTableCaches(doc);
  const int32_t tableFirst = TableRangeOfParagraph(doc, par).Start.Par;
  CloseUnfinishedRow(doc, tableFirst);
  if (!IsTableParagraph(doc, tableFirst)) return false;
  GiveRowsToOrphanMarks(doc, tableFirst);
  const bool deleted = DeleteContinuationRows(doc, tableFirst);
  if (!IsTableParagraph(doc, tableFirst)) return deleted;

  std::vector<TRowWork> rows;
  for (TRowSpan& s : TableRowSpans(doc, tableFirst))
    if (s.Row != nullptr) {
      const TTableRowFormat format = s.Row->Format;
      rows.push_back({std::move(s), format});
    }
  if (rows.empty()) return deleted;
  const std::vector<int32_t> grid = CollectTableGrid(doc, tableFirst, nullptr, true);
  ApplyRowRules(doc, rows, grid);

  TRowFormatRequest request;
  request.TablePar = tableFirst;
  for (const TRowWork& w : rows)
    if (!RowFormatsIdentical(w.Format, w.Span.Row->Format)) {
      request.Rows.push_back(doc.HandleOf(w.Span.Row));
      request.Formats.push_back(w.Format);
    }
  if (!request.Rows.empty()) FormatTableRows(doc, request);
  return deleted;
}

bool NormalizeTablesInRange(TDoc& doc, int32_t firstPar, int32_t lastPar) {
  const int32_t count = doc.ParagraphCount();
  if (count == 0) return false;
  // A deletion that joined paragraphs leaves the tables it touched on either side of the
  // changed range, so one paragraph beyond each end is looked at too.
  firstPar = std::clamp(firstPar - 1, 0, count - 1);
  lastPar = std::clamp(lastPar + 1, firstPar, count - 1);
  bool deleted = false;
  int32_t p = lastPar;
  // From the end backwards, so repairs of a later table never move an earlier one.
  while (p >= firstPar) {
    if (!IsTableParagraph(doc, p)) {
      --p;
      continue;
    }
    ClearTableCaches(doc);
    const int32_t tableFirst = TableRangeOfParagraph(doc, p).Start.Par;
    deleted = NormalizeTable(doc, tableFirst) || deleted;
    p = tableFirst - 1;
  }
  return deleted;
}

}  // namespace qlx
