// What the page painter draws for one table cell box: the four borders and the shading. By
// default they are the cell's own record in its row; table layout, which decides which of two
// meeting borders wins, can hand the painter its collapsed borders instead through
// ICellPaintStyles, and every border then goes through the same painting path.
#pragma once

#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/ModelConstants.h"

#include <array>
#include <cstdint>

namespace qlx {

class TCellBox;
class TDoc;

struct TCellPaintStyle {
  std::array<TBorder, 4> Borders{};  // left, top, right, bottom; style 255 = none
  uint32_t Shading = kColorAuto;     // kColorAuto = none
};

class ICellPaintStyles {
 public:
  virtual ~ICellPaintStyles() = default;
  // The borders and shading to paint for a real cell box; false leaves the cell's own record.
  virtual bool CellStyle(const TCellBox& cell, TCellPaintStyle& out) const = 0;
};

// The cell's own record (found through the row-end mark of its row): its borders and shading;
// a vertically merged cell (MergeLastRow past its own row) takes the bottom border of the cell
// with its right boundary in the merge's last row. A cell whose row or record cannot be found
// paints no border and no shading.
TCellPaintStyle OwnCellPaintStyle(TDoc& doc, const TCellBox& cell);

// The style painted for a cell: the collapse result when `styles` knows the cell, else its own.
TCellPaintStyle CellPaintStyleOf(TDoc& doc, const TCellBox& cell, const ICellPaintStyles* styles);

}  // namespace qlx
