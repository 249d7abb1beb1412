#include "ui/dialogs/tables/TableBorderReconciliation.h"

#include "engine/model/document/ModelConstants.h"

#include <algorithm>

namespace qlx {

namespace {

TCellSide OppositeSide(TCellSide side) {
  switch (side) {
    case TCellSide::Left: return TCellSide::Right;
    case TCellSide::Right: return TCellSide::Left;
    case TCellSide::Top: return TCellSide::Bottom;
    default: return TCellSide::Top;
  }
}

// Edges in a wider type: a file may leave a boundary unset (the sentinel is the least value),
// and the tolerance taken from it must not overflow.
int64_t CellLeftEdge(const TTableWorkingRows& rows, const TCellRef& c) { return rows.Row(c.Row).CellLeft(c.Cell); }
int64_t CellRightEdge(const TTableWorkingRows& rows, const TCellRef& c) { return rows.Cell(c).Right; }

bool HorizontallyOverlap(const TTableWorkingRows& rows, const TCellRef& a, const TCellRef& b) {
  return CellLeftEdge(rows, a) < CellRightEdge(rows, b) - kColumnEdgeTolerance &&
         CellLeftEdge(rows, b) < CellRightEdge(rows, a) - kColumnEdgeTolerance;
}

// Two lines that look alike: every kind of "no line" is one.
bool SameBorderLine(const TBorder& a, const TBorder& b) {
  if (IsNoBorder(a) || IsNoBorder(b)) return IsNoBorder(a) == IsNoBorder(b);
  return a.Style == b.Style && a.Width == b.Width && a.Color == b.Color;
}

// Compares with every "no line" style read as none.
int CompareTableBorders(const TBorder& a, const TBorder& b) {
  const TBorder na = IsNoBorder(a) && a.Style != kUndefined32 ? NoTableBorder() : a;
  const TBorder nb = IsNoBorder(b) && b.Style != kUndefined32 ? NoTableBorder() : b;
  return CompareBorders(na, nb);
}

void WriteBorderLine(TBorder& side, const TBorder& line) {
  side.Width = line.Width;
  side.Style = line.Style;
  side.Color = line.Color;
}

int32_t IndexOfCell(const std::vector<TCellRef>& cells, const TCellRef& cell) {
  const auto it = std::find(cells.begin(), cells.end(), cell);
  return it == cells.end() ? -1 : int32_t(it - cells.begin());
}

// Which side of a chosen cell each slot writes: the outer slots where the cell has no
// neighbour in the set on that side, the inside slots where it has.
bool SlotWritesSide(int32_t slot, TCellSide side, bool neighbourInSet) {
  switch (slot) {
    case kSlotLeft: return side == TCellSide::Left && !neighbourInSet;
    case kSlotTop: return side == TCellSide::Top && !neighbourInSet;
    case kSlotRight: return side == TCellSide::Right && !neighbourInSet;
    case kSlotBottom: return side == TCellSide::Bottom && !neighbourInSet;
    case kSlotInsideH: return (side == TCellSide::Top || side == TCellSide::Bottom) && neighbourInSet;
    default: return (side == TCellSide::Left || side == TCellSide::Right) && neighbourInSet;
  }
}

// Whether the facing side of `neighbour` (lying on `side` of a chosen cell) takes the line
// written on that side.
bool FacingSideFollows(const TTableWorkingRows& rows, const std::vector<TCellRef>& table,
                       const std::vector<TCellNeighbors>& around, int32_t neighbour, TCellSide side,
                       const std::vector<TCellRef>& targets, const TBorder& line) {
  const TCellSide facing = OppositeSide(side);  // the neighbour's side on the shared edge
  const std::vector<int32_t>& adjacent = around[size_t(neighbour)].On(facing);
  const TCellRef& n = table[size_t(neighbour)];
  bool allTargets = !adjacent.empty();
  int64_t leftmost = 0, rightmost = 0;
  for (size_t i = 0; i < adjacent.size(); ++i) {
    const TCellRef& a = table[size_t(adjacent[i])];
    allTargets = allTargets && IndexOfCell(targets, a) >= 0;
    leftmost = i == 0 ? CellLeftEdge(rows, a) : std::min(leftmost, CellLeftEdge(rows, a));
    rightmost = i == 0 ? CellRightEdge(rows, a) : std::max(rightmost, CellRightEdge(rows, a));
  }
  if (allTargets && (side == TCellSide::Top || side == TCellSide::Bottom)) {
    // An outer cell reaching past the chosen ones keeps its own line there.
    if (n.Cell == 0 && CellLeftEdge(rows, n) < leftmost - kColumnEdgeTolerance) allTargets = false;
    if (n.Cell == rows.Row(n.Row).Count() - 1 && CellRightEdge(rows, n) > rightmost + kColumnEdgeTolerance)
      allTargets = false;
  }
  if (allTargets) return true;
  // A lighter line goes across only where no adjacent cell holds a lighter one.
  if (CompareTableBorders(line, rows.Cell(n).Border(facing)) >= 0) return false;
  return std::all_of(adjacent.begin(), adjacent.end(), [&](int32_t a) {
    return CompareTableBorders(line, rows.Cell(table[size_t(a)]).Border(side)) <= 0;
  });
}

}  // namespace

bool IsNoBorder(const TBorder& border) { return border.Style == 0 || border.Style == kBorderStyleNone; }
TBorder NoTableBorder() { return TBorder{0, kBorderStyleNone, int32_t(kColorAuto), 0, {}}; }
TBorder SingleTableBorder(int32_t width, int32_t color) { return TBorder{width, kBorderStyleSingle, color, 0, {}}; }

std::vector<TCellNeighbors> FindCellNeighbors(const TTableWorkingRows& rows, const std::vector<TCellRef>& cells) {
  // A vertical merge is one cell over its rows: beside it stand the cells of any of them,
  // below it those of the row after its last.
  std::vector<TCellNeighbors> around(cells.size());
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (const TCellRef& c : cells) spans.push_back(rows.MergedRowSpan(c));
  for (size_t i = 0; i < cells.size(); ++i)
    for (size_t j = 0; j < cells.size(); ++j) {
      const TCellRef& a = cells[i];
      const TCellRef& b = cells[j];
      const auto [aFirst, aLast] = spans[i];
      const auto [bFirst, bLast] = spans[j];
      if (i != j && aFirst <= bLast && bFirst <= aLast && NearlyEqualEdges(CellRightEdge(rows, a), CellLeftEdge(rows, b))) {
        around[i].Add(TCellSide::Right, int32_t(j));
        around[j].Add(TCellSide::Left, int32_t(i));
      } else if (bFirst == aLast + 1 && HorizontallyOverlap(rows, a, b)) {
        around[i].Add(TCellSide::Bottom, int32_t(j));
        around[j].Add(TCellSide::Top, int32_t(i));
      }
    }
  return around;
}

int32_t BorderPainterLayout(const TTableWorkingRows& rows, const std::vector<TCellRef>& cells) {
  bool twoRows = false, twoColumns = false;
  for (const TCellNeighbors& n : FindCellNeighbors(rows, cells)) {
    twoRows = twoRows || n.Present[size_t(TCellSide::Top)] || n.Present[size_t(TCellSide::Bottom)];
    twoColumns = twoColumns || n.Present[size_t(TCellSide::Left)] || n.Present[size_t(TCellSide::Right)];
  }
  return (twoRows ? 1 : 0) + (twoColumns ? 2 : 0);
}

TBorderSlots DisplayedBorderSlots(const TTableWorkingRows& rows, const std::vector<TCellRef>& cells) {
  const std::vector<TCellRef> shown = rows.WithoutContinuations(cells);
  const std::vector<TCellNeighbors> inSet = FindCellNeighbors(rows, shown);
  const std::vector<TCellRef> table = rows.AllCells(true);
  const std::vector<TCellNeighbors> inTable = FindCellNeighbors(rows, table);
  TBorderSlots slots{};
  std::array<bool, kBorderSlotCount> filled{};
  for (size_t i = 0; i < shown.size(); ++i) {
    const int32_t t = IndexOfCell(table, shown[i]);
    for (TCellSide side : {TCellSide::Left, TCellSide::Top, TCellSide::Right, TCellSide::Bottom}) {
      const bool inside = inSet[i].Present[size_t(side)];
      const bool vertical = side == TCellSide::Left || side == TCellSide::Right;
      const int32_t slot = inside ? (vertical ? kSlotInsideV : kSlotInsideH) : int32_t(side);
      TBorder effective = rows.Cell(shown[i]).Border(side);
      for (int32_t n : inTable[size_t(t)].On(side)) {
        const TBorder& facing = rows.Cell(table[size_t(n)]).Border(OppositeSide(side));
        if (CompareTableBorders(facing, effective) > 0) effective = facing;
      }
      if (!filled[size_t(slot)]) {
        slots[size_t(slot)] = IsNoBorder(effective) ? NoTableBorder() : effective;
        filled[size_t(slot)] = true;
      } else if (!SameBorderLine(slots[size_t(slot)], effective)) {
        slots[size_t(slot)].Style = kUndefined32;
      }
    }
  }
  // Slots that no side reaches (inside edges of one cell) show no line.
  for (int32_t s = 0; s < kBorderSlotCount; ++s)
    if (!filled[size_t(s)]) slots[size_t(s)] = NoTableBorder();
  return slots;
}

void ApplyBorderSlots(TTableWorkingRows& rows, const std::vector<TCellRef>& cells, bool wholeTable,
                      const std::array<std::optional<TBorder>, kBorderSlotCount>& slots) {
  const std::vector<TCellRef> targets = rows.WithContinuations(cells);
  const std::vector<TCellNeighbors> inSet = FindCellNeighbors(rows, targets);
  const std::vector<TCellRef> table = rows.AllCells(true);
  const std::vector<TCellNeighbors> inTable = FindCellNeighbors(rows, table);
  for (size_t i = 0; i < targets.size(); ++i) {
    const int32_t t = IndexOfCell(table, targets[i]);
    for (TCellSide side : {TCellSide::Left, TCellSide::Top, TCellSide::Right, TCellSide::Bottom}) {
      const bool neighbourInSet = inSet[i].Present[size_t(side)];
      for (int32_t slot = 0; slot < kBorderSlotCount; ++slot) {
        if (!slots[size_t(slot)] || !SlotWritesSide(slot, side, neighbourInSet)) continue;
        const TBorder& line = *slots[size_t(slot)];
        WriteBorderLine(rows.Cell(targets[i]).Border(side), line);
        const TCellSide facing = OppositeSide(side);
        for (int32_t n : inTable[size_t(t)].On(side))
          if (wholeTable || FacingSideFollows(rows, table, inTable, n, side, targets, line))
            WriteBorderLine(rows.Cell(table[size_t(n)]).Border(facing), line);
      }
    }
  }
}

}  // namespace qlx
