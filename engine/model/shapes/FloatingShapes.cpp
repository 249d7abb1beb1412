/*
 * Works out where a floating shape sits on its page and which areas the text around it must leave
 * free. CalcPlacedRect turns a stored rectangle and its alignment properties into a placed one;
 * CalcRelativeRect goes the other way after a move. The placed rectangle then feeds
 * TFloatingExclusions: AddShape widens it by the wrap distances, or cuts the wrap polygon into
 * bands first, and appends the result to Rects. FreeSpans and NextClearTop only read Rects, so the
 * shapes must be added before lines are fitted. The last functions lay out the resize handles and
 * apply a drag to the placed rectangle.
 */
#include "engine/model/shapes/FloatingShapes.h"

#include "engine/model/shapes/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlx {

namespace {

// In these frames the Place functions return an offset from the text box, not from the page edge,
// so CalcPlacedRect must add the box offset and insets afterwards.
bool IsLocalFrame(int32_t frame) { return frame == RefFrame::Column || frame == RefFrame::Character; }

// Multiplies in 64 bits before dividing, so no precision is lost first; the quotient is cut
// towards zero. A zero divisor gives 0.
int32_t MulDivClamped(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(a * b / c, INT32_MIN + 1, INT32_MAX));
}

// The nearest of left, centre and right for a Draft view, which cannot show absolute
// offsets; centre competes only for top-and-bottom wrap, where the shape owns its band.
int32_t NearestAlignment(const TRect& stored, int32_t columnWidth, TPlacementKind kind) {
  // Distances are taken in 64 bits between matching points: left edges, middles, right edges. With
  // a column of 9000 and a shape 2000 wide at 3000 they are 3000, 500 and 4000, so top-and-bottom
  // wrap gives 2 (centre) and other kinds give 1 (left). The comparisons are strict, so a tie goes
  // to left, then to centre.
  const int64_t b = stored.Width();
  const int64_t toLeft = std::llabs(int64_t{stored.Left});
  const int64_t toRight = std::llabs(int64_t{stored.Left} + b - columnWidth);
  int32_t best = 1;
  int64_t bestDistance = toLeft;
  if (kind == TPlacementKind::TopAndBottom) {
    const int64_t toCentre = std::llabs(int64_t{stored.Left} + b / 2 - columnWidth / 2);
    if (toCentre < bestDistance) {
      best = 2;
      bestDistance = toCentre;
    }
  }
  if (toRight < bestDistance) best = 3;
  return best;
}

struct TMargins {
  int32_t Left;
  int32_t Right;
};

// With mirrored margins the two sides swap on pages with an odd index; placing and storing both go
// through here, so they agree on the page's margins.
TMargins PageMargins(const TPlacementFrame& f) {
  if (f.MirrorMargins && (f.PageIndex & 1)) return {f.RightMargin, f.LeftMargin};
  return {f.LeftMargin, f.RightMargin};
}

// Codes for posh: 0 keeps the stored offset, 1 is left, 2 centre and 3 right; an unknown code acts
// like an offset from the page edge. Page and margin frames give a page coordinate. The default
// branches serve the column and character frames and give an offset inside the text box.
int32_t PlaceHorizontally(int32_t posh, int32_t frame, int32_t storedLeft, int32_t b, const TPlacementFrame& f) {
  const auto [lm, rm] = PageMargins(f);
  const int32_t w = f.PageWidth;
  const bool draft = f.View != TLayoutView::PrintLayout;
  switch (posh) {
    // The page, the near margin area and the local frames add nothing here: the first two begin at
    // the page edge, and the caller adds the origin of the local ones.
    case 0:
      if (frame == RefFrame::Margin) return storedLeft + lm;
      if (frame == RefFrame::FarMarginArea) return storedLeft + w - rm;
      return storedLeft;
    case 1:
      switch (frame) {
        case RefFrame::Margin: return lm;
        case RefFrame::Page: return lm - b;  // the right edge on the left margin
        case RefFrame::NearMarginArea: return 0;
        case RefFrame::FarMarginArea: return w - rm;
        default: return draft ? 0 : f.ParLeftIndent;
      }
    case 2:
      // Each case halves the room left over in its frame. In the far margin area, a page 12240
      // wide with a right margin of 1800 puts a shape 600 wide at 12240 - 600 - 600 = 11040, which
      // leaves 600 on both sides of it.
      switch (frame) {
        case RefFrame::Margin: return (lm + w - rm - b) / 2;
        case RefFrame::Page: return (w - b) / 2;
        case RefFrame::NearMarginArea: return (lm - b) / 2;
        case RefFrame::FarMarginArea: return w - (rm - b) / 2 - b;
        default: return (f.ColumnWidth - b) / 2;
      }
    case 3:
      switch (frame) {
        case RefFrame::Margin: return w - rm - b;
        case RefFrame::Page: return w - rm;  // the left edge on the right margin
        case RefFrame::NearMarginArea: return lm - b;
        case RefFrame::FarMarginArea: return w - b;
        // Paragraph indents count only in print layout; a draft view aligns to the bare column.
        default: return f.ColumnWidth - (draft ? 0 : f.ParRightIndent) - b;
      }
    default:
      return storedLeft;
  }
}

// The vertical twin of PlaceHorizontally, with codes 1 for top, 2 for centre and 3 for bottom. The
// Margin frame uses BodyTop and BodyBottomMargin, while the margin areas use TopMargin and
// BottomMargin, so the two need not meet at the same line.
int32_t PlaceVertically(int32_t posv, int32_t frame, int32_t storedTop, int32_t h, const TPlacementFrame& f) {
  const int32_t ph = f.PageHeight;
  switch (posv) {
    case 0:
      if (frame == RefFrame::Margin) return f.BodyTop + storedTop;
      if (frame == RefFrame::FarMarginArea) return ph - f.BottomMargin + storedTop;
      return storedTop;
    case 1:
      switch (frame) {
        case RefFrame::Margin: return f.BodyTop;
        case RefFrame::FarMarginArea: return ph - f.BottomMargin;
        default: return 0;  // the page, the top margin area, or the paragraph's own top
      }
    case 2:
      switch (frame) {
        case RefFrame::Margin: return (f.BodyTop + ph - f.BodyBottomMargin - h) / 2;
        case RefFrame::Page: return (ph - h) / 2;
        case RefFrame::NearMarginArea: return (f.TopMargin - h) / 2;
        case RefFrame::FarMarginArea: return ph - (f.BottomMargin - h) / 2 - h;
        default: return f.AnchorBoxTop - h / 2;
      }
    case 3:
      switch (frame) {
        case RefFrame::Margin: return ph - f.BodyBottomMargin - h;
        case RefFrame::Page:
        case RefFrame::FarMarginArea: return ph - h;
        case RefFrame::NearMarginArea: return f.TopMargin - h;
        // Relative to the anchor line, whose position the caller adds: the shape ends where the
        // line begins, before the top inset is added.
        default: return -h;
      }
    default:
      return storedTop;
  }
}

// The range is half open: a rectangle that ends exactly at top, or starts exactly at bottom, does
// not overlap.
bool Overlaps(const TRect& r, int32_t top, int32_t bottom) { return r.Top < bottom && r.Bottom > top; }

// Stored rectangles come from files. Twips beyond this (about 11,000 inches) mean nothing on
// a page; keeping coordinates inside it keeps every sum below from overflowing.
constexpr int32_t kMaxTwips = 1 << 24;

// Each edge is clamped by itself, so a width or height can still reach twice kMaxTwips, and edges
// in the wrong order stay that way.
TRect ClampRect(const TRect& r) {
  const auto c = [](int32_t v) { return std::clamp(v, -kMaxTwips, kMaxTwips); };
  return {c(r.Left), c(r.Top), c(r.Right), c(r.Bottom)};
}

// A polygon is filled row by row. One taller than kMaxBandRows rows (8 twips each, 91
// inches), or needing more than kMaxBandRects rectangles, wraps as its bounding box.
constexpr int32_t kMaxBandRows = 1 << 14;
constexpr std::size_t kMaxBandRects = 1 << 14;

}  // namespace

// Replaces Inside and Outside by a concrete margin area according to the parity of the page,
// because the Place functions have no case for them. CalcPlacedRect and CalcRelativeRect must both
// call it with the same page, area and posv, or a shape would not return to where it was stored.
TFrames MirrorReferenceFrames(TFrames frames, int32_t pageIndex, TAnchorArea area, int32_t posv) {
  const bool even = (pageIndex & 1) == 0;
  if (frames.Horizontal == RefFrame::Inside)
    frames.Horizontal = even ? RefFrame::FarMarginArea : RefFrame::NearMarginArea;
  else if (frames.Horizontal == RefFrame::Outside)
    frames.Horizontal = even ? RefFrame::NearMarginArea : RefFrame::FarMarginArea;
  if (frames.Vertical == RefFrame::Inside)
    frames.Vertical = even ? RefFrame::NearMarginArea : RefFrame::FarMarginArea;
  else if (frames.Vertical == RefFrame::Outside)
    frames.Vertical = even ? RefFrame::FarMarginArea : RefFrame::NearMarginArea;
  // A header or footer has no body margin of its own to align with.
  if (area != TAnchorArea::Body && frames.Vertical == RefFrame::Margin) {
    // Centre and bottom fall back to the whole page. A header's top or offset position is measured
    // from the top margin area instead; in any other non-body area those positions keep the Margin
    // frame.
    if (posv == 2 || posv == 3)
      frames.Vertical = RefFrame::Page;
    else if (area == TAnchorArea::Header)
      frames.Vertical = RefFrame::NearMarginArea;
  }
  return frames;
}

TPlacement CalcPlacedRect(const TRect& storedRect, const TPlacementFrame& f, const TShapeProps& props) {
  TPlacement out;
  const TRect stored = ClampRect(storedRect);
  TRect rect = stored;
  const int32_t b = stored.Width();
  const int32_t h = stored.Height();
  int32_t posh = props.GetProp(ShapeProp::PosH);
  const int32_t posv = props.GetProp(ShapeProp::PosV);
  TFrames frames;
  const bool draft = f.View != TLayoutView::PrintLayout;
  // Page-based frames are ignored in a table cell and in a draft view; everything is measured from
  // the column and the paragraph.
  if (draft || f.InTable) {
    frames = {RefFrame::Column, RefFrame::Column};
  } else {
    frames = MirrorReferenceFrames({props.GetProp(ShapeProp::PosRelH), props.GetProp(ShapeProp::PosRelV)},
                                   f.PageIndex, f.Area, posv);
  }
  if (draft) {
    // An offset or a code above 3 becomes the nearest real alignment, which is also reported to
    // the caller. The stored top is dropped below, so a shape with a vertical offset starts at its
    // anchor line.
    if (posh == 0 || posh > 3) posh = NearestAlignment(stored, f.ColumnWidth, props.Placement);
    out.DraftAlignment = posh;
    rect.Top = 0;
    rect.Bottom = h;
  }
  const int32_t left = PlaceHorizontally(posh, frames.Horizontal, rect.Left, b, f);
  int32_t top = PlaceVertically(posv, frames.Vertical, rect.Top, h, f);
  int32_t x = left;
  // Only local results still need their origin. A stored left of 500 in a column whose box offset
  // is 1800, with no inset, lands at 2300.
  if (IsLocalFrame(frames.Horizontal)) x += f.BoxOffset.X + f.InsetLeft;
  if (IsLocalFrame(frames.Vertical)) top += f.BoxOffset.Y + f.AnchorLineTop + f.InsetTop;
  out.Rect = {x, top, x + b, top + h};
  return out;
}

// Classifies a rectangle that is already placed; unlike NearestAlignment, centre competes here for
// every wrap kind. The result is 1, 2 or 3, and a tie goes to the lower number.
int32_t NearestDraftAlignment(const TRect& placedRect, int32_t columnLeft, int32_t columnWidth) {
  const TRect placed = ClampRect(placedRect);
  const int64_t left = int64_t{placed.Left} - columnLeft;
  const int64_t width = placed.Width();
  const int64_t column = std::clamp(columnWidth, 0, kMaxTwips);
  // The centre distance is doubled first and halved last, so halves of odd widths are not cut off
  // separately. With a column of 9000 and a shape 2000 wide at 3600 the distances are 3600, 100
  // and 3400, which gives 2.
  const int64_t distances[3] = {std::llabs(left), std::llabs(2 * left + width - column) / 2,
                                std::llabs(left + width - column)};
  int32_t best = 0;
  for (int32_t i = 1; i < 3; ++i)
    if (distances[i] < distances[best]) best = i;
  return best + 1;
}

// Measures the shape's left edge from the column's left, middle or right edge, as the alignment
// says. In a column of 9000 starting at 0, a shape at 7000 gives 7000, 2500 or -2000. Clamping all
// inputs first keeps the subtractions within 32 bits.
int32_t DraftAlignedX(int32_t alignment, int32_t placedLeft, int32_t columnLeft, int32_t columnWidth) {
  const int32_t left = std::clamp(placedLeft, -kMaxTwips, kMaxTwips) - std::clamp(columnLeft, -kMaxTwips, kMaxTwips);
  const int32_t column = std::clamp(columnWidth, 0, kMaxTwips);
  if (alignment == 3) return left - column;
  if (alignment == 2) return left - column / 2;
  return left;
}

// Undoes the offset case (code 0) of CalcPlacedRect by subtracting the frame's origin. It writes
// the frames it settled on into props but leaves PosH and PosV alone, so a shape with another
// alignment code is still placed by that code.
TRelativePlacement CalcRelativeRect(const TRect& placedRect, const TPlacementFrame& f, TShapeProps& props) {
  const TRect placed = ClampRect(placedRect);
  TFrames frames{props.GetProp(ShapeProp::PosRelH), props.GetProp(ShapeProp::PosRelV)};
  // A moved shape is stored against its column and paragraph, not a character or line that
  // editing will move away.
  if (frames.Horizontal == RefFrame::Character) frames.Horizontal = RefFrame::Column;
  if (frames.Vertical == RefFrame::Character) frames.Vertical = RefFrame::Column;
  if (f.InTable) frames = {RefFrame::Column, RefFrame::Column};
  // The frames are saved before mirroring. Inside and Outside thus stay in the properties and are
  // resolved again for whatever page the shape lands on.
  props.SetProp(ShapeProp::PosRelH, frames.Horizontal);
  props.SetProp(ShapeProp::PosRelV, frames.Vertical);
  frames = MirrorReferenceFrames(frames, f.PageIndex, f.Area, props.GetProp(ShapeProp::PosV));
  const auto [lm, rm] = PageMargins(f);

  // The origin must match what CalcPlacedRect adds. Frames without a branch begin at the page edge
  // and keep 0. With a left margin of 1800 in the Margin frame, a placed left of 2300 is stored as
  // 500.
  int32_t dx = 0;
  if (frames.Horizontal == RefFrame::Margin)
    dx = lm;
  else if (frames.Horizontal == RefFrame::FarMarginArea)
    dx = f.PageWidth - rm;
  else if (frames.Horizontal == RefFrame::Column)
    dx = f.BoxOffset.X + f.InsetLeft;
  int32_t dy = 0;
  if (frames.Vertical == RefFrame::Margin)
    dy = f.BodyTop;
  else if (frames.Vertical == RefFrame::FarMarginArea)
    dy = f.PageHeight - f.BottomMargin;
  else if (frames.Vertical == RefFrame::Column)
    dy = f.BoxOffset.Y + f.AnchorLineTop + f.InsetTop;
  TRelativePlacement out;
  out.Stored = {placed.Left - dx, placed.Top - dy, placed.Right - dx, placed.Bottom - dy};
  out.VerticalOffset = dy;
  return out;
}

// Returns the area closed to text, in box coordinates from 0 to boxWidth, or nothing for kinds
// that push no text aside. Distances are stored in EMU and used in twips, so 114300 becomes 180.
// Square takes all four distances, tight and through only the sides, top-and-bottom only the upper
// and lower ones.
std::optional<TRect> ApplyWrapDistances(const TRect& rect, int32_t boxWidth, const TShapeProps& props,
                                        TPlacementKind kind) {
  if (kind == TPlacementKind::Inline || kind == TPlacementKind::None) return std::nullopt;
  TRect r = ClampRect(rect);
  const bool sides = kind == TPlacementKind::Square || kind == TPlacementKind::Tight || kind == TPlacementKind::Through;
  if (sides) {
    r.Left -= props.GetProp(ShapeProp::WrapDistLeft) / kEmuPerTwip;
    r.Right += props.GetProp(ShapeProp::WrapDistRight) / kEmuPerTwip;
  }
  if (kind == TPlacementKind::TopAndBottom || kind == TPlacementKind::Square) {
    r.Top -= props.GetProp(ShapeProp::WrapDistTop) / kEmuPerTwip;
    r.Bottom += props.GetProp(ShapeProp::WrapDistBottom) / kEmuPerTwip;
  }
  // The band spans the whole box, so WrapSide has no meaning here and is skipped.
  if (kind == TPlacementKind::TopAndBottom) {
    r.Left = 0;
    r.Right = boxWidth;
    return r;
  }
  switch (props.WrapSide) {
    // Text is kept off a side by stretching the rectangle to that edge of the box.
    case TWrapSide::LeftOnly: r.Right = boxWidth; break;
    case TWrapSide::RightOnly: r.Left = 0; break;
    case TWrapSide::Larger: {
      // Text goes only to the side with more room.
      const int64_t balance = int64_t{r.Left} + r.Right - boxWidth;
      if (balance < 0)
        r.Left = 0;
      else if (balance > 0)
        r.Right = boxWidth;
      break;
    }
    case TWrapSide::Both: break;
  }
  return r;
}

// Scans the polygon row by row and returns rectangles ordered by their tops, and from left to
// right within a band. Fewer than three points, or a polygon without height, give none. A plain
// rectangle from 0,0 to 10,4 has the same span in rows 0 to 3 and comes out as one rectangle.
std::vector<TRect> PolygonToBandRects(const std::vector<TPoint>& polygon) {
  std::vector<TRect> rects;
  if (polygon.size() < 3) return rects;
  int32_t minY = polygon[0].Y;
  int32_t maxY = polygon[0].Y;
  for (const TPoint& p : polygon) {
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  const auto boundingBox = [&polygon, minY, maxY]() {
    int32_t minX = polygon[0].X;
    int32_t maxX = polygon[0].X;
    for (const TPoint& p : polygon) {
      minX = std::min(minX, p.X);
      maxX = std::max(maxX, p.X);
    }
    return std::vector<TRect>{TRect{minX, minY, maxX, maxY}};
  };
  // Subtracting in 64 bits matters because the points may lie at opposite ends of the 32-bit
  // range.
  if (int64_t{maxY} - minY > kMaxBandRows) return boundingBox();
  // Where one edge meets the sampled line, with 1 for an edge running down and -1 for one running
  // up.
  struct TCrossing {
    double X;
    int Winding;
  };
  std::vector<TCrossing> crossings;
  // The spans of the band still open, which began at bandTop. While this is empty, flush adds
  // nothing, so empty rows leave a gap between rectangles.
  std::vector<TBandSpan> previous;
  int32_t bandTop = minY;
  const auto flush = [&](int32_t bandBottom) {
    for (const TBandSpan& s : previous) rects.push_back({s.Left, bandTop, s.Right, bandBottom});
  };
  // Each row of units is sampled at its middle; a unit column belongs to the region when its
  // middle lies inside by the winding rule. Rows with the same spans form one band.
  for (int64_t y64 = minY; y64 <= maxY; ++y64) {
    const auto y = static_cast<int32_t>(y64);
    std::vector<TBandSpan> spans;
    if (y < maxY) {
      const double sy = y + 0.5;
      crossings.clear();
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const TPoint& a = polygon[i];
        const TPoint& b = polygon[(i + 1) % polygon.size()];
        // A horizontal edge crosses no sampled line, and it would divide by zero below.
        if (a.Y == b.Y) continue;
        const bool down = a.Y < b.Y;
        const double y0 = down ? a.Y : b.Y;
        const double y1 = down ? b.Y : a.Y;
        // Points have whole coordinates and the sample lies at a half, so a line never hits a
        // vertex and two edges that meet there are not both counted.
        if (sy < y0 || sy >= y1) continue;
        const double x = a.X + (sy - a.Y) * (static_cast<double>(b.X) - a.X) / (static_cast<double>(b.Y) - a.Y);
        crossings.push_back({x, down ? 1 : -1});
      }
      std::sort(crossings.begin(), crossings.end(), [](const TCrossing& l, const TCrossing& r) { return l.X < r.X; });
      int winding = 0;
      double enter = 0;
      for (const TCrossing& c : crossings) {
        const int before = winding;
        winding += c.Winding;
        // A span opens when the winding leaves zero and closes when it returns to it, so
        // overlapping loops drawn in the same direction count as one solid area.
        if (before == 0 && winding != 0) enter = c.X;
        if (before != 0 && winding == 0) {
          // Finds the first column whose middle is at or past the crossing. Entering at 2.3 and
          // leaving at 5.5 gives 2 and 5, that is columns 2 to 4. A span that covers no column
          // middle is dropped.
          const auto l = static_cast<int32_t>(std::ceil(enter - 0.5));
          const auto r = static_cast<int32_t>(std::ceil(c.X - 0.5));
          if (r > l) {
            // Touching spans are joined, so that rows covering the same columns compare equal and
            // stay in one band.
            if (!spans.empty() && spans.back().Right >= l)
              spans.back().Right = std::max(spans.back().Right, r);
            else
              spans.push_back({l, r});
          }
        }
      }
    }
    if (spans != previous || y == maxY) {
      flush(y);
      // Checked after each finished band, so a jagged polygon stops early rather than building a
      // huge list.
      if (rects.size() > kMaxBandRects) return boundingBox();
      previous = std::move(spans);
      bandTop = y;
    }
  }
  return rects;
}

std::vector<TRect> GetWrapRects(const TShapeProps& props, const TRect& placed, TPlacementKind kind) {
  // One-eighth scale keeps the bands few; the caller multiplies by 8 again.
  // Vertices may reach past the rectangle (the wrap bounds grow to them), but not without end.
  const TRect rect = ClampRect(placed);
  // Vertices may lie up to one full width or height outside the shape on either side. For a shape
  // 2160 wide, a vertex at 10800 of 21600 becomes 135 units, and 135 * 8 = 1080 is the middle
  // again. Only the size of the rectangle is used, so the result is relative to its top left
  // corner.
  const auto within = [](int32_t v) { return std::clamp(v, -kWrapPolygonRange, 2 * kWrapPolygonRange); };
  std::vector<TPoint> scaled;
  for (const TPoint& v : props.WrapPolygonOrDefault())
    scaled.push_back({MulDivClamped(rect.Width(), within(v.X), int64_t{kWrapPolygonRange} * 8),
                      MulDivClamped(rect.Height(), within(v.Y), int64_t{kWrapPolygonRange} * 8)});
  std::vector<TRect> rects = PolygonToBandRects(scaled);

  // Thin bands merge into the rectangle above them when they line up with it, or nearly
  // (within 4 units) while they are at most 4 units tall, so that lines are not broken
  // for slivers. Merged rectangles are unlinked from a list of survivors rather than
  // erased, so the pass stays linear in the bands it looks at.
  const std::size_t n = rects.size();
  // A linked list by index: nextAlive leads to the next rectangle not yet merged, and n marks the
  // end.
  std::vector<std::size_t> nextAlive(n);
  std::vector<bool> alive(n, true);
  for (std::size_t k = 0; k < n; ++k) nextAlive[k] = k + 1;
  // Going upwards means that the bands below have already merged among themselves. The index is
  // signed so that the loop can end below 0, and so that it does not run at all for fewer than two
  // rectangles.
  for (std::ptrdiff_t c = static_cast<std::ptrdiff_t>(n) - 2; c >= 0; --c) {
    TRect& current = rects[static_cast<std::size_t>(c)];
    std::size_t previous = static_cast<std::size_t>(c);
    std::size_t i = nextAlive[previous];
    // A merge lowers current.Bottom, which can bring further bands within reach. Rectangles that
    // do not match, such as a neighbour on the same rows, are stepped over.
    while (i < n && rects[i].Top <= current.Bottom) {
      const TRect& next = rects[i];
      const bool same = next.Left == current.Left && next.Right == current.Right;
      const bool near = std::abs(next.Left - current.Left) <= 4 && std::abs(next.Right - current.Right) <= 4 &&
                        next.Height() <= 4;
      if (same || near) {
        // Only the bottom grows; the sides stay those of the upper band. A band 10..50 followed by
        // one 12..47 that is 3 units tall stays 10..50 and becomes 3 units taller.
        current.Bottom = next.Bottom;
        alive[i] = false;
        nextAlive[previous] = nextAlive[i];
      } else {
        previous = i;
      }
      i = nextAlive[previous];
    }
  }
  // Survivors move forward in place and keep their order by top, which the pass below relies on.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (alive[k]) rects[kept++] = rects[k];
  rects.resize(kept);

  // Tight wrap lets no text into a concave part between two rectangles side by side. The
  // rectangles are in order of their tops, so the ones beside a rectangle follow it until
  // one starts below its bottom.
  if (kind == TPlacementKind::Tight) {
    // The count is fixed first, so the fillers appended in the loop are not themselves paired.
    const std::size_t count = rects.size();
    for (std::size_t a = 0; a < count; ++a)
      for (std::size_t b = a + 1; b < count && rects[b].Top < rects[a].Bottom; ++b) {
        // Copies, because push_back may move the vector's storage while both are still needed.
        const TRect ra = rects[a];
        const TRect rb = rects[b];
        const int32_t top = std::max(ra.Top, rb.Top);
        const int32_t bottom = std::min(ra.Bottom, rb.Bottom);
        if (top >= bottom) continue;
        // The filler covers only the rows both share: 0..10 beside 30..40 gets 10..30 on those
        // rows. Fillers are appended at the end, so the result is no longer ordered by top.
        if (rb.Left > ra.Right) rects.push_back({ra.Right, top, rb.Left, bottom});
        if (ra.Left > rb.Right) rects.push_back({rb.Right, top, ra.Left, bottom});
      }
  }
  return rects;
}

// --- exclusions ---

void TFloatingExclusions::AddShape(const TShapeProps& props, TPlacementKind kind, const TRect& placedRect,
                                   int32_t boxWidth, std::vector<TRect>* cache) {
  // Inline and unwrapped shapes add nothing. A polygon counts only for tight and through wrap, and
  // only if the shape has its own; otherwise one widened rectangle is added.
  const TRect placed = ClampRect(placedRect);
  if (kind == TPlacementKind::Inline || kind == TPlacementKind::None) return;
  const bool polygon = (kind == TPlacementKind::Tight || kind == TPlacementKind::Through) && props.HasWrapPolygon();
  if (!polygon) {
    if (const auto r = ApplyWrapDistances(placed, boxWidth, props, kind)) Rects.push_back(*r);
    return;
  }
  std::vector<TRect> local;
  const std::vector<TRect>* units = &local;
  // An empty cache means not worked out yet and is filled here; a filled one is used as it is, so
  // the caller must empty it when the shape changes.
  if (cache && !cache->empty()) {
    units = cache;
  } else {
    local = GetWrapRects(props, placed, kind);
    if (cache) *cache = local;
  }
  for (const TRect& u : *units) {
    // Units become twips again and move to the shape's place, which is why cached bands survive a
    // move. Each band is widened separately, so with wrap on the larger side different bands may
    // leave different sides open.
    const TRect band{placed.Left + u.Left * 8, placed.Top + u.Top * 8, placed.Left + u.Right * 8,
                     placed.Top + u.Bottom * 8};
    if (const auto r = ApplyWrapDistances(band, boxWidth, props, kind)) Rects.push_back(*r);
  }
}

// Reads PlacedRect, so the shape must have been placed first. The bands go back to the shape only
// if it had none and some were made; kinds without a polygon leave the cache untouched.
void TFloatingExclusions::AddShape(TShape& shape, bool draftView, int32_t boxWidth) {
  const TPlacementKind kind = shape.GetWrapKind(draftView);
  // The bands depend only on the shape's size and polygon, so they are worked out once and
  // kept with the shape until its geometry changes.
  std::vector<TRect> cache = shape.CachedWrapRects();
  const bool wasCached = shape.HasCachedWrapRects();
  AddShape(shape.Props, kind, shape.PlacedRect, boxWidth, &cache);
  if (!wasCached && !cache.empty()) shape.SetCachedWrapRects(std::move(cache));
}

// Appends to out without clearing it, in the order the shapes were added.
void TFloatingExclusions::CollectExclusions(int32_t top, int32_t bottom, std::vector<TRect>& out) const {
  for (const TRect& r : Rects)
    if (Overlaps(r, top, bottom)) out.push_back(r);
}

// Sweeps from left to right over the rectangles that touch the line and returns the gaps at least
// minWidth wide. Between 0 and 9000, with 2000..4000 blocked and a minimum of 1000, the result is
// 0..2000 and 4000..9000. Overlapping rectangles are fine, since x only moves right.
std::vector<TBandSpan> TFloatingExclusions::FreeSpans(int32_t top, int32_t bottom, int32_t left, int32_t right,
                                                      int32_t minWidth) const {
  std::vector<TRect> blocking;
  CollectExclusions(top, bottom, blocking);
  std::sort(blocking.begin(), blocking.end(), [](const TRect& a, const TRect& b) { return a.Left < b.Left; });
  std::vector<TBandSpan> spans;
  int32_t x = left;
  for (const TRect& r : blocking) {
    // Already covered by an earlier rectangle, or wholly left of the line.
    if (r.Right <= x) continue;
    // The list is sorted by left edge, so nothing later can reach into the line either.
    if (r.Left >= right) break;
    if (r.Left - x >= minWidth) spans.push_back({x, r.Left});
    x = std::max(x, r.Right);
  }
  if (right - x >= minWidth) spans.push_back({x, right});
  return spans;
}

// Gives the lowest bottom among the rectangles that overlap the range, or nothing when the range
// is clear. A shape further down may block the new position, so a caller has to test again from
// there.
std::optional<int32_t> TFloatingExclusions::NextClearTop(int32_t top, int32_t bottom) const {
  std::optional<int32_t> lowest;
  for (const TRect& r : Rects)
    if (Overlaps(r, top, bottom)) lowest = std::max(lowest.value_or(r.Bottom), r.Bottom);
  return lowest;
}

// --- resizing ---

std::vector<TResizeHandle> GetResizeHandles(const TRect& view, int32_t s, bool editingWrapOutline) {
  std::vector<TResizeHandle> handles;
  if (editingWrapOutline) return handles;
  // Handles sit on the edges, but on a small view they are pushed outwards so that they do not
  // cover each other. With s = 8, a view 0..100 puts them at -3, 46 and 95, while 0..10 puts them
  // at -11, 1 and 13.
  const auto near = [s](int32_t a, int32_t b) { return std::min(a + 1 - s / 2, (a + b) / 2 - 2 * s); };
  const auto far = [s](int32_t a, int32_t b) { return std::max(b - s / 2 - 1, (a + b) / 2 + s); };
  const auto middle = [s](int32_t a, int32_t b) { return (a + b) / 2 - s / 2; };
  const int32_t xs[3] = {near(view.Left, view.Right), middle(view.Left, view.Right), far(view.Left, view.Right)};
  const int32_t ys[3] = {near(view.Top, view.Bottom), middle(view.Top, view.Bottom), far(view.Top, view.Bottom)};
  const bool wide = view.Width() >= 3 * s;
  const bool tall = view.Height() >= 3 * s;
  int32_t number = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1) continue;
      // Counted before the size test, so a hidden handle still uses up its number: 1 to 3 are the
      // top row, 4 and 5 the sides, 6 to 8 the bottom row. CalcResizedRect depends on these
      // numbers.
      ++number;
      if ((row != 1 && col == 1 && !wide) || (row == 1 && !tall)) continue;
      handles.push_back({number, {xs[col], ys[row], xs[col] + s, ys[row] + s}});
    }
  return handles;
}

// The drag is measured in view units and applied as a ratio to the placed size, so the zoom
// cancels out. A view without width or height leaves that direction unscaled.
TRect CalcResizedRect(const TRect& placed, const TRect& view, int32_t handle, TSize dragSize, bool lockAspect) {
  double fx = view.Width() > 0 ? static_cast<double>(dragSize.Width) / view.Width() : 1.0;
  double fy = view.Height() > 0 ? static_cast<double>(dragSize.Height) / view.Height() : 1.0;
  const bool corner = handle == 1 || handle == 3 || handle == 6 || handle == 8;
  if (handle == 2 || handle == 7) fx = 1.0;
  if (handle == 4 || handle == 5) fy = 1.0;
  // The larger factor wins on both axes. A shape of 2880 x 1440 shown as 192 x 96 and dragged to
  // 288 x 96 by handle 8 gets factor 1.5 and becomes 4320 x 2160.
  if (corner && lockAspect) fx = fy = std::max(fx, fy);
  const auto side = [](int32_t length, double factor) {
    const double v = std::round(length * factor);
    // A side never gets shorter than 72 twips, even when the drag passes the opposite edge and the
    // factor turns negative.
    return static_cast<int32_t>(std::clamp(v, 72.0, 1.0e9));
  };
  const int32_t w = side(placed.Width(), fx);
  const int32_t h = side(placed.Height(), fy);
  TRect r = placed;
  // The edge opposite the handle stays where it is: left handles move Left, and top handles below
  // move Top.
  if (handle == 1 || handle == 4 || handle == 6)
    r.Left = r.Right - w;
  else
    r.Right = r.Left + w;
  if (handle == 1 || handle == 2 || handle == 3)
    r.Top = r.Bottom - h;
  else
    r.Bottom = r.Top + h;
  return r;
}

}  // namespace qlx
