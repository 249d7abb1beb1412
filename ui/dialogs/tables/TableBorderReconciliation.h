// Cell borders as the Table Properties dialog's Borders page sees and sets them: six slots
// (the outer sides and the inside edges of the chosen cells), what each slot shows over
// several cells (mixed when they differ), and writing a border onto an edge so that the
// neighbouring cell across a shared edge does not keep a different line on its side.
#pragma once

#include "ui/dialogs/tables/TableWorkingRows.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

namespace qlx {

// Slot order: left, top, right, bottom, inside horizontal, inside vertical.
enum TBorderSlot : uint8_t { kSlotLeft = 0, kSlotTop, kSlotRight, kSlotBottom, kSlotInsideH, kSlotInsideV };
inline constexpr int kBorderSlotCount = 6;
using TBorderSlots = std::array<TBorder, kBorderSlotCount>;

// The neighbours of each cell of a cell set, by side (left, top, right, bottom), as indexes
// into the set.
struct TCellNeighbors {
  std::array<std::vector<int32_t>, 4> Sides;
  std::bitset<4> Present;
  void Add(TCellSide side, int32_t index) {
    Sides[size_t(side)].push_back(index);
    Present.set(size_t(side));
  }
  const std::vector<int32_t>& On(TCellSide side) const { return Sides[size_t(side)]; }
};

// For each cell of `cells`, its neighbours among `cells`.
std::vector<TCellNeighbors> FindCellNeighbors(const TTableWorkingRows& rows, const std::vector<TCellRef>& cells);

// The painter's layout: 0 one cell, 1 two rows, 2 two columns, 3 two by two.
int32_t BorderPainterLayout(const TTableWorkingRows& rows, const std::vector<TCellRef>& cells);

// What each slot shows for the chosen cells: the heavier of each side and its neighbour's
// facing side, mixed (style undefined) where the cells differ.
TBorderSlots DisplayedBorderSlots(const TTableWorkingRows& rows, const std::vector<TCellRef>& cells);

// Writes each given slot's border (a style of none removes) onto the chosen cells'
// matching sides, and across each shared edge into the facing side of the neighbours that
// the edge belongs to. `wholeTable`: every cell is chosen and every edge is written.
void ApplyBorderSlots(TTableWorkingRows& rows, const std::vector<TCellRef>& cells, bool wholeTable,
                      const std::array<std::optional<TBorder>, kBorderSlotCount>& slots);

bool IsNoBorder(const TBorder& border);
TBorder NoTableBorder();
TBorder SingleTableBorder(int32_t width, int32_t color);

}  // namespace qlx
