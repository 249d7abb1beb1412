// What lies around the text under a point of the document window, added to the mouse's hit:
// the page under the point or the band above a page that hides or shows the space between
// pages, the header and footer zones, the handles of the table under the pointer, the zones
// just inside a cell's left and top edges that select a cell or a column, the band left of a
// row that selects the row, and the note and
// field range objects at the character.
#pragma once

#include "platform/Types.h"

#include <cstdint>

namespace qlx {

class TDocForm;
class TDocView;
struct TMouseHit;

// Whether document y lies in the band above a page: from 5 pixels above its top (10 above
// the first page's top, at most 10, when the space between pages is shown) to 1 below it.
bool InPageGapBand(const TRect& page, int32_t y, bool spaceHidden);
// The page whose rectangle holds a document point (Print Layout: both axes; the draft views:
// the vertical position), -1 for none; pageGap tells the band above a page (Print Layout).
int32_t PageUnderPoint(TDocView& view, TPoint document, bool& pageGap);

// The cell zones of a cell box (window pixels) at a window point: the band 4 pixels wide
// starting 2 right of the left edge selects the cell; in the first row, the band 4 high
// starting 1 below the top selects the column.
bool InCellSelectionZone(const TRect& cell, TPoint window);
bool InColumnSelectionZone(const TRect& cell, TPoint window, bool firstRow);
// The row zone: left of a row's cell box by more than 5 pixels, as far as the selection bar
// reaches, within the box's height.
bool InRowSelectionZone(const TRect& cell, TPoint window, int32_t barWidth);

// Fills the hit's page, gap, zone, table handle, cell zone and range object fields.
void FillHitSurroundings(TDocForm& form, TPoint window, TMouseHit& hit);

}  // namespace qlx
