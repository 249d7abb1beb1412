/*
 * Keeps a selected cell and a top row over a list of codes and works out where keys, points and
 * scrolling lead. MoveForKey only proposes a move; Select carries it out and reports whether the
 * view scrolled. SetTopRow holds the top row within the existing rows, and SetCells resets both
 * positions.
 */
#include "ui/dialogs/symbols/CharGrid.h"

#include <algorithm>
#include <cstdlib>

namespace qlx {

void TCharGrid::SetCells(std::vector<uint16_t> codes, std::vector<String> fonts) {
  FCodes = std::move(codes);
  FFonts = std::move(fonts);
  // Missing fonts become empty names and surplus ones are cut, so a cell index is valid in both
  // lists.
  if (!FFonts.empty()) FFonts.resize(FCodes.size());
  FTopRow = 0;
  FSelected = 0;
}

int32_t TCharGrid::TotalRows() const {
  // Rounds up, so 40 codes take 3 rows. The result is at least the visible rows, which keeps the
  // upper limit in SetTopRow from going negative.
  return std::max(FVisibleRows, (Count() + kColumns - 1) / kColumns);
}

bool TCharGrid::SetTopRow(int32_t row) {
  const int32_t top = std::clamp(row, 0, TotalRows() - FVisibleRows);
  if (top == FTopRow) return false;
  FTopRow = top;
  return true;
}

String TCharGrid::SelectedFont() const {
  return FFonts.empty() || Empty() ? String() : FFonts[size_t(FSelected)];
}

int32_t TCharGrid::IndexOf(uint16_t code, StringView font) const {
  if (FFonts.empty()) {
    // A font's codes are ascending; favourites and a caller's list need not be.
    const auto found = std::find(FCodes.begin(), FCodes.end(), code);
    return found == FCodes.end() ? -1 : int32_t(found - FCodes.begin());
  }
  for (size_t i = 0; i < FCodes.size(); ++i)
    if (FCodes[i] == code && FFonts[i] == font) return int32_t(i);
  return -1;
}

bool TCharGrid::Select(int32_t index, int32_t scrollHint) {
  if (Empty()) return false;
  FSelected = std::clamp(index, 0, Count() - 1);
  int32_t top = FTopRow;
  auto bringIntoView = [&top, this](int32_t cell) {
    const int32_t row = cell / kColumns;
    if (row < top) top = row;
    else if (row >= top + FVisibleRows) top = row - FVisibleRows + 1;
  };
  // The hint goes first and the selected cell second, so the selected cell wins when both do not
  // fit.
  if (scrollHint >= 0) bringIntoView(std::min(scrollHint, Count() - 1));
  bringIntoView(FSelected);
  return SetTopRow(top);
}

bool TCharGrid::MoveForKey(platform::TVirtualKey key, TMove& move) const {
  namespace Vk = platform::Vk;
  if (Empty()) return false;
  const int32_t last = Count() - 1;
  const int32_t row = FSelected / kColumns;
  // A page keeps one row of the old view, but moves at least one row in a one-row grid.
  const int32_t page = std::max(1, FVisibleRows - 1);
  move = {FSelected, -1};
  switch (key) {
    case Vk::Left: move.Index = std::max(0, FSelected - 1); return true;
    case Vk::Right: move.Index = std::min(last, FSelected + 1); return true;
    case Vk::Up:
      if (row == 0) return false;
      move.Index = FSelected - kColumns;
      return true;
    case Vk::Down:
      // The last row has no row below: Down then reaches the last character.
      move.Index = std::min(last, FSelected + kColumns);
      return true;
    case Vk::Home: move.Index = 0; return true;
    case Vk::End: move.Index = last; return true;
    case Vk::Prior: move.Index = std::max(0, FTopRow - page) * kColumns; return true;
    case Vk::Next: {
      if (FTopRow + FVisibleRows >= TotalRows()) return false;
      const int32_t target = std::min(TotalRows() - FVisibleRows, FTopRow + page);
      move.Index = std::min(last, target * kColumns);
      // The whole new page is shown, not only its first row.
      move.ScrollHint = std::min(last, (target + FVisibleRows) * kColumns - 1);
      return true;
    }
    default: return false;
  }
}

int32_t TCharGrid::CellAt(int32_t column, int32_t row) const {
  if (Empty()) return -1;
  column = std::clamp(column, 0, kColumns - 1);
  const int32_t index = row * kColumns + column;
  if (row >= 0 && index < Count()) return index;
  // With 20 cells, column 10 of row 1 would be index 26. Cell 10 is 1 away and cell 19 is 7 away,
  // so 10 is returned.
  int32_t best = -1, bestDistance = 0;
  const int32_t end = std::min(Count(), (FTopRow + FVisibleRows) * kColumns);
  for (int32_t i = FTopRow * kColumns; i < end; ++i) {
    const int32_t distance = std::abs(i % kColumns - column) + std::abs(i / kColumns - row);
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best < 0 ? 0 : best;
}

}  // namespace qlx
