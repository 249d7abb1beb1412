// Table layout: lays a table out row by row into a table part (one TTableBox per page part
// of the table) of cell boxes and row-end boxes, splitting rows across pages, keeping rows
// that may not split together, repeating header rows at the top of continuation parts and
// placing the part horizontally by the rows' alignment.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>

namespace qlx {

class TBox;
class TDocLayout;
class TLine;
struct TTableInfo;

// Lays out the table starting at the range's paragraph into the box (LayoutResult bits):
// AllPlaced / 0 when the table is complete (the range moves past it; 0 means more follows),
// BoxFull when it continues on the next page (the range stays at the table, whose placed
// rows and cell content later parts skip), NothingPlaced when no row fits. Returns false in
// `handled` when no table source knows the paragraph (it then flows as ordinary text).
uint32_t LayoutTable(TDocLayout& layout, TBox& box, TDocRange& range, bool& handled);

// Where body text continues after the last placed line when that line lies in a table: after
// the table when the table is complete, else at the table's first paragraph. False when the
// line is not in a known table.
bool TableContinuation(TDocLayout& layout, const TLine& last, TDocPos& out);

}  // namespace qlx
