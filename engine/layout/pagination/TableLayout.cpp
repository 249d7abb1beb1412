#include "engine/layout/pagination/TableLayout.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/TableSource.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/tables/TableWidths.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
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

// The part holding the table's first row within a box; `anyPart` tells whether the box holds
// any part of the table.
TTableBox* FindStartPartIn(TBox& box, int32_t firstPar, const TBox* except, bool& anyPart) {
  if (box.Kind == TBoxKind::Table && &box != except && static_cast<TTableBox&>(box).FirstParagraph == firstPar) {
    anyPart = true;
    if (box.Has(BoxFlag::TableStart)) return &static_cast<TTableBox&>(box);
  }
  for (TBox* child : box.Children)
    if (TTableBox* found = FindStartPartIn(*child, firstPar, except, anyPart)) return found;
  return nullptr;
}

// The part holding the table's first row, for a new part on `page`. A table's parts follow
// one another page after page, so the walk goes back from the new part's page only while the
// pages hold parts of the table: after an edit on page 900 of a long document it looks at a
// page or two, not at every page (pages after this one may still be the old layout's).
TTableBox* FindStartPart(TDocLayout& layout, TPage& page, const TTableBox& part, int32_t firstPar) {
  if (!layout.MayHaveTableStart(firstPar)) return nullptr;
  bool anyPart = false;
  if (TTableBox* found = FindStartPartIn(page, firstPar, &part, anyPart)) return found;
  // The pages before this one (a page being filled may not be in the list yet).
  auto it = std::find(layout.Pages.rbegin(), layout.Pages.rend(), &page);
  it = it == layout.Pages.rend() ? layout.Pages.rbegin() : std::next(it);
  for (; it != layout.Pages.rend(); ++it) {
    anyPart = false;
    if (TTableBox* found = FindStartPartIn(**it, firstPar, &part, anyPart)) return found;
    if (!anyPart) break;
  }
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

// Lays the row-end mark into a zero-width box that never makes the row taller.
uint32_t LayoutRowEnd(TDocLayout& layout, TTableBox& part, const TTableRowInfo& row, int32_t left, int32_t top, int32_t bottom,
                      int32_t lastCollapsedRight) {
  auto* end = static_cast<TCellBox*>(part.Add(NewBox(&part, TBoxKind::Cell)));
  end->Flags = BoxFlag::Cell | BoxFlag::Area | BoxFlag::RowEnd;
  end->Area = part.Area;
  end->CellIndex = -1;
  end->RowRange = row.Range;
  TDoc& doc = layout.Doc;
  MakeRange(row.RowEndPar, 0, row.RowEndPar, 1, end->CellRange);
  end->Bounds = {left, top, left, top};
  end->Insets.Left = lastCollapsedRight / 2 + 20;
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

// What border resolution and merge tracing find for one cell of the table.
struct TCellGeometry {
  std::array<int32_t, 4> Collapsed{};
  std::array<int32_t, 4> Effective{};
  int32_t OriginRow = -1;  // a continuation cell: the first cell of its merge
  int32_t OriginCell = -1;
  int32_t MergeLastRow = -1;  // the first cell of a merge: the last row that continues it
};
using TTableGeometry = std::vector<std::vector<TCellGeometry>>;

int32_t CellLeftBoundary(const TTableRowInfo& row, std::size_t c) { return c == 0 ? row.LeftEdge : row.Cells[c - 1].RightBoundary; }

// Fits the rows to the width they are laid out in: cells without boundaries are spread
// evenly, rows with a preferred width are scaled to their share of it.
void FitColumns(TTableInfo& table, int32_t width) {
  std::vector<TRowWidths> rows(table.Rows.size());
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const TTableRowInfo& row = table.Rows[r];
    rows[r].LeftEdge = row.LeftEdge;
    rows[r].RelativeWidth = row.PreferredWidth;
    for (const TTableCellInfo& cell : row.Cells)
      rows[r].CellRight.push_back(cell.RightBoundary == kCellBoundaryUnset ? kUndefined32 : cell.RightBoundary);
  }
  FitTableColumns(rows, width, false);
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    TTableRowInfo& row = table.Rows[r];
    row.LeftEdge = rows[r].LeftEdge;
    // Boundaries never run backwards, whatever a file says.
    int32_t right = row.LeftEdge;
    for (std::size_t c = 0; c < row.Cells.size(); ++c) {
      right = std::max(right, rows[r].CellRight[c]);
      row.Cells[c].RightBoundary = right;
    }
  }
}

// Links every continuation cell to the first cell of its merge (the cell above with the same
// right boundary, followed up while that one continues too) and every first cell to the
// last row that continues it. A continuation with nothing to continue is an ordinary cell.
void TraceMerges(const TTableInfo& table, TTableGeometry& geometry) {
  for (std::size_t r = 1; r < table.Rows.size(); ++r) {
    const TTableRowInfo& above = table.Rows[r - 1];
    for (std::size_t c = 0; c < table.Rows[r].Cells.size(); ++c) {
      const TTableCellInfo& cell = table.Rows[r].Cells[c];
      if (!cell.MergeContinuation) continue;
      for (std::size_t k = 0; k < above.Cells.size(); ++k) {
        if (!IsNearlyEqual(above.Cells[k].RightBoundary, cell.RightBoundary)) continue;
        const TCellGeometry& up = geometry[r - 1][k];
        TCellGeometry& g = geometry[r][c];
        if (up.OriginRow >= 0) {
          g.OriginRow = up.OriginRow;
          g.OriginCell = up.OriginCell;
        } else if (above.Cells[k].MergeFirst) {
          g.OriginRow = static_cast<int32_t>(r - 1);
          g.OriginCell = static_cast<int32_t>(k);
        }
        if (g.OriginRow >= 0)
          geometry[static_cast<std::size_t>(g.OriginRow)][static_cast<std::size_t>(g.OriginCell)].MergeLastRow = static_cast<int32_t>(r);
        break;
      }
    }
  }
}

// A side between cells draws nothing for the styles none and 0; a top or bottom only not
// for none.
int32_t SideWidth(const TCellBorderInfo& b) { return b.Style == kCellBorderNone || b.Style == 0 ? 0 : std::max(b.Width, 0); }
int32_t EndWidth(const TCellBorderInfo& b) { return b.Style == kCellBorderNone ? 0 : std::max(b.Width, 0); }

// Collapses the borders of neighbouring cells: on each vertical edge (x positions up to 3
// twips apart are one edge) and each boundary between rows the widest border drawn there
// wins, and every cell on it draws the edge that wide. Merged cells draw no inner borders.
TTableGeometry ResolveTableBorders(const TTableInfo& table) {
  TTableGeometry geometry(table.Rows.size());
  for (std::size_t r = 0; r < table.Rows.size(); ++r) geometry[r].resize(table.Rows[r].Cells.size());
  TraceMerges(table, geometry);

  // Vertical edges: each x with its widest border, neighbours within the tolerance joined.
  std::vector<std::pair<int32_t, int32_t>> marks;
  for (std::size_t r = 0; r < table.Rows.size(); ++r)
    for (std::size_t c = 0; c < table.Rows[r].Cells.size(); ++c) {
      if (geometry[r][c].OriginRow >= 0) continue;
      const TTableCellInfo& cell = table.Rows[r].Cells[c];
      marks.emplace_back(CellLeftBoundary(table.Rows[r], c), SideWidth(cell.Borders[0]));
      marks.emplace_back(cell.RightBoundary, SideWidth(cell.Borders[2]));
    }
  std::sort(marks.begin(), marks.end());
  struct TEdge {
    int32_t First, Last, Width;
  };
  std::vector<TEdge> edges;
  for (const auto& [x, w] : marks) {
    if (!edges.empty() && IsNearlyEqual(edges.back().Last, x)) {
      edges.back().Last = x;
      edges.back().Width = std::max(edges.back().Width, w);
    } else {
      edges.push_back({x, x, w});
    }
  }
  const auto edgeWidth = [&](int32_t x) {
    for (const TEdge& e : edges)
      if (x >= e.First - 3 && x <= e.Last + 3) return e.Width;
    return 0;
  };
  for (std::size_t r = 0; r < table.Rows.size(); ++r)
    for (std::size_t c = 0; c < table.Rows[r].Cells.size(); ++c) {
      const TTableCellInfo& cell = table.Rows[r].Cells[c];
      TCellGeometry& g = geometry[r][c];
      g.Collapsed[0] = edgeWidth(CellLeftBoundary(table.Rows[r], c));
      g.Collapsed[2] = edgeWidth(cell.RightBoundary);
      const bool shown = g.OriginRow < 0;
      g.Effective[0] = shown ? SideWidth(cell.Borders[0]) : 0;
      g.Effective[2] = shown ? SideWidth(cell.Borders[2]) : 0;
      g.Effective[1] = shown ? EndWidth(cell.Borders[1]) : 0;
      g.Effective[3] = shown ? EndWidth(cell.Borders[3]) : 0;
    }
  // A merge draws its first cell's bottom below its last row.
  for (std::size_t r = 0; r < table.Rows.size(); ++r)
    for (std::size_t c = 0; c < table.Rows[r].Cells.size(); ++c) {
      const TCellGeometry& g = geometry[r][c];
      if (g.OriginRow < 0) continue;
      TCellGeometry& origin = geometry[static_cast<std::size_t>(g.OriginRow)][static_cast<std::size_t>(g.OriginCell)];
      if (origin.MergeLastRow == static_cast<int32_t>(r))
        geometry[r][c].Effective[3] = EndWidth(table.Rows[static_cast<std::size_t>(g.OriginRow)].Cells[static_cast<std::size_t>(g.OriginCell)].Borders[3]);
    }
  for (std::size_t r = 0; r < table.Rows.size(); ++r)
    for (TCellGeometry& g : geometry[r])
      if (g.MergeLastRow > static_cast<int32_t>(r)) g.Effective[3] = 0;

  // Horizontal edges: every boundary between rows (and above the first, below the last).
  for (std::size_t b = 0; b <= table.Rows.size(); ++b) {
    int32_t width = 0;
    if (b > 0)
      for (const TCellGeometry& g : geometry[b - 1]) width = std::max(width, g.Effective[3]);
    if (b < table.Rows.size())
      for (const TCellGeometry& g : geometry[b]) width = std::max(width, g.Effective[1]);
    if (b > 0)
      for (TCellGeometry& g : geometry[b - 1]) g.Collapsed[3] = width;
    if (b < table.Rows.size())
      for (TCellGeometry& g : geometry[b]) g.Collapsed[1] = width;
  }
  return geometry;
}

// The insets of a cell box: the cell's margins (the row's where the cell has none), room for
// half the collapsed top and bottom edges, and sides at least half as wide as the borders.
TRect CellInsets(const TTableCellInfo& info, const TTableRowInfo& row, const TCellGeometry& g, int32_t bottomCollapsed) {
  return {std::max(Margin(info, row, 0), g.Effective[0] / 2), Margin(info, row, 1) + g.Collapsed[1] / 2,
          std::max(Margin(info, row, 2), g.Effective[2] / 2), Margin(info, row, 3) + bottomCollapsed / 2};
}

bool CellComplete(TDoc& doc, const TCellBox& cell) { return SamePos(NextUnplaced(doc, cell.CellRange), cell.CellRange.End); }

// The paragraphs of a cell that continues a merged cell show nothing: they are placed in a
// hidden box that takes no room.
void LayoutHiddenCell(TDocLayout& layout, TTableBox& part, const TTableCellInfo& info, int32_t index, int32_t left, int32_t top,
                      int32_t right) {
  const TDocPos from = NextUnplaced(layout.Doc, info.Range);
  if (SamePos(from, info.Range.End)) return;
  auto* hidden = static_cast<TCellBox*>(part.Add(NewBox(&part, TBoxKind::Cell)));
  hidden->Flags = BoxFlag::Cell | BoxFlag::Area | BoxFlag::HiddenCell;
  hidden->Area = part.Area;
  hidden->CellIndex = index;
  hidden->CellRange = info.Range;
  hidden->Bounds = {left, top, right, top};
  hidden->MaxHeight = 0;
  TDocRange content{from, info.Range.End};
  const bool forced = layout.ForcedGrowth;
  layout.ForcedGrowth = true;
  LayoutBox(layout, *hidden, content);
  layout.ForcedGrowth = forced;
}

// One cell box of a row: SpansBeyond for a merged cell that goes on below this row, which
// does not set the row's height.
struct TRowCell {
  TCellBox* Box;
  bool SpansBeyond;
};

// One page part of the table; repeatHeaders: a continuation part shows the header rows above
// its first row. headerOffset receives the room they took.
uint32_t LayoutTablePart(TDocLayout& layout, TBox& box, TDocRange& range, TTableInfo table, bool repeatHeaders,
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
  FitColumns(table, std::max(part->ContentWidth(), 0));
  const TTableGeometry geometry = ResolveTableBorders(table);

  int32_t y = 0;
  headerOffset = 0;
  if (TTableBox* start = FindStartPart(layout, page, *part, table.FirstPar)) {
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
    layout.MarkTableStart(table.FirstPar);
    for (const TTableRowInfo& row : table.Rows) {
      if (!row.RepeatAsHeader) break;
      ++part->HeaderRowCount;
      part->HeaderRowsEnd = row.RowEndPar;
    }
  }

  int32_t rowsPlaced = 0;
  bool complete = false;
  bool shapePlaced = false;
  // The merged cells of this part by their first cell (row, cell).
  std::map<std::pair<std::size_t, std::size_t>, TCellBox*> merges;
  std::vector<TRowCell> lastRow;
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const TTableRowInfo& row = table.Rows[r];
    if (LastLinePlaced(doc.Paragraph(row.RowEndPar))) continue;  // finished on an earlier page
    // The first row's top edge stands half outside it.
    if (rowsPlaced == 0 && headerOffset == 0 && !row.Cells.empty() && (layout.Doc.ViewMode == 0 || part->Has(BoxFlag::TableStart)))
      y = geometry[r][0].Collapsed[1] / 2;
    page.PushSnapshot();
    const int32_t rowCheckpoint = page.SnapshotDepth() - 1;
    std::vector<TRowCell> cells;
    int32_t left = part->Insets.Left + row.LeftEdge;
    bool stopped = false;
    bool inMerge = false;
    for (std::size_t c = 0; c < row.Cells.size() && !stopped; ++c) {
      const TTableCellInfo& info = row.Cells[c];
      const TCellGeometry& g = geometry[r][c];
      const int32_t right = std::max(part->Insets.Left + info.RightBoundary, left);
      const bool continuation = g.OriginRow >= 0;
      const std::size_t originRow = continuation ? static_cast<std::size_t>(g.OriginRow) : r;
      const std::size_t originCell = continuation ? static_cast<std::size_t>(g.OriginCell) : c;
      const TTableCellInfo& shown = table.Rows[originRow].Cells[originCell];
      const TCellGeometry& og = geometry[originRow][originCell];
      const bool merged = og.MergeLastRow > static_cast<int32_t>(originRow);
      inMerge = inMerge || merged;
      if (continuation) {
        LayoutHiddenCell(layout, *part, info, static_cast<int32_t>(c), left, y, right);
        if (auto it = merges.find({originRow, originCell}); it != merges.end()) {
          // The merged cell above goes on through this row.
          cells.push_back({it->second, og.MergeLastRow > static_cast<int32_t>(r)});
          left = right;
          continue;
        }
      }
      auto* cell = static_cast<TCellBox*>(part->Add(NewBox(part, TBoxKind::Cell)));
      cell->Flags = BoxFlag::Cell | BoxFlag::Area | (rowsPlaced == 0 ? BoxFlag::FirstRowCell : 0);
      cell->Area = box.Area;
      cell->CellIndex = static_cast<int32_t>(originCell);
      cell->CellRange = shown.Range;
      cell->RowRange = table.Rows[originRow].Range;
      cell->RowSequence = static_cast<int32_t>(originRow);
      cell->VerticalAlignment = shown.VerticalAlignment;
      // A merged cell takes its height from the rows it spans, not from its first row's rule.
      cell->RowHeight = merged ? 0 : row.Height;
      if (merged) {
        cell->MergeLastRow = og.MergeLastRow;
        merges[{originRow, originCell}] = cell;
      }
      cell->BorderCollapsed = og.Collapsed;
      cell->BorderEffective = og.Effective;
      if (merged) {
        // Its bottom is the bottom of the merge's last row.
        for (const TCellGeometry& last : geometry[static_cast<std::size_t>(og.MergeLastRow)])
          if (last.OriginRow == static_cast<int32_t>(originRow) && last.OriginCell == static_cast<int32_t>(originCell)) {
            cell->BorderCollapsed[3] = last.Collapsed[3];
            cell->BorderEffective[3] = last.Effective[3];
          }
      }
      cell->Bounds = {left, y, right, y};
      cell->Insets = CellInsets(shown, table.Rows[originRow], og, cell->BorderCollapsed[3]);
      left = right;
      cells.push_back({cell, merged && og.MergeLastRow > static_cast<int32_t>(r)});
      const TDocPos from = NextUnplaced(doc, shown.Range);
      if (SamePos(from, shown.Range.End)) continue;  // the cell ended on an earlier page
      if (SamePos(from, shown.Range.Start)) cell->Flags |= BoxFlag::CellStarts;
      TDocRange content{from, shown.Range.End};
      // During a shape retry the page ends before the shape's anchor: the cells take their
      // text up to there and continue on the next page.
      const bool cut = layout.HasLayoutEnd && ComparePos(layout.LayoutEnd, content.End) < 0;
      if (cut && ComparePos(layout.LayoutEnd, from) <= 0) continue;
      if (cut) content.End = layout.LayoutEnd;
      const uint32_t result = LayoutBox(layout, *cell, content);
      if (result & LayOutAgain) shapePlaced = true;
      if (result & NothingPlaced) stopped = true;
    }
    // Complete: every cell placed its last line, leaving out merged cells that go on below.
    bool allComplete = true;
    for (const TRowCell& rc : cells) {
      const bool done = CellComplete(doc, *rc.Box);
      if (done) rc.Box->Flags |= BoxFlag::CellComplete;
      if (!done && !rc.SpansBeyond) allComplete = false;
    }
    // A row that may not split (in draft views none may) moves whole, unless it starts a
    // part at the top of a page or takes part in a vertical merge.
    const bool cannotSplit = row.CannotSplit || doc.ViewMode != 0;
    if (!stopped && cannotSplit && !allComplete && !(rowsPlaced == 0 && atTop) && !inMerge) stopped = true;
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
    for (const TRowCell& rc : cells)
      if (!rc.SpansBeyond) bottom = std::max(bottom, rc.Box->Bounds.Bottom);
    for (const TRowCell& rc : cells)
      if (!rc.SpansBeyond) {
        rc.Box->Bounds.Bottom = bottom;
        rc.Box->AlignContent();
      }
    // A row height above the content (or an empty continued cell) still takes its room.
    if (const int32_t need = bottom + part->Insets.Top + part->Insets.Bottom - part->Height(); need > 0)
      box.GrowChild(*part, need, true);
    ++rowsPlaced;
    lastRow = cells;
    page.DropSnapshotAt(rowCheckpoint);
    if (!allComplete) break;  // the row continues on the next page
    const int32_t lastCollapsedRight = row.Cells.empty() ? 0 : geometry[r].back().Collapsed[2];
    if (LayoutRowEnd(layout, *part, row, left, y, bottom, lastCollapsedRight) & LayOutAgain) shapePlaced = true;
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
  // A merged cell cut off by the page end closes with the last row on the page.
  if (!complete) {
    int32_t bottom = 0;
    bool spanning = false;
    for (const TRowCell& rc : lastRow) {
      bottom = std::max(bottom, rc.Box->Bounds.Bottom);
      spanning = spanning || rc.SpansBeyond;
    }
    if (spanning)
      for (const TRowCell& rc : lastRow) {
        rc.Box->Bounds.Bottom = bottom;
        rc.Box->AlignContent();
      }
  }
  // Rows were stacked from the part's top; the room it skipped below floating shapes lies
  // above them.
  if (part->Insets.Top > 0)
    for (TBox* child : part->Children) {
      child->Bounds.Top += part->Insets.Top;
      child->Bounds.Bottom += part->Insets.Top;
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
