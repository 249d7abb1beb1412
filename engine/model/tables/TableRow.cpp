/*
 * Compares, copies and builds table rows. Row comparison works down from the row's own fields to
 * its cells and their borders, stopping at the first difference. Copying and comparing both follow
 * the block storage, so unwritten cells stay unallocated.
 */
#include "engine/model/tables/TableRow.h"

#include <algorithm>

namespace qlx {

bool BordersIdentical(const TBorder& a, const TBorder& b) {
  return a.Width == b.Width && a.Style == b.Style && a.Color == b.Color && a.Space == b.Space && a.Extra == b.Extra;
}

bool CellsIdentical(const TTableCell& a, const TTableCell& b) {
  for (std::size_t i = 0; i < a.Borders.size(); ++i)
    if (!BordersIdentical(a.Borders[i], b.Borders[i])) return false;
  // Scratch counts too, so two cells that look alike still differ while their working values do.
  return a.Right == b.Right && a.Margins == b.Margins && a.RelativeWidth == b.RelativeWidth &&
         a.VerticalAlign == b.VerticalAlign && a.MergeKind == b.MergeKind && a.Merged == b.Merged &&
         a.Shading == b.Shading && a.PatternColor == b.PatternColor && a.ShadingPercent == b.ShadingPercent &&
         a.Scratch == b.Scratch;
}

bool RowFormatsIdentical(const TTableRowFormat& a, const TTableRowFormat& b) {
  for (std::size_t i = 0; i < a.Borders.size(); ++i)
    if (!BordersIdentical(a.Borders[i], b.Borders[i])) return false;
  if (a.Alignment != b.Alignment || a.LeftEdge != b.LeftEdge || a.Height != b.Height ||
      a.PreferredWidth != b.PreferredWidth || a.DefaultMargins != b.DefaultMargins || a.Shading != b.Shading ||
      a.PatternColor != b.PatternColor || a.ShadingPercent != b.ShadingPercent || a.CellCount != b.CellCount ||
      a.CannotSplit != b.CannotSplit || a.HeaderRow != b.HeaderRow || a.ReferenceWidth != b.ReferenceWidth)
    return false;
  // Cells past the count are still part of the record (Insert Cells reads them), so all compare.
  return a.Cells.IdenticalTo(b.Cells);
}

bool TRowCells::IdenticalTo(const TRowCells& other) const {
  for (std::size_t b = 0; b < Blocks.size(); ++b) {
    if (!Blocks[b] && !other.Blocks[b]) continue;
    // Blocks hold four cells, so the sixteenth would run to 64; the limit stops it at 63. If only
    // one row has the block, the other side reads as default cells.
    const std::size_t end = std::min(size(), (b + 1) * kBlockCells);
    for (std::size_t i = b * kBlockCells; i < end; ++i)
      if (!CellsIdentical((*this)[i], other[i])) return false;
  }
  return true;
}

TRowCells::TRowCells(const TRowCells& other) {
  for (std::size_t b = 0; b < Blocks.size(); ++b)
    if (other.Blocks[b]) Blocks[b] = std::make_unique<TBlock>(*other.Blocks[b]);
}

TRowCells& TRowCells::operator=(const TRowCells& other) {
  // The copy is built first and then moved in, so a failed allocation leaves this row unchanged.
  if (this != &other) *this = TRowCells(other);
  return *this;
}

const TTableCell& TRowCells::DefaultCell() {
  static const TTableCell cell{};
  return cell;
}

TTableRowFormat TemplateRowFormat(int32_t cells) {
  TTableRowFormat f;
  f.PreferredWidth = 5000;
  f.DefaultMargins[0] = 108;
  f.DefaultMargins[2] = 108;
  // A count of 0 becomes 1 and 100 becomes 63, which keeps the index passed to Cell in range.
  f.CellCount = cells < 1 ? 1 : (cells > kMaxRowCells ? kMaxRowCells : cells);
  for (int32_t i = 0; i < f.CellCount; ++i) {
    // Right is left undefined here; FitUnsetCellEdges can set it once a width is known.
    TTableCell& c = f.Cell(i);
    for (TBorder& b : c.Borders) {
      b.Style = kBorderStyleSingle;
      b.Width = 10;
      b.Color = static_cast<int32_t>(kColorAuto);
    }
  }
  return f;
}

}  // namespace qlx
