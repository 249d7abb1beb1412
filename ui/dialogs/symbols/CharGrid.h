// The geometry and selection rules of a character grid: sixteen columns of cells over a list
// of code points (each cell may carry its own font, as favourites do), the selected cell, the
// top visible row, the moves of the keyboard and the nearest existing cell for a point past
// the last character. Plain logic without a window, so the rules can be checked headless;
// TCharMap puts it on the screen.
#pragma once

#include "platform/Keys.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TCharGrid {
 public:
  static constexpr int32_t kColumns = 16;

  explicit TCharGrid(int32_t visibleRows) : FVisibleRows(visibleRows < 1 ? 1 : visibleRows) {}

  // The cells' codes, and for a grid whose cells each have a font, their fonts (parallel, or
  // empty). The selection and the top row start again at the first cell.
  void SetCells(std::vector<uint16_t> codes, std::vector<String> fonts = {});
  const std::vector<uint16_t>& Codes() const { return FCodes; }
  const std::vector<String>& Fonts() const { return FFonts; }
  int32_t Count() const { return int32_t(FCodes.size()); }
  bool Empty() const { return FCodes.empty(); }

  int32_t VisibleRows() const { return FVisibleRows; }
  int32_t TotalRows() const;
  int32_t TopRow() const { return FTopRow; }
  // Moves the view; limited to the rows that exist. True when it moved.
  bool SetTopRow(int32_t row);

  int32_t Selected() const { return FSelected; }
  uint16_t SelectedCode() const { return Empty() ? 0 : FCodes[size_t(FSelected)]; }
  // The selected cell's own font, or empty for a grid in one font.
  String SelectedFont() const;
  // The cell of the code (and of the font, where cells have their own), or -1.
  int32_t IndexOf(uint16_t code, StringView font = {}) const;

  // Selects a cell and scrolls: the hint cell (-1 none) comes into view when it can, the
  // selected one in any case. True when the top row changed.
  bool Select(int32_t index, int32_t scrollHint = -1);

  // The cell a navigation key moves to, with the scroll hint it brings; false for a key the
  // grid does not move on (or an empty grid).
  struct TMove {
    int32_t Index = 0;
    int32_t ScrollHint = -1;
  };
  bool MoveForKey(platform::TVirtualKey key, TMove& move) const;

  // The cell at a column and an absolute row; past the last character the nearest existing
  // cell among the visible ones (by column plus row distance, the first on ties). -1 when
  // the grid is empty.
  int32_t CellAt(int32_t column, int32_t row) const;

 private:
  std::vector<uint16_t> FCodes;
  std::vector<String> FFonts;
  int32_t FVisibleRows;
  int32_t FTopRow = 0;
  int32_t FSelected = 0;
};

}  // namespace qlx
