// Column geometry of a section: the horizontal extent of each column of a section's column
// block within the page's text width (equal columns get their width here, and the gap between
// them is capped), and scaling custom column widths so that they fill the text width.
#pragma once

#include "engine/model/sections/PageFormat.h"
#include "engine/model/sections/Section.h"

namespace qlx {

// Column n (0-based) of the block. Equal columns need at least two columns; a single column
// takes the page's text width directly.
void CalcColumnGeometry(const TSectColumns& columns, const TPageFormat& pageFormat, int n, TColumnGeometry& out);

// Custom columns (two or more) whose widths and gaps do not add up to the text width get
// their widths scaled in proportion; the gaps stay.
void ScaleColumnWidthsToText(TSectColumns& columns, const TPageFormat& pageFormat);

}  // namespace qlx
