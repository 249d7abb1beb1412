// The border lines of one table part as the page painter collects them: every cell edge
// becomes a segment on a horizontal or vertical line; where two cells' borders lie on the same
// stretch of a line, the stronger border wins that stretch, so each piece of every line is
// drawn once, with the border that takes precedence. Positions are target pixels.
#pragma once

#include "engine/model/formats/BorderSets.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qlx {

enum class TSegmentAxis : uint8_t { Horizontal, Vertical };

struct TBorderSegment {
  TSegmentAxis Axis = TSegmentAxis::Horizontal;
  int32_t Position = 0;  // y of a horizontal line, x of a vertical one
  int32_t Start = 0;     // along the line, end exclusive
  int32_t End = 0;
  TBorder Border{};
};

// Which of two borders is drawn where both claim a stretch: 1 for a, -1 for b, 0 when they
// are equal. A mixed (undefined) style loses to any other; a real line beats no line; a single
// line beats another line style; then the wider line wins, then the darker colour (automatic
// counts as black). The order is symmetric, so it never depends on which cell came first.
int BorderPrecedence(const TBorder& a, const TBorder& b);
bool SameBorder(const TBorder& a, const TBorder& b);

class TBorderSegments {
 public:
  // With gridlines, borders of style none are kept (as gridlines); without, they add nothing.
  explicit TBorderSegments(bool gridlines) : Gridlines(gridlines) {}

  // Adds a border on [start, end) of a line; where it overlaps segments already on that line
  // the stronger border keeps each overlapping piece. An empty stretch adds nothing.
  void Add(TSegmentAxis axis, int32_t position, int32_t start, int32_t end, const TBorder& border);

  // Every segment, neighbours of equal borders on a line merged, weakest border first so that
  // stronger borders are painted over weaker ones where lines cross.
  std::vector<TBorderSegment> InPaintOrder() const;

 private:
  bool Gridlines;
  // One chain per line, sorted by start, without overlaps.
  std::map<std::pair<TSegmentAxis, int32_t>, std::vector<TBorderSegment>> Chains;
};

}  // namespace qlx
