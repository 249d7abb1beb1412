/*
 * Cuts the selection into pieces that follow table rows or cells and judges its shape: what kind
 * of table selection it is, whether it forms a block and whether its cells can merge. All three
 * judgements split by rows with SplitFragmentByRows and then test for the single empty range it
 * answers when it finds no content. After that they compare cell ranges, column edges and vertical
 * merges taken from the table queries. They work on pooled copies, so the document's selection
 * stays as it is; SplitFragmentByCells edits the fragment it is given.
 */
#include "engine/operations/tables/TableSelection.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableWidths.h"
#include "engine/operations/tables/TableQueries.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace qlx {

namespace {

int32_t LengthOf(const TDoc& doc, int32_t par) { return doc.Paragraph(par).Length; }

// The row's range less its row-end paragraph.
TDocRange RowBody(TDoc& doc, int32_t par) {
  const TDocRange row = RowRangeOfParagraph(doc, par);
  TDocRange r{};
  // The row-end paragraph is the last of its row, so a row of paragraphs 4..7 gives 4..6. The max
  // keeps a row made of nothing but its row-end paragraph from getting an end before its start.
  const int32_t last = std::max(row.End.Par - 1, row.Start.Par);
  MakeRange(row.Start.Par, 0, last, LengthOf(doc, last), r);
  return r;
}

bool SameRange(const TDocRange& a, const TDocRange& b) {
  return a.Start.Par == b.Start.Par && a.Start.Offset == b.Start.Offset && a.End.Par == b.End.Par &&
         a.End.Offset == b.End.Offset;
}

bool IsSingleEmpty(const TCompoundFragment& f) { return f.GetCount() == 1 && IsRangeEmpty(f.GetRange(0)); }

}  // namespace

bool IsFragmentInOneTable(TDoc& doc, const TCompoundFragment& fragment) {
  if (fragment.GetCount() == 0) return false;
  const int32_t first = fragment.GetRange(0).Start.Par;
  if (!IsTableParagraph(doc, first)) return false;
  const TDocRange table = TableRangeOfParagraph(doc, first);
  for (int32_t i = 0; i < fragment.GetCount(); ++i) {
    const TDocRange& r = fragment.GetRange(i);
    if (r.Start.Par < table.Start.Par || r.End.Par > table.End.Par) return false;
  }
  return true;
}

// Works on a normalised copy. With rows at paragraphs 0..2 and 3..5, a range from the start of
// paragraph 1 to the end of paragraph 4 gives two pieces, paragraph 1 and paragraphs 3..4; the
// row-end marks at 2 and 5 are in neither.
TPooledFragment SplitFragmentByRows(TDoc& doc, const TCompoundFragment& fragment) {
  TPooledFragment source(fragment.Clone());
  source->Normalize();
  TPooledFragment out = AcquirePooledFragment();
  out->SetCount(0);
  for (int32_t i = 0; i < source->GetCount(); ++i) {
    const TDocRange r = source->GetRange(i);
    const bool inOnePar = r.Start.Par == r.End.Par && r.End.Offset < LengthOf(doc, r.End.Par);
    // A range that stays short of its paragraph's end, or starts outside a table, is kept as it
    // is, even if it runs on into a table.
    if (inOnePar || !IsTableParagraph(doc, r.Start.Par)) {
      out->AppendRange(r);
      continue;
    }
    TDocPos cur = r.Start;
    while (ComparePos(cur, r.End) < 0 && cur.Par < doc.ParagraphCount()) {
      const int32_t rowEnd = RowRangeOfParagraph(doc, cur.Par).End.Par;
      TDocRange piece{};
      piece.Start = cur;
      if (cur.Par == rowEnd) {
        piece.End = cur;  // only the row-end mark: an empty piece at its start
      } else if (r.End.Par >= rowEnd) {
        MakePos(rowEnd - 1, LengthOf(doc, rowEnd - 1), piece.End);
      } else {
        piece.End = r.End;
      }
      out->AppendRange(piece);
      // Stops when the range ends in this row or the table does; what a range holds past the table
      // is not carried into the result.
      if (r.End.Par <= rowEnd || !IsTableParagraph(doc, rowEnd + 1)) break;
      MakeParStartPos(rowEnd + 1, cur);
    }
  }
  if (out->GetCount() == 0) out->SetSingleRange(0, 0, 0, 0);
  out->Normalize();
  return out;
}

// Goes from the last range to the first, so that deleting and inserting at i does not move the
// ranges still to be visited.
void SplitFragmentByCells(TDoc& doc, TCompoundFragment& fragment) {
  for (int32_t i = fragment.GetCount() - 1; i >= 0; --i) {
    TDocRange r = fragment.GetRange(i);
    if (!IsTableParagraph(doc, r.Start.Par)) continue;
    // A range that starts in the same cell as the one before is folded into it and widened when
    // that one's turn comes; otherwise the cell would be listed twice.
    if (i > 0 && InSameCell(doc, r.Start.Par, fragment.GetRange(i - 1).Start.Par)) {
      TDocRange& prev = fragment.GetRange(i - 1);
      if (ComparePos(r.End, prev.End) > 0) prev.End = r.End;
      fragment.DeleteRange(i);
      continue;
    }
    // Widened to whole cells and cut into one range per cell it touches.
    fragment.DeleteRange(i);
    int32_t at = i;
    int32_t p = r.Start.Par;
    // An end at offset 0 takes in nothing of its paragraph: (4, 0) to (7, 0) touches paragraphs
    // 4..6 and must not add the cell at 7.
    const int32_t endPar = r.End.Offset == 0 && r.End.Par > r.Start.Par ? r.End.Par - 1 : r.End.Par;
    while (p <= endPar && p < doc.ParagraphCount()) {
      const TDocRange cell = CellRangeOfParagraph(doc, p);
      fragment.InsertRange(at++, cell);
      p = cell.End.Par + 1;
    }
  }
}

// With firstRow kUndefined32 all rows of the table count and lastRow is ignored; otherwise both
// are 0-based row indexes, inclusive.
TPooledFragment ColumnCellsFragment(TDoc& doc, const TDocRange& table, int32_t firstRow, int32_t left, int32_t right,
                                    int32_t lastRow) {
  TPooledFragment out = AcquirePooledFragment();
  out->SetCount(0);
  int32_t rowIndex = 0;
  for (int32_t p = table.Start.Par; p <= table.End.Par && p < doc.ParagraphCount(); ++rowIndex) {
    const TDocRange row = RowRangeOfParagraph(doc, p);
    const bool counted = firstRow == kUndefined32 || (rowIndex >= firstRow && rowIndex <= lastRow);
    for (int32_t q = row.Start.Par; counted && q <= row.End.Par;) {
      const TDocRange cell = CellRangeOfParagraph(doc, q);
      const auto [l, r] = CellBoundsOfParagraph(doc, q);
      // A cell belongs to the column if one of its edges falls inside it or if it spans it;
      // touching is not enough. For 1000..2000 a cell 1500..2500 meets and a cell 500..1000 does
      // not. Row-end marks have equal left and right bounds, which the first three tests cannot
      // match when that column is asked for, hence the fourth.
      const bool meets = (SignificantDifference(l, left) >= 0 && SignificantDifference(l, right) < 0) ||
                         (SignificantDifference(r, left) > 0 && SignificantDifference(r, right) <= 0) ||
                         (SignificantDifference(l, left) < 0 && SignificantDifference(r, right) > 0) ||
                         (left == kRowEndColumn && l == kRowEndColumn);
      if (meets) out->AppendRange(cell);
      q = cell.End.Par + 1;
    }
    p = row.End.Par + 1;
  }
  if (out->GetCount() == 0) out->SetSingleRange(0, 0, 0, 0);
  return out;
}

TTableSelectionKind TableSelectionType(TDoc& doc) {
  const TCompoundFragment& sel = doc.Selection();
  const bool none = IsEmpty(&sel);
  const int32_t at = none ? doc.Caret.Par : sel.GetRange(0).Start.Par;
  if (!IsTableParagraph(doc, at)) return TTableSelectionKind::None;
  std::vector<TTableRow*> rows;
  const TDocRange table = TableRowsOfParagraph(doc, at, &rows);
  const auto tableRows = static_cast<int32_t>(rows.size());
  auto oneCellRow = [&](int32_t par) {
    const TTableRow* row = TableRowOfParagraph(doc, par);
    return row != nullptr && row->Format.Count() == 1;
  };
  if (none) {
    if (!oneCellRow(at)) return TTableSelectionKind::None;
    return tableRows > 1 ? TTableSelectionKind::WholeRows : TTableSelectionKind::WholeTable;
  }
  if (!IsFragmentInOneTable(doc, sel)) return TTableSelectionKind::None;
  TPooledFragment split = SplitFragmentByRows(doc, sel);
  // Row-end marks split into empty pieces, so a selection of nothing else is judged by its number
  // of ranges against the number of rows.
  if (IsSingleEmpty(*split))
    return sel.GetCount() == tableRows ? TTableSelectionKind::WholeTable : TTableSelectionKind::WholeRows;

  // For this test only, a range that ends at the end of its cell takes in the continuation
  // cells beside it, which the user cannot select on their own.
  TPooledFragment widened(sel.Clone());
  for (int32_t i = 0; i < widened->GetCount(); ++i) {
    TDocRange& r = widened->GetRange(i);
    const TDocRange cell = CellRangeOfParagraph(doc, r.End.Par);
    if (!SamePos(r.End, cell.End)) continue;
    const int32_t rowEnd = RowRangeOfParagraph(doc, r.End.Par).End.Par;
    int32_t q = cell.End.Par + 1;
    while (q < rowEnd && IsMergedCellContinuation(doc, q)) {
      r.End = CellRangeOfParagraph(doc, q).End;
      q = r.End.Par + 1;
    }
    const int32_t rowFirst = RowRangeOfParagraph(doc, r.Start.Par).Start.Par;
    const TDocRange startCell = CellRangeOfParagraph(doc, r.Start.Par);
    if (SamePos(r.Start, startCell.Start)) {
      q = startCell.Start.Par - 1;
      while (q >= rowFirst && IsMergedCellContinuation(doc, q)) {
        r.Start = CellRangeOfParagraph(doc, q).Start;
        q = r.Start.Par - 1;
      }
    }
  }
  split = SplitFragmentByRows(doc, *widened);

  bool wholeRows = true;
  std::set<int32_t> covered;
  for (int32_t i = 0; i < split->GetCount() && wholeRows; ++i) {
    const TDocRange& piece = split->GetRange(i);
    wholeRows = SameRange(piece, RowBody(doc, piece.Start.Par));
    covered.insert(RowRangeOfParagraph(doc, piece.Start.Par).Start.Par);
  }
  if (wholeRows)
    return static_cast<int32_t>(covered.size()) == tableRows ? TTableSelectionKind::WholeTable
                                                              : TTableSelectionKind::WholeRows;

  // A column block: the pieces of the first selected row, carried down every row, give
  // back exactly the selection.
  const int32_t firstRowEnd = RowRangeOfParagraph(doc, split->GetRange(0).Start.Par).End.Par;
  TPooledFragment column = AcquirePooledFragment();
  column->SetCount(0);
  for (int32_t i = 0; i < split->GetCount(); ++i) {
    const TDocRange& piece = split->GetRange(i);
    if (piece.Start.Par > firstRowEnd) break;
    const int32_t left = CellBoundsOfParagraph(doc, piece.Start.Par).first;
    const int32_t right = CellBoundsOfParagraph(doc, piece.End.Par).second;
    // Every row of the table is taken, so a block that leaves out a row does not match and is no
    // column block.
    TPooledFragment cells = ColumnCellsFragment(doc, table, kUndefined32, left, right, 0);
    column->AppendFragment(*cells);
  }
  column->Normalize();
  TPooledFragment splitCopy(split->Clone());
  splitCopy->Normalize();
  if (column->Equals(*splitCopy)) return TTableSelectionKind::ColumnBlock;

  const TDocRange& first = sel.GetRange(0);
  const TDocRange& last = sel.GetRange(sel.GetCount() - 1);
  if (InSameCell(doc, first.Start.Par, last.End.Par) && oneCellRow(first.Start.Par))
    return TTableSelectionKind::WholeRows;
  return TTableSelectionKind::None;
}

namespace {

// The index of the paragraph's row in its table (the layout's row index, worked out here).
int32_t RowIndexOf(TDoc& doc, int32_t par) {
  const TDocRange table = TableRangeOfParagraph(doc, par);
  int32_t index = 0;
  for (int32_t p = table.Start.Par; p < par; ++p)
    if (FinalMarkOf(doc, p) == SpecialChar::RowEnd) ++index;
  return index;
}

int32_t CellsIn(TDoc& doc, const TDocRange& piece) {
  int32_t n = 0;
  for (int32_t p = piece.Start.Par; p <= piece.End.Par && p < doc.ParagraphCount(); p = CellRangeOfParagraph(doc, p).End.Par + 1)
    ++n;
  return n;
}

}  // namespace

// Answers the block's pieces, one per row; a copy of the selection when the split finds no
// content; or a cleared fragment when the selection is no block. Continuation cells are joined and
// added before the rows are compared, because the comparison needs the merged cells complete.
TPooledFragment RectangularCellBlock(TDoc& doc, const TDocRange& table) {
  TPooledFragment block = SplitFragmentByRows(doc, doc.Selection());
  if (IsSingleEmpty(*block)) {
    block->Assign(doc.Selection());
    return block;
  }
  for (int32_t i = 0; i < block->GetCount(); ++i) {
    const TDocRange& r = block->GetRange(i);
    if (!SamePos(r.Start, CellRangeOfParagraph(doc, r.Start.Par).Start) ||
        !SamePos(r.End, CellRangeOfParagraph(doc, r.End.Par).End)) {
      block->Clear();
      return block;
    }
  }
  // Pieces of one row kept apart only by continuation cells are one piece.
  for (int32_t i = block->GetCount() - 1; i >= 1; --i) {
    TDocRange& r = block->GetRange(i);
    int32_t p = r.Start.Par - 1;
    while (p >= table.Start.Par && IsMergedCellContinuation(doc, p) && !IsRowEndParagraph(doc, p))
      p = CellRangeOfParagraph(doc, p).Start.Par - 1;
    // When the walk left over continuation cells lands on the previous piece, this piece is
    // stretched back over it, and Normalize makes one of the two overlapping ranges.
    if (p == block->GetRange(i - 1).End.Par) r.Start = block->GetRange(i - 1).Start;
  }
  block->Normalize();
  // A merged cell brings its continuation cells along.
  bool added = false;
  // Fixed before cells are appended, so the added cells are not walked for merges of their own.
  const int32_t pieces = block->GetCount();
  for (int32_t i = 0; i < pieces; ++i) {
    const TDocRange piece = block->GetRange(i);
    for (int32_t p = piece.Start.Par; p <= piece.End.Par; p = CellRangeOfParagraph(doc, p).End.Par + 1) {
      const std::vector<int32_t> below = MergedCellsBelow(doc, p);
      int32_t rowEnd = RowRangeOfParagraph(doc, p).End.Par;
      for (int32_t cell : below) {
        // below holds one cell index per following row, so each turn steps one row down: {1, 2}
        // adds cell 1 of the next row and cell 2 of the row after it.
        const int32_t next = RowRangeOfParagraph(doc, rowEnd + 1).Start.Par;
        const TDocRange c = CellRangeByOffset(doc, next, cell);
        block->AppendRange(c);
        rowEnd = RowRangeOfParagraph(doc, next).End.Par;
        added = true;
      }
    }
  }
  block->Normalize();
  bool wide = false;
  for (int32_t i = 0; i < block->GetCount() && !wide; ++i) wide = CellsIn(doc, block->GetRange(i)) > 1;
  if (!wide) {
    block->Clear();
    return block;
  }
  const TDocRange& first = block->GetRange(0);
  // A continuation cell in the top row belongs to a merge that starts above the block, which the
  // block would cut in two.
  for (int32_t p = first.Start.Par; p <= first.End.Par; p = CellRangeOfParagraph(doc, p).End.Par + 1)
    if (IsMergedCellContinuation(doc, p)) {
      block->Clear();
      return block;
    }
  const TTableRow* firstRow = TableRowOfParagraph(doc, first.Start.Par);
  const int32_t firstCell = CellIndexOfParagraph(doc, first.Start.Par);
  const int32_t firstLast = CellIndexOfParagraph(doc, first.End.Par);
  for (int32_t i = 1; i < block->GetCount(); ++i) {
    const TDocRange& prev = block->GetRange(i - 1);
    const TDocRange& r = block->GetRange(i);
    // Each piece must begin in the row right after the previous one's, which rules out skipped
    // rows and a second piece in the same row.
    if (RowRangeOfParagraph(doc, r.Start.Par).Start.Par != RowRangeOfParagraph(doc, prev.End.Par).End.Par + 1) {
      block->Clear();
      return block;
    }
    // The same edges as in the first row are asked for only when continuation cells were added;
    // without them, rows with different edges pass.
    if (added) {
      const TTableRow* row = TableRowOfParagraph(doc, r.Start.Par);
      if (firstRow == nullptr || row == nullptr ||
          !SameCellEdges(firstRow->Format, firstCell, firstLast, row->Format, CellIndexOfParagraph(doc, r.Start.Par),
                         CellIndexOfParagraph(doc, r.End.Par))) {
        block->Clear();
        return block;
      }
    }
  }
  return block;
}

TMergeCellsInfo CanMergeCells(TDoc& doc) {
  TMergeCellsInfo info;
  const TCompoundFragment& sel = doc.Selection();
  if (IsEmpty(&sel) || !IsFragmentInOneTable(doc, sel)) return info;
  TPooledFragment pieces = SplitFragmentByRows(doc, sel);
  if (IsSingleEmpty(*pieces)) {
    info.Reason = 8;
    return info;
  }
  const int32_t firstCell = CellRangeOfParagraph(doc, pieces->GetRange(0).Start.Par).Start.Par;
  bool several = false;
  for (int32_t i = 0; i < pieces->GetCount() && !several; ++i) {
    const TDocRange& r = pieces->GetRange(i);
    several = !InSameCell(doc, r.Start.Par, firstCell) || !InSameCell(doc, r.End.Par, firstCell);
  }
  if (!several) return info;
  // Set ahead of the shape tests, so each early return below carries it; it also stays set when
  // the cells can merge.
  info.Reason = 46;
  SplitFragmentByCells(doc, *pieces);
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> spans;  // row index -> (left, right)
  for (int32_t i = 0; i < pieces->GetCount(); ++i) {
    const int32_t p = pieces->GetRange(i).Start.Par;
    // Continuation cells are left out because the cell that starts the merge enters its bounds for
    // the rows below: one in row 2 with two continuations is listed in rows 2, 3 and 4.
    if (IsMergedCellContinuation(doc, p) || IsRowEndParagraph(doc, p)) continue;
    const auto bounds = CellBoundsOfParagraph(doc, p);
    const int32_t row = RowIndexOf(doc, p);
    spans[row].push_back(bounds);
    // FIXME: with laid-out cell boxes, the rows a merged cell covers come from its box.
    const auto below = static_cast<int32_t>(MergedCellsBelow(doc, p).size());
    for (int32_t k = 1; k <= below; ++k) spans[row + k].push_back(bounds);
  }
  if (spans.empty()) return info;
  int32_t expectRow = spans.begin()->first;
  int32_t left = 0;
  int32_t right = 0;
  for (auto& [row, list] : spans) {
    // The map runs in row order, so a missing row shows as a jump: rows 1, 2 and 4 fail at 4,
    // where 3 was expected.
    if (row != expectRow++) return info;
    std::sort(list.begin(), list.end());
    // In left-edge order each cell must start exactly where the one before ends: 0..1000 and
    // 1000..2500 pass, while a gap or an overlap fails. The first row's outer edges, here 0 and
    // 2500, must then recur in the other rows, so the area is a rectangle.
    for (std::size_t k = 1; k < list.size(); ++k)
      if (list[k].first != list[k - 1].second) return info;
    if (row == spans.begin()->first) {
      left = list.front().first;
      right = list.back().second;
    } else if (list.front().first != left || list.back().second != right) {
      return info;
    }
  }
  info.Mergeable = true;
  info.Left = left;
  info.Right = right;
  info.FirstRow = spans.begin()->first;
  info.LastRow = spans.rbegin()->first;
  return info;
}

}  // namespace qlx
