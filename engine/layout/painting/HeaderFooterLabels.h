// The names the page painter writes beside a header or footer while one is edited: which of a
// section's headers the page shows ("First Page Header", "Even Page Header", ...), with the
// section's number when the document has several, and the size of the label font.
#pragma once

#include "engine/model/sections/Section.h"
#include "platform/Types.h"

#include <cstdint>

namespace qlx {

// The label of the header or footer a page shows from `slot`; "Section %d %s" when the
// document has more than one section. `facingPages`: odd and even pages are told apart.
String HeaderFooterLabelText(THeaderFooterSlot slot, bool facingPages, int32_t sectionNumber, int32_t sectionCount);

// The label font's size in points: 8, or 7 at a zoom of 50% or less.
int32_t HeaderFooterLabelPoints(int32_t zoom);

}  // namespace qlx
