#include "engine/layout/TableLayout.h"

#include "engine/layout/Box.h"
#include "engine/layout/BoxLayout.h"
#include "engine/layout/DocLayout.h"
#include "engine/layout/Line.h"
#include "engine/layout/TableSource.h"
#include "engine/model/Doc.h"
#include "engine/model/Par.h"

#include <algorithm>
#include <vector>

namespace qlx {

namespace {

using namespace LayoutResult;

TPage& PageOf(TBox& box) { return *static_cast<TPage*>(box.Root ? box.Root : &box); }

bool LastLinePlaced(const TPar& par) { return !par.Lines.empty() && par.Lines.back()->Box != nullptr; }

// The first position of the cell's text not yet placed on a page; the range end when all is.
TDocPos NextUnplaced(TDoc& doc, const TDocRange& cell) {
  for (int32_t p = cell.Start.Par; p <= cell.End.Par; ++p) {
    const TPar& par = doc.Paragraph(p);
    if (LastLinePlaced(par)) continue;
    const TLine* lastPlaced = nullptr;
    for (const TLine* line : par.Lines)
      if (line->Box) lastPlaced = line;
    return lastPlaced ? TDocPos{p, lastPlaced->Start + lastPlaced->Count} : TDocPos{p, 0};
  }
  return cell.End;
}

// The part holding the table's first row, on the pages so far.
TTableBox* FindStartPart(TBox& box, int32_t firstPar) {
  if (box.Kind == TBoxKind::Table && box.Has(BoxFlag::TableStart) && static_cast<TTableBox&>(box).FirstParagraph == firstPar)
    return &static_cast<TTableBox&>(box);
  for (TBox* child : box.Children)
    if (TTableBox* found = FindStartPart(*child, firstPar)) return found;
  return nullptr;
}

TTableBox* FindStartPart(TDocLayout& layout, int32_t firstPar) {
  for (auto it = layout.Pages.rbegin(); it != layout.Pages.rend(); ++it)
    if (TTableBox* found = FindStartPart(**it, firstPar)) return found;
  return nullptr;
}

int32_t Margin(const TTableCellInfo& cell, const TTableRowInfo& row, int side) {
  const int32_t own = cell.Margins[static_cast<std::size_t>(side)];
  return own == kCellMarginFromRow ? row.DefaultMargins[static_cast<std::size_t>(side)] : own;
}

void PlaceTableHorizontally(TDocLayout& layout, TTableBox& part, const TTableInfo& table) {
  int32_t minLeft = 0x3FFFFFFF;
  int32_t maxRight = -0x3FFFFFFF;
  uint8_t alignment = 0;
  for (const TTableRowInfo& row : table.Rows) {
    if (row.Cells.empty()) continue;
    minLeft = std::min(minLeft, row.LeftEdge);
    maxRight = std::max(maxRight, row.Cells.back().RightBoundary);
    alignment = row.Alignment;
  }
  int32_t shift = 0;
  const int32_t available = part.ContentWidth();
  if (minLeft <= maxRight) {
    if (alignment == 1)
      shift = (available - (maxRight - minLeft)) / 2 - minLeft;
    else if (alignment == 2)
      shift = available - maxRight;
    else if (layout.Doc.ViewMode != 0)
      shift = std::max(0, -minLeft);
  }
  part.CellExtent = {};
  bool first = true;
  for (TBox* child : part.Children) {
    if (child->Has(BoxFlag::HiddenCell)) continue;
    child->Bounds.Left += shift;
    child->Bounds.Right += shift;
    if (child->Has(BoxFlag::RowEnd)) continue;
    if (first) {
      part.CellExtent = child->Bounds;
      first = false;
    } else {
      part.CellExtent.Left = std::min(part.CellExtent.Left, child->Bounds.Left);
      part.CellExtent.Top = std::min(part.CellExtent.Top, child->Bounds.Top);
      part.CellExtent.Right = std::max(part.CellExtent.Right, child->Bounds.Right);
      part.CellExtent.Bottom = std::max(part.CellExtent.Bottom, child->Bounds.Bottom);
    }
  }
}

void EqualizeRow(const std::vector<TCellBox*>& cells, int32_t bottom) {
  for (TCellBox* cell : cells) {
    cell->Bounds.Bottom = bottom;
    cell->AlignContent();
  }
}

// Lays the row-end mark into a zero-width box that never makes the row taller.
uint32_t LayoutRowEnd(TDocLayout& layout, TTableBox& part, const TTableRowInfo& row, int32_t left, int32_t top, int32_t bottom) {
  auto* end = static_cast<TCellBox*>(part.Add(NewBox(&part, TBoxKind::Cell)));
  end->Flags = BoxFlag::Cell | BoxFlag::Area | BoxFlag::RowEnd;
  end->Area = part.Area;
  end->CellIndex = -1;
  end->RowRange = row.Range;
  TDoc& doc = layout.Doc;
  MakeRange(row.RowEndPar, 0, row.RowEndPar, 1, end->CellRange);
  end->Bounds = {left, top, left, top};
  end->Insets.Left = 20;
  end->MaxHeight = std::max(bottom - top, 0);
  TDocRange mark{{row.RowEndPar, 0}, {row.RowEndPar, doc.Paragraph(row.RowEndPar).Length}};
  const bool forced = layout.ForcedGrowth;
  layout.ForcedGrowth = true;
  const uint32_t result = LayoutBox(layout, *end, mark);
  layout.ForcedGrowth = forced;
  return result;
}

}  // namespace

bool TableContinuation(TDocLayout& layout, const TLine& last, TDocPos& out) {
  if (!layout.Tables || !last.Par || ParProp(*last.Par, static_cast<int>(TParProp::TableLevel)) <= 0) return false;
  TTableInfo table;
  if (!layout.Tables->GetTable(layout.Doc, last.Par->GetIndex(), table) || table.Rows.empty()) return false;
  if (LastLinePlaced(layout.Doc.Paragraph(table.Rows.back().RowEndPar)))
    out = {table.LastPar + 1, 0};
  else
    out = {table.FirstPar, 0};
  return true;
}

namespace {

// One page part of the table; repeatHeaders: a continuation part shows the header rows above
// its first row. headerOffset receives the room they took.
uint32_t LayoutTablePart(TDocLayout& layout, TBox& box, TDocRange& range, const TTableInfo& table, bool repeatHeaders,
                         int32_t& headerOffset) {
  TDoc& doc = layout.Doc;
  TPage& page = PageOf(box);
  page.PushSnapshot();
  const int32_t tableCheckpoint = page.SnapshotDepth() - 1;
  const bool atTop = box.IsAtPageTop();
  const int32_t top = box.Children.empty() ? box.Insets.Top : box.Children.back()->Bounds.Bottom;
  auto* part = static_cast<TTableBox*>(box.Add(NewBox(&box, TBoxKind::Table)));
  part->Flags = BoxFlag::Table;
  part->Area = box.Area;
  part->Bounds = {0, top, box.Width(), top};
  part->Insets.Left = box.Insets.Left;
  part->Insets.Right = box.Insets.Right;
  part->FirstParagraph = table.FirstPar;

  int32_t y = 0;
  headerOffset = 0;
  if (TTableBox* start = FindStartPart(layout, table.FirstPar); start && start != part) {
    // A continuation part: the header rows are painted again above its first row.
    part->HeaderRowCount = start->HeaderRowCount;
    part->HeaderRowsHeight = start->HeaderRowsHeight;
    part->HeaderRowsEnd = start->HeaderRowsEnd;
    if (repeatHeaders && part->HeaderRowCount > 0 && part->HeaderRowsHeight > 0) {
      y = headerOffset = part->HeaderRowsHeight;
      // Its first row is not at the page top: nothing is forced in below the headers.
      part->Flags |= BoxFlag::RepeatedHeaders;
    }
  } else {
    part->Flags |= BoxFlag::TableStart;
    for (const TTableRowInfo& row : table.Rows) {
      if (!row.RepeatAsHeader) break;
      ++part->HeaderRowCount;
      part->HeaderRowsEnd = row.RowEndPar;
    }
  }

  int32_t rowsPlaced = 0;
  bool complete = false;
  bool shapePlaced = false;
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const TTableRowInfo& row = table.Rows[r];
    if (LastLinePlaced(doc.Paragraph(row.RowEndPar))) continue;  // finished on an earlier page
    page.PushSnapshot();
    const int32_t rowCheckpoint = page.SnapshotDepth() - 1;
    std::vector<TCellBox*> cells;
    int32_t left = part->Insets.Left + row.LeftEdge;
    bool stopped = false;
    bool allComplete = true;
    for (std::size_t c = 0; c < row.Cells.size(); ++c) {
      const TTableCellInfo& info = row.Cells[c];
      auto* cell = static_cast<TCellBox*>(part->Add(NewBox(part, TBoxKind::Cell)));
      cell->Flags = BoxFlag::Cell | BoxFlag::Area | (rowsPlaced == 0 ? BoxFlag::FirstRowCell : 0);
      cell->Area = box.Area;
      cell->CellIndex = static_cast<int32_t>(c);
      cell->CellRange = info.Range;
      cell->RowRange = row.Range;
      cell->RowHeight = row.Height;
      cell->RowSequence = static_cast<int32_t>(r);
      cell->VerticalAlignment = info.VerticalAlignment;
      const int32_t right = std::max(part->Insets.Left + info.RightBoundary, left);
      cell->Bounds = {left, y, right, y};
      cell->Insets = {Margin(info, row, 0), Margin(info, row, 1), Margin(info, row, 2), Margin(info, row, 3)};
      left = right;
      cells.push_back(cell);
      const TDocPos from = NextUnplaced(doc, info.Range);
      if (SamePos(from, info.Range.End)) continue;  // the cell ended on an earlier page
      if (SamePos(from, info.Range.Start)) cell->Flags |= BoxFlag::CellStarts;
      TDocRange content{from, info.Range.End};
      // During a shape retry the page ends before the shape's anchor: the cells take their
      // text up to there and continue on the next page.
      const bool cut = layout.HasLayoutEnd && ComparePos(layout.LayoutEnd, content.End) < 0;
      if (cut && ComparePos(layout.LayoutEnd, from) <= 0) {
        allComplete = false;
        continue;
      }
      if (cut) content.End = layout.LayoutEnd;
      const uint32_t result = LayoutBox(layout, *cell, content);
      if (result & LayOutAgain) shapePlaced = true;
      if (result & NothingPlaced) {
        stopped = true;
        break;
      }
      if (IsRangeEmpty(content) && !cut)
        cell->Flags |= BoxFlag::CellComplete;
      else
        allComplete = false;
    }
    // A row that may not split moves whole, unless it starts a part at the top of a page.
    if (!stopped && row.CannotSplit && !allComplete && !(rowsPlaced == 0 && atTop)) stopped = true;
    if (shapePlaced) {
      // A floating shape anchored in a cell was placed: the page is laid out again around it,
      // so the table is taken back now, keeping the shape.
      page.Flags |= BoxFlag::KeepShapes;
      page.RollBackTo(tableCheckpoint);
      page.Flags &= ~BoxFlag::KeepShapes;
      return NothingPlaced | LayOutAgain;
    }
    if (stopped) {
      page.RollBackTo(rowCheckpoint);
      break;
    }
    int32_t bottom = y + (row.Height != 0 ? std::abs(row.Height) : 0);
    for (const TCellBox* cell : cells) bottom = std::max(bottom, cell->Bounds.Bottom);
    EqualizeRow(cells, bottom);
    // A row height above the content (or an empty continued cell) still takes its room.
    if (const int32_t need = bottom + part->Insets.Bottom - part->Height(); need > 0) box.GrowChild(*part, need, true);
    ++rowsPlaced;
    page.DropSnapshotAt(rowCheckpoint);
    if (!allComplete) break;  // the row continues on the next page
    if (LayoutRowEnd(layout, *part, row, left, y, bottom) & LayOutAgain) shapePlaced = true;
    if (shapePlaced) {
      page.Flags |= BoxFlag::KeepShapes;
      page.RollBackTo(tableCheckpoint);
      page.Flags &= ~BoxFlag::KeepShapes;
      return NothingPlaced | LayOutAgain;
    }
    if (part->Has(BoxFlag::TableStart) && rowsPlaced == part->HeaderRowCount) part->HeaderRowsHeight = bottom;
    y = bottom;
    if (r + 1 == table.Rows.size() || row.RowEndPar >= range.End.Par) {
      complete = r + 1 == table.Rows.size();
      break;
    }
  }

  if (rowsPlaced == 0) {
    page.RollBackTo(tableCheckpoint);
    return NothingPlaced;
  }
  PlaceTableHorizontally(layout, *part, table);
  if (headerOffset > 0) page.Flags |= BoxFlag::RepeatedHeaders;
  page.DropSnapshotAt(tableCheckpoint);
  if (!complete) return BoxFull;
  part->Flags |= BoxFlag::TableEnd;
  if (table.LastPar >= range.End.Par)
    range.Start = range.End;
  else
    range.Start = {table.LastPar + 1, 0};
  return IsRangeEmpty(range) ? AllPlaced : 0;
}

}  // namespace

uint32_t LayoutTable(TDocLayout& layout, TBox& box, TDocRange& range, bool& handled) {
  TTableInfo table;
  handled = layout.Tables && layout.Tables->GetTable(layout.Doc, range.Start.Par, table) && !table.Rows.empty();
  if (!handled) return 0;
  const bool atTop = box.IsAtPageTop();
  int32_t headerOffset = 0;
  const uint32_t result = LayoutTablePart(layout, box, range, table, true, headerOffset);
  // Header rows that leave a page no room for a row are not repeated there, or the table
  // could never go on.
  if ((result & NothingPlaced) && headerOffset > 0 && atTop) return LayoutTablePart(layout, box, range, table, false, headerOffset);
  return result;
}

}  // namespace qlx
