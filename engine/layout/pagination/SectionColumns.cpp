/*
 * Turns a section's column settings into horizontal extents measured from the left of the column
 * block, and rescales custom widths in place; neither function keeps state.
 */
#include "engine/layout/pagination/SectionColumns.h"

#include "foundation/units/IntMath.h"

#include <algorithm>

namespace qlx {

void CalcColumnGeometry(const TSectColumns& columns, const TPageFormat& pageFormat, int n, TColumnGeometry& out) {
  const int32_t count = std::clamp(columns.ColumnCount, 1, kMaxSectionColumns);
  // An index outside the block falls back to the nearest column.
  n = std::clamp(n, 0, count - 1);
  if (columns.EqualColumns) {
    const int32_t textWidth = pageFormat.TextWidth;
    // The cap keeps at least 30% of the text width for the columns themselves.
    const int32_t gap = count > 1 ? std::min(columns.ColumnSpacing, textWidth * 7 / 10 / (count - 1)) : 0;
    // With text width 9000, three columns and spacing 720, the width is (9000 - 1440) / 3 = 2520;
    // column 1 starts at 3240 and its hit range is 2880 to 6120.
    const int32_t width = std::max(0, (textWidth - gap * (count - 1)) / count);
    out.X = n * (gap + width);
    out.Width = width;
    out.Gap = gap;
    out.HitLeft = out.X - (n > 0 ? gap / 2 : 0);
    out.HitRight = out.X + width;
  } else {
    // Copies the stored width and gap; the position and hit range are then set from the columns
    // before it.
    out = columns.Columns[static_cast<std::size_t>(n)];
    int32_t x = 0;
    for (int i = 0; i < n; ++i) x += columns.Columns[static_cast<std::size_t>(i)].Width + columns.Columns[static_cast<std::size_t>(i)].Gap;
    out.X = x;
    out.HitLeft = x - (n > 0 ? columns.Columns[static_cast<std::size_t>(n - 1)].Gap / 2 : 0);
    out.HitRight = x + out.Width;
  }
  if (n < count - 1) out.HitRight += out.Gap / 2;
}

void ScaleColumnWidthsToText(TSectColumns& columns, const TPageFormat& pageFormat) {
  if (columns.EqualColumns || columns.ColumnCount < 2 || columns.ColumnCount > kMaxSectionColumns) return;
  int32_t widths = 0;
  int32_t gaps = 0;
  for (int i = 0; i < columns.ColumnCount; ++i) {
    widths += columns.Columns[static_cast<std::size_t>(i)].Width;
    if (i + 1 < columns.ColumnCount) gaps += columns.Columns[static_cast<std::size_t>(i)].Gap;
  }
  // Also keeps the division below from a zero total.
  if (widths <= 0 || widths + gaps == pageFormat.TextWidth) return;
  for (int i = 0; i < columns.ColumnCount; ++i) {
    int32_t& w = columns.Columns[static_cast<std::size_t>(i)].Width;
    // Widths 3000 and 3000 with gap 1000 in text width 9000 each become 4000.
    w = MulDiv(w, pageFormat.TextWidth - gaps, widths);
  }
}

}  // namespace qlx
