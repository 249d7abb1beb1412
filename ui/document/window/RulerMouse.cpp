/*
 * Turns mouse presses, moves and releases on the rulers into changes of margins, indents, tab
 * stops and column gaps. A press hit-tests the layout and keeps the code, the pointer's offset and
 * the snapshot. Each move that drags an item builds a new snapshot from that first one and paints
 * it, leaving the document alone. The release compares the shown snapshot with the first, puts the
 * first back on the ruler and performs one operation with the new values. Clicks on the text band
 * and in the corner act at once, without a drag.
 */
#include "ui/document/window/RulerMouse.h"

#include "engine/layout/view/DocView.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/formats/ParFormat.h"
#include "engine/model/sections/RulerSnap.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "platform/Unicode.h"
#include "ui/document/window/Ruler.h"
#include "ui/commands/CommandManager.h"
#include "ui/sounds/SoundEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qlx {
namespace {

// A stop dragged this far above or below the ruler is taken off.
constexpr int32_t kTabRemoveDistance = 12;
// The paragraph, page settings and columns numbers are the same ones BuildRulerMenu puts in the
// pop-up, so a double click and the menu run the same commands. Change them together.
constexpr int32_t kParagraphDialogCommand = 9000;
constexpr int32_t kTabsDialogAtStopCommand = 209100;
constexpr int32_t kPageSettingsCommand = 260;
constexpr int32_t kColumnsDialogCommand = 15600;
constexpr int32_t kTabPlacedSound = 11060;

// The fallback of 96 keeps the divisions by the resolution valid when a snapshot has none.
int32_t RulerMousePpi(const TRulerState& state) { return state.PixelsPerInch > 0 ? state.PixelsPerInch : 96; }

// Right and bottom are exclusive, so rectangles that touch never claim the same pixel.
bool InRulerRect(int32_t left, int32_t top, int32_t right, int32_t bottom, TPoint p) {
  return p.X >= left && p.X < right && p.Y >= top && p.Y < bottom;
}

// The value a ruler hint shows: twips in the unit, two decimals at most.
std::string RulerValueText(int32_t twips, uint8_t unit) {
  static constexpr double kTwipsPerUnit[] = {566.929, 1440.0, 20.0, 240.0, 56.6929};
  static constexpr const char* kUnitNames[] = {" cm", "\"", " pt", " pc", " mm"};
  const uint8_t u = unit < 5 ? unit : 1;
  char text[48];
  // 720 twips in inches print as "0.50" and are shown as 0.5; 1440 print as "1.00" and are shown
  // as 1. The two decimals are always printed, so the point stops the stripping of zeros: 10.00
  // becomes 10 and not 1.
  std::snprintf(text, sizeof text, "%.2f", twips / kTwipsPerUnit[u]);
  std::string shown = text;
  while (!shown.empty() && shown.back() == '0') shown.pop_back();
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  return shown + kUnitNames[u];
}

}  // namespace

// Tests run from the widest target to the most specific, and a later group replaces the hit of an
// earlier one: band or margin edge, column gap, marker, tab stop. Offset is the pointer's distance
// from the item's own x, which the drag subtracts so the item doesn't jump to the pointer.
// TabIndex holds the column for gap hits, the stop for tab hits, and -1 for margins and markers.
TRulerHit HitTestHorizontalRuler(const TRulerState& state, const TRulerLayout& layout, TPoint p, bool printLayout) {
  TRulerHit hit;
  if (!state.HasPage) return hit;
  using namespace RulerMetric;
  const int32_t bandBottom = BandTop + BandHeight;
  const int32_t half = MarkerWidth / 2;
  if (InRulerRect(layout.TextRect.Left, BandTop, layout.TextRect.Right, bandBottom, p)) {
    hit.Code = RulerHit::TextBand;
  } else if (printLayout && InRulerRect(layout.TextRect.Left - MarginGrabZone, BandTop, layout.TextRect.Left, bandBottom, p)) {
    // The grab zones lie outside the text band, three pixels into each margin, so a press on the
    // band's first or last pixel column still counts as the band.
    hit = {RulerHit::LeftMarginEdge, p.X - layout.TextRect.Left, -1};
  } else if (printLayout && InRulerRect(layout.TextRect.Right, BandTop, layout.TextRect.Right + MarginGrabZone, bandBottom, p)) {
    hit = {RulerHit::RightMarginEdge, p.X - layout.TextRect.Right, -1};
  }
  // The gaps between columns, widened by the edge zone: their edges, the grip that moves a gap
  // between unequal columns, and the gap itself.
  const int32_t zone = ColumnGapEdgeZone;
  for (size_t i = 0; i < layout.GapRects.size(); ++i) {
    const TRect& gap = layout.GapRects[i];
    if (!InRulerRect(gap.Left - zone, BandTop, gap.Right + zone, bandBottom, p)) continue;
    const int32_t column = int32_t(i);
    const int32_t centre = (gap.Left + gap.Right) / 2;
    // The left edge is tested first, so it wins where a narrow gap makes the zones overlap. For a
    // gap from 300 to 340, x 298 to 301 is the left edge and 338 to 341 the right one.
    if (p.X < gap.Left + zone) hit = {RulerHit::GapLeftEdge, p.X - gap.Left, column};
    else if (p.X >= gap.Right - zone) hit = {RulerHit::GapRightEdge, p.X - gap.Right, column};
    else if (state.Columns.Block.EqualColumns == 0 && std::abs(p.X - centre) <= ColumnGapGrip / 2 + 1)
      hit = {RulerHit::GapGrip, p.X - centre, column};
    else hit = {RulerHit::ColumnGap, 0, column};
    break;
  }
  // The markers, later ones overriding earlier ones: first line (from the top), hanging and
  // right (the lower triangles), the left box below the band.
  const int32_t lowerTop = bandBottom - MarkerHeight + 2;
  // Within this chain the first match is taken. The first-line marker covers rows 2 to 7, the
  // lower triangles start at row 12, and the left box begins at row 17 where the hanging marker
  // ends, so the parts at the left indent don't overlap vertically.
  if (InRulerRect(layout.FirstIndentX - half, FirstMarkerTop, layout.FirstIndentX + half + 1, FirstMarkerTop + 6, p)) {
    hit = {RulerHit::FirstIndent, p.X - layout.FirstIndentX, -1};
  } else if (InRulerRect(layout.LeftIndentX - half, lowerTop, layout.LeftIndentX + half + 1, bandBottom - 1, p)) {
    hit = {RulerHit::HangingIndent, p.X - layout.LeftIndentX, -1};
  } else if (InRulerRect(layout.LeftIndentX - half, bandBottom - 1, layout.LeftIndentX + half + 1,
                         bandBottom - 1 + LeftBoxHeight, p)) {
    hit = {RulerHit::LeftIndentBox, p.X - layout.LeftIndentX, -1};
  } else if (InRulerRect(layout.RightIndentX - half, lowerTop, layout.RightIndentX + half + 1, bandBottom, p)) {
    hit = {RulerHit::RightIndent, p.X - layout.RightIndentX, -1};
  }
  // A tab stop's glyph wins over any marker.
  for (size_t i = 0; i < layout.Tabs.size(); ++i) {
    const int32_t x = layout.Tabs[i].X;
    // The target is 7 pixels wide around the stop. Where two stops stand closer than that, the one
    // earlier in the layout is taken.
    if (InRulerRect(x - 3, bandBottom - TabGlyphHeight, x + 4, bandBottom + 1, p)) {
      hit = {RulerHit::TabStop, p.X - x, int32_t(i)};
      break;
    }
  }
  return hit;
}

namespace {

// The value on the unit's grid; the value at the drag's start catches the pointer within
// 96 twips. With Alt held (where allowed) the value stays as the pointer gives it.
int32_t SnapRulerValue(int32_t twips, uint8_t unit, const int32_t* start, bool altHeld) {
  // A null start means there is no earlier value to catch the pointer, as when a new stop is
  // added.
  return SnapRulerPosition(twips, start ? *start : kUndefined32, {},
                           altHeld ? TRulerSnapMode::KeepPosition : TRulerSnapMode::Snap,
                           static_cast<TMeasurementUnit>(unit < 5 ? unit : 1));
}

}  // namespace

// The grab zones lie just outside the white band and so overlap the margin areas. They are tested
// first, or the areas would hide them.
TRulerHit HitTestVerticalRuler(const TRulerState& state, const TRulerLayout& layout, TPoint p) {
  TRulerHit hit;
  if (!state.HasPage || p.X < layout.PageRect.Left || p.X >= layout.PageRect.Right) return hit;
  const TRect& band = layout.TextRect;
  const int32_t grab = RulerMetric::MarginGrabZone;
  if (p.Y >= band.Top - grab && p.Y < band.Top) return {RulerHit::TopMarginEdge, p.Y - band.Top, -1};
  if (p.Y >= band.Bottom && p.Y < band.Bottom + grab) return {RulerHit::BottomMarginEdge, p.Y - band.Bottom, -1};
  if (p.Y >= layout.TopArea.Top && p.Y < layout.TopArea.Bottom) hit.Code = RulerHit::TopArea;
  else if (p.Y >= band.Top && p.Y < band.Bottom) hit.Code = RulerHit::TextBand;
  else if (p.Y >= layout.BottomArea.Top && p.Y < layout.BottomArea.Bottom) hit.Code = RulerHit::BottomArea;
  return hit;
}

// Works on a copy of the press snapshot and changes exactly one field of it, so the result depends
// only on where the pointer is now and not on the moves before. The same boundary stands for
// different values: in body text the upper one is the top margin, in a header the header distance,
// in a footer the bottom margin.
TRulerState DragVerticalMargin(const TRulerState& start, uint8_t code, int32_t y, bool altOff) {
  TRulerState next = start;
  const bool upper = code == RulerHit::TopMarginEdge;
  const bool header = start.EditedZone == 1, footer = start.EditedZone == 2;
  const int32_t height = start.PageHeight;
  // At least 180 twips of body stay between the margins. A page 15840 high with a bottom margin of
  // 1440 lets the top margin grow to 14220.
  const int32_t bodyLimitFromTop = height - start.BottomMargin - 180;
  const int32_t bodyLimitFromBottom = height - start.TopMargin - 180;
  // The header and footer distances may take up to 40% of the page height, 6336 twips on a page of
  // 15840.
  const int32_t distanceLimit = height * 40 / 100;
  // Which value the boundary stands for, how far it may go, and the distance below which a
  // margin bordering the edited header or footer does not go.
  int32_t* field = nullptr;
  int32_t limit = 0, floor = 0;
  if (upper) {
    if (footer) field = &next.BottomMargin, limit = bodyLimitFromBottom, floor = start.FooterDistance;
    else if (header) field = &next.HeaderDistance, limit = distanceLimit;
    else field = &next.TopMargin, limit = bodyLimitFromTop;
  } else {
    if (header) field = &next.TopMargin, limit = bodyLimitFromTop, floor = start.HeaderDistance;
    else if (footer) field = &next.FooterDistance, limit = distanceLimit;
    else field = &next.BottomMargin, limit = bodyLimitFromBottom;
  }
  // Measured from the page edge the value counts from: the footer's upper boundary and the
  // lower boundary outside header editing from the bottom.
  const bool fromTop = upper ? !footer : header;
  // The page's bottom comes from the same twips-to-pixels rounding that the snapshot's geometry
  // uses, so values counted from the bottom start at a whole ruler pixel.
  const int32_t pageBottom = start.PageTop + RulerTwipsToPixels(start, height);
  const int32_t distance = fromTop ? y - start.PageTop : pageBottom - y;
  // The old value is kept apart because it serves twice: as the value that catches the pointer and
  // as a bound on the floor. With a footer distance of 720 a bottom margin of 1440 can shrink to
  // 720, while one that was already 500 may stay at 500 instead of being pushed up.
  const int32_t was = *field;
  int32_t value = distance < 0 ? 0 : int32_t(std::lround(distance * 1440.0 / RulerMousePpi(start)));
  // The clamp follows the snapping, since a grid position may lie past the limit. The inner max
  // keeps the range valid on a page too small for its margins.
  value = std::clamp(SnapRulerValue(value, start.Unit, &was, altOff), 0, std::max(0, limit));
  *field = std::max(value, std::min(floor, was));
  return next;
}

namespace {

// The snapping grid's step in twips: half a subdivision of the unit.
int32_t RulerGridStepTwips(uint8_t unit) {
  static constexpr double kTwipsPerUnit[] = {1440.0 / 2.54, 1440.0, 20.0, 240.0, 1440.0 / 25.4};
  const uint8_t u = unit < 5 ? unit : 1;
  // At least 1, because SnapEqualColumnGap divides by the step.
  return std::max<int32_t>(1, int32_t(std::lround(RulerGridHundredths(TMeasurementUnit(u)) * kTwipsPerUnit[u] / 100.0)));
}

// Ruler x to twips from the text's left edge (the left margin).
int32_t RulerXToTextTwips(const TRulerState& state, int32_t x) {
  // The distance from the page edge is rounded before the margin is taken off. With the page at 20
  // and 96 pixels per inch, x 212 is 2880 twips from the page edge, or 1440 from the text with a
  // margin of 1440.
  return int32_t(std::lround((x - state.PageLeft) * 1440.0 / RulerMousePpi(state))) - state.LeftMargin;
}

// Equal columns: the spacing on the grid (half a subdivision of the unit) that brings the
// dragged edge nearest the pointer; the spacing at the press stays unless another is nearer.
int32_t SnapEqualColumnGap(const TRulerState& start, int32_t column, bool rightEdge, int32_t pointer) {
  // Changing the shared spacing moves every column, so the edge under the pointer can't be
  // converted into a gap directly. The search instead computes where the dragged edge would land
  // for each spacing on the grid and keeps the closest.
  const TSectColumns& block = start.Columns.Block;
  const int32_t count = std::clamp(block.ColumnCount, 2, kMaxSectionColumns);
  const int32_t textWidth = RulerTextWidth(start);
  const auto edgeFor = [&](int32_t gap) {
    // With a text width of 9360 and two columns, a gap of 720 leaves columns of 4320, so gap 0
    // runs from 4320 to 5040. A gap of 1080 would put its edges at 4140 and 5220. The 64-bit
    // arithmetic keeps the products from overflowing.
    const int64_t width = std::max<int64_t>(0, (int64_t(textWidth) - int64_t(gap) * (count - 1)) / count);
    const int64_t end = int64_t(column) * (gap + width) + width;
    return rightEdge ? end + gap : end;
  };
  const int32_t step = RulerGridStepTwips(start.Unit);
  const TColumnGeometry now = RulerColumnGeometry(start, column);
  // The search starts from the present spacing, which need not be on the grid. Only a strictly
  // smaller distance replaces it, so a tie changes nothing.
  int32_t best = now.Gap;
  int64_t bestDistance = std::llabs(edgeFor(best) - pointer);
  for (int32_t n = step > 0 ? textWidth / step : 0; n >= 0; --n) {
    const int32_t gap = n * step;
    // The columns keep at least 30% of the text width, as their layout does.
    if (int64_t(gap) * (count - 1) > int64_t(textWidth) * 7 / 10) continue;
    const int64_t distance = std::llabs(edgeFor(gap) - pointer);
    if (distance < bestDistance) best = gap, bestDistance = distance;
  }
  return best;
}

}  // namespace

// Builds the column block for a dragged gap from the press snapshot. Equal columns change only
// their common spacing. Unequal columns trade width between the dragged gap and its neighbours, so
// the columns further along stay where they are.
TRulerState DragColumnGap(const TRulerState& start, uint8_t code, int32_t column, int32_t x, bool altOff) {
  TRulerState next = start;
  TSectColumns& block = next.Columns.Block;
  const int32_t count = block.ColumnCount;
  // A gap needs a column on both sides, and the upper bound keeps the indexing below within the
  // block's array.
  if (column < 0 || column + 1 >= count || count > kMaxSectionColumns) return next;
  const int32_t pointer = RulerXToTextTwips(start, x);
  const TColumnGeometry here = RulerColumnGeometry(start, column);
  const TColumnGeometry after = RulerColumnGeometry(start, column + 1);
  if (block.EqualColumns != 0) {
    // Alt has no effect here: the spacing of equal columns comes from the grid search alone. A
    // grip code leaves the block as it was.
    if (code != RulerHit::GapGrip) block.ColumnSpacing = SnapEqualColumnGap(start, column, code == RulerHit::GapRightEdge, pointer);
    return next;
  }
  TColumnGeometry& own = block.Columns[size_t(column)];
  TColumnGeometry& following = block.Columns[size_t(column + 1)];
  const int32_t widthStart = here.Width, gapStart = here.Gap, nextStart = after.Width;
  if (code == RulerHit::GapLeftEdge) {
    // The gap's right edge stays and the column on the left gives or takes the width, so width
    // plus gap is constant. A column of 4000 with a gap of 720 can be squeezed until the gap
    // reaches 3776, which leaves it 944.
    int32_t gap = SnapRulerValue(after.X - pointer, start.Unit, &gapStart, altOff);
    gap = std::clamp(gap, 0, (widthStart + gapStart) * 4 / 5);
    own.Width = widthStart + gapStart - gap;
    own.Gap = gap;
  } else if (code == RulerHit::GapRightEdge) {
    // The mirror case: the gap's left edge stays and the following column pays. The gap may take
    // at most 4/5 of what the two share.
    int32_t gap = SnapRulerValue(pointer - (here.X + widthStart), start.Unit, &gapStart, altOff);
    gap = std::clamp(gap, 0, (gapStart + nextStart) * 4 / 5);
    own.Gap = gap;
    following.Width = gapStart + nextStart - gap;
  } else if (code == RulerHit::GapGrip) {
    // Each column keeps half an inch unless it was narrower already.
    int32_t width = std::max(std::min(720, widthStart), pointer - gapStart / 2 - here.X);
    // The pointer stands on the gap's centre, hence the half gap taken off to get the left
    // column's width. For a column at 0 that is 3000 wide with a gap of 720, a pointer at 3360
    // gives 3000 again.
    width = SnapRulerValue(width, start.Unit, &widthStart, altOff);
    // Snapping may leave the allowed range, so both bounds are applied after it. With columns of
    // 3000 and 5640 the left one stops at 7920, which leaves 720 on the right. If the right one
    // was only 500 wide, the left one can't grow beyond its 3000.
    width = std::min(width, std::max(widthStart + nextStart - 720, widthStart));
    width = std::max(width, std::min(720, widthStart));
    own.Width = width;
    following.Width = widthStart + nextStart - width;
  }
  return next;
}

TRulerMouse::TRulerMouse(TRuler& ruler) : Ruler(ruler) {}

// Twips from the caret column's left edge, where indents and tab stops count from.
int32_t TRulerMouse::TwipsFromTextLeft(int32_t x) const {
  // Measures against the snapshot on screen rather than the press snapshot. That is sound for
  // indent and tab drags, which leave the page, margins and columns untouched; margin and gap
  // drags measure from the press snapshot instead.
  const TRulerState& state = Ruler.State();
  int32_t columnLeft = 0, columnWidth = 0;
  RulerColumnOffsets(state, columnLeft, columnWidth);
  return RulerXToTextTwips(state, x) - columnLeft;
}

// Either acts at once (corner, text band) or records what was grabbed and captures the mouse, so
// that Move and Up receive the rest of the drag even outside the ruler.
void TRulerMouse::Down(platform::TShiftState shift, TPoint at) {
  if (Ruler.Vertical()) {
    if (VerticalRulerInert()) return;
    const TRulerHit hit = HitTestVerticalRuler(Ruler.State(), Ruler.Layout(), at);
    if (hit.Code != RulerHit::TopMarginEdge && hit.Code != RulerHit::BottomMarginEdge) return;
    // An empty text takes down a hint that is still showing.
    Ruler.ShowHint(at, {});
    Code = hit.Code;
    HitOffset = hit.Offset;
    Moved = false;
    // The snapshot is taken before the capture, since later moves and Cancel all start from it.
    Ruler.DragStart = Ruler.State();
    Ruler.SetCapture();
    return;
  }
  // The corner switches the kind of stop that a click on the band adds.
  if (TabSelectorRect().Contains(at)) {
    SetTabSelectorKind(NextTabSelectorKind(TabSelectorKind()));
    PlaySoundEvent(kTabSelectorSound);
    Ruler.Refresh();
    return;
  }
  const TRulerHit hit = HitTestHorizontalRuler(Ruler.State(), Ruler.Layout(), at, Ruler.View().Doc.ViewMode == 0);
  Ruler.ShowHint(at, {});
  // The stop is added on the press and no drag begins, so the release that follows finds nothing
  // to do.
  if (hit.Code == RulerHit::TextBand) {
    AddTabStop(at, shift);
    return;
  }
  // A press inside a column gap goes on and captures the mouse too. Move has no case for that
  // code, so Moved stays false and Up performs nothing.
  if (hit.Code == RulerHit::Nothing) return;
  Code = hit.Code;
  HitOffset = hit.Offset;
  TabIndex = hit.TabIndex;
  TabRemoved = false;
  Moved = false;
  Ruler.DragStart = Ruler.State();
  Ruler.SetCapture();
}

// Without a drag this only chooses the cursor. During one it computes the changed snapshot for the
// grabbed item, paints it, and then places the guide and the hint.
void TRulerMouse::Move(platform::TShiftState shift, TPoint at) {
  if (Ruler.Vertical()) {
    MoveVertical(shift, at);
    return;
  }
  if (!Dragging()) {
    // The margin boundaries show the sizing cursor; everything else the arrow.
    const TRulerHit hit = HitTestHorizontalRuler(Ruler.State(), Ruler.Layout(), at, Ruler.View().Doc.ViewMode == 0);
    const bool edge = hit.Code == RulerHit::LeftMarginEdge || hit.Code == RulerHit::RightMarginEdge ||
                      hit.Code == RulerHit::GapLeftEdge || hit.Code == RulerHit::GapRightEdge || hit.Code == RulerHit::GapGrip;
    Ruler.SetCursor(edge ? platform::TCursorShape::SizeWE : platform::TCursorShape::Arrow);
    return;
  }
  const TRulerState& start = Ruler.DragStart;
  TRulerState next = start;
  const bool altOff = (shift & platform::ShiftState::Alt) != 0;
  // Taking off the grab offset gives the item's own x: a margin edge grabbed 2 pixels left of its
  // line has offset -2 and stays put until the pointer moves.
  const int32_t x = at.X - HitOffset;
  int32_t shown = 0;
  switch (Code) {
    case RulerHit::FirstIndent: {
      // The marker shows the sum of both indents, so the sum is what gets snapped. With a left
      // indent of 720, dragging the marker to 1080 stores a first indent of 360.
      const int32_t startValue = start.LeftIndent + start.FirstIndent;
      const int32_t value = SnapRulerValue(TwipsFromTextLeft(x), start.Unit, &startValue, altOff);
      next.FirstIndent = value - start.LeftIndent;
      shown = value;
      break;
    }
    case RulerHit::HangingIndent: case RulerHit::LeftIndentBox: {
      const int32_t left = SnapRulerValue(TwipsFromTextLeft(x), start.Unit, &start.LeftIndent, altOff);
      next.LeftIndent = left;
      // The hanging marker keeps the first line where it was; the box moves both.
      if (Code == RulerHit::HangingIndent) next.FirstIndent = start.LeftIndent + start.FirstIndent - left;
      shown = left;
      break;
    }
    case RulerHit::RightIndent: {
      int32_t columnLeft = 0, columnWidth = 0;
      RulerColumnOffsets(start, columnLeft, columnWidth);
      // Counted leftwards from the right text edge. Outside tables, in a column of 9360, a marker
      // at 8640 means a right indent of 720.
      const int32_t right = SnapRulerValue(columnWidth - start.CellTextRight - TwipsFromTextLeft(x), start.Unit,
                                           &start.RightIndent, altOff);
      next.RightIndent = right;
      shown = right;
      break;
    }
    case RulerHit::LeftMarginEdge: case RulerHit::RightMarginEdge: {
      // The margin follows the pointer's distance from its page edge; at least 180 twips of
      // text stay between the margins.
      const int32_t pageRightX = start.PageLeft + int32_t(std::lround(start.PageWidth * RulerMousePpi(start) / 1440.0));
      const bool left = Code == RulerHit::LeftMarginEdge;
      const int32_t distance = left ? x - start.PageLeft : pageRightX - x;
      const int32_t was = left ? start.LeftMargin : start.RightMargin;
      const int32_t other = left ? start.RightMargin : start.LeftMargin;
      int32_t value = distance < 0 ? 0 : int32_t(std::lround(distance * 1440.0 / RulerMousePpi(start)));
      // On a page 12240 wide with an opposite margin of 1800 the value stops at 10260.
      value = std::clamp(SnapRulerValue(value, start.Unit, &was, altOff), 0, std::max(0, start.PageWidth - other - 180));
      (left ? next.LeftMargin : next.RightMargin) = value;
      shown = value;
      break;
    }
    case RulerHit::GapLeftEdge: case RulerHit::GapRightEdge: case RulerHit::GapGrip: {
      // TabIndex is the gap's number here, counted from the column on its left.
      next = DragColumnGap(start, Code, TabIndex, x, altOff);
      const TColumnGeometry column = RulerColumnGeometry(next, TabIndex);
      if (Code != RulerHit::GapGrip) {
        shown = column.Gap;
      } else {
        const TColumnGeometry following = RulerColumnGeometry(next, TabIndex + 1);
        // The grip shows two widths in its hint, so it repeats the closing steps below with its
        // own text and returns. The order is the same: Moved, paint, guide, hint.
        Moved = Moved || !(next == Ruler.State());
        if (!(next == Ruler.State())) Ruler.PaintState(next);
        if (Ruler.OnGuide) Ruler.OnGuide(GuideX());
        const std::string both = RulerValueText(column.Width, start.Unit) + "     " + RulerValueText(following.Width, start.Unit);
        Ruler.ShowHint({at.X + 12, RulerMetric::Height}, platform::Utf8ToUtf16(both));
        return;
      }
      break;
    }
    case RulerHit::TabStop: {
      // Each move starts again from the stops at the press, so a stop dragged off the ruler comes
      // back when the pointer returns. The table is sorted because TabIndex counts in position
      // order.
      TTabTable table = start.TabStops;
      SortTabStops(table);
      if (TabIndex < 0 || TabIndex >= int32_t(table.size())) return;
      // With a ruler 24 high, the stop is off once the pointer is above -12 or below 36.
      TabRemoved = at.Y < -kTabRemoveDistance || at.Y > RulerMetric::Height + kTabRemoveDistance;
      const int32_t from = TabStopPosition(table[size_t(TabIndex)]);
      const int32_t position = std::max(kMinTabPosition, SnapRulerValue(TwipsFromTextLeft(x), start.Unit, &from, altOff));
      // The kind and leader are read before the entry is erased, so the moved stop keeps them.
      const TTabStopParts parts = DecodeTabStop(table[size_t(TabIndex)]);
      table.erase(table.begin() + TabIndex);
      if (!TabRemoved) AddTabStopParts(table, position, parts.Kind, parts.Leader);
      next.TabStops = table;
      shown = position;
      break;
    }
    default:
      return;
  }
  // Moved must be set before PaintState, which makes the new snapshot the ruler's state and the
  // comparison equal. Moves that snap to the same value repaint nothing.
  Moved = Moved || !(next == Ruler.State());
  if (!(next == Ruler.State())) Ruler.PaintState(next);
  // GuideX reads the ruler's layout, so the snapshot has to be painted first. A stop being taken
  // off has no guide and no hint.
  if (Ruler.OnGuide) Ruler.OnGuide(TabRemoved ? -1 : GuideX());
  Ruler.ShowHint({at.X + 12, RulerMetric::Height}, TabRemoved ? String{} : platform::Utf8ToUtf16(RulerValueText(shown, start.Unit)));
}

// Ends the drag and performs one operation for it, so the whole drag reaches the document as a
// single change.
void TRulerMouse::Up(platform::TShiftState, TPoint) {
  if (!Dragging()) return;
  const uint8_t code = Code;
  // These are copies because Cancel clears Code and paints the press snapshot over the ruler's
  // state. Reading them after it would lose the dragged values.
  const TRulerState start = Ruler.DragStart;
  const TRulerState now = Ruler.State();
  Cancel();
  // A click without movement, or an item dragged back to its starting place, leaves the document
  // untouched.
  if (!Moved || now == start) return;
  TDoc& doc = Ruler.View().Doc;
  if (code == RulerHit::TopMarginEdge || code == RulerHit::BottomMarginEdge) {
    // FinishVerticalMargin calls OnEdited itself, hence the return before the call at the end.
    FinishVerticalMargin(start, now);
    return;
  }
  if (code == RulerHit::GapLeftEdge || code == RulerHit::GapRightEdge || code == RulerHit::GapGrip) {
    // The whole column block, with the break kind each section has kept.
    TFormatSectionsArgs args;
    // The block goes over whole, since one gap drag can change the common spacing or two
    // neighbouring columns.
    args.Request = now.Columns.Block;
    args.Request.BreakKind = kKeepBreakKind;
    args.Range = {doc.Caret, doc.Caret};
    PerformOperation(doc, OpCode::FormatSections, args);
  } else if (code == RulerHit::LeftMarginEdge || code == RulerHit::RightMarginEdge) {
    TPageSettingsArgs args;
    args.Request = KeepAllPageRequest();
    // The request starts out keeping every page value, and only the margin that changed is filled
    // in.
    if (now.LeftMargin != start.LeftMargin) args.Request.LeftMargin = now.LeftMargin;
    if (now.RightMargin != start.RightMargin) args.Request.RightMargin = now.RightMargin;
    args.Range = {doc.Caret, doc.Caret};
    PerformOperation(doc, OpCode::ChangePageSettings, args);
  } else if (code == RulerHit::TabStop) {
    TTabTable table = now.TabStops;
    // A stop dragged past another may have been added out of order, so the table is sorted before
    // it is interned.
    SortTabStops(table);
    TFormatTabsArgs args;
    args.DefaultTabWidth = now.DefaultTabWidth;
    args.TabTable = GetTabManager() ? GetTabManager()->InternTable(table) : 0;
    PerformOperation(doc, OpCode::FormatTabs, args);
  } else {
    TFormatParagraphsArgs args;
    // Only indents that changed are set. A hanging drag sets both the first and the left indent,
    // the box only the left one.
    if (now.FirstIndent != start.FirstIndent) SetParFormatField(args.Format, TParProp::FirstIndent, now.FirstIndent);
    if (now.LeftIndent != start.LeftIndent) SetParFormatField(args.Format, TParProp::LeftIndent, now.LeftIndent);
    if (now.RightIndent != start.RightIndent) SetParFormatField(args.Format, TParProp::RightIndent, now.RightIndent);
    PerformOperation(doc, OpCode::FormatParagraphs, args);
  }
  if (Ruler.OnEdited) Ruler.OnEdited();
}

// The guide stands on the dragged item's place as the ruler now shows it.
int32_t TRulerMouse::GuideX() const {
  const TRulerLayout& layout = Ruler.Layout();
  switch (Code) {
    case RulerHit::FirstIndent: return layout.FirstIndentX;
    case RulerHit::HangingIndent: case RulerHit::LeftIndentBox: return layout.LeftIndentX;
    case RulerHit::RightIndent: return layout.RightIndentX;
    case RulerHit::LeftMarginEdge: return layout.TextRect.Left;
    case RulerHit::RightMarginEdge: return layout.TextRect.Right;
    case RulerHit::GapLeftEdge: case RulerHit::GapRightEdge: case RulerHit::GapGrip: {
      // -1 means no guide, as when the repainted layout has no such gap.
      if (TabIndex < 0 || size_t(TabIndex) >= layout.GapRects.size()) return -1;
      const TRect& gap = layout.GapRects[size_t(TabIndex)];
      return Code == RulerHit::GapLeftEdge ? gap.Left : Code == RulerHit::GapRightEdge ? gap.Right : (gap.Left + gap.Right) / 2;
    }
    default: {
      const TRulerState& state = Ruler.State();
      TTabTable table = state.TabStops;
      SortTabStops(table);
      const int32_t moved = TabIndex >= 0 && TabIndex < int32_t(table.size()) ? TabStopPosition(table[size_t(TabIndex)]) : 0;
      int32_t columnLeft = 0, columnWidth = 0;
      RulerColumnOffsets(state, columnLeft, columnWidth);
      return state.PageLeft +
             int32_t(std::lround((state.LeftMargin + columnLeft + state.CellTextLeft + moved) * RulerMousePpi(state) / 1440.0));
    }
  }
}

// Takes away the guide and the hint, gives up the capture and paints the press snapshot again. The
// document needs no undoing, because a drag changes only the ruler. Up also goes through here
// before it performs its operation.
void TRulerMouse::Cancel() {
  if (!Dragging()) return;
  if (Ruler.OnGuide) Ruler.OnGuide(-1);
  // Cleared before the capture is released, so that no drag is on record by the time the release
  // takes effect.
  Code = RulerHit::Nothing;
  Ruler.ShowHint({}, {});
  if (Ruler.HasCapture()) Ruler.ReleaseCapture();
  Ruler.PaintState(Ruler.DragStart);
}

void TRulerMouse::DoubleClick(TPoint at) {
  // A press may already have begun a drag; ending it puts the press snapshot back, and the hit
  // test below then works on that layout.
  Cancel();
  // Whatever the vertical ruler shows is the page's: its dialog opens from anywhere on it.
  if (Ruler.Vertical()) {
    ExecuteCommand(kPageSettingsCommand);
    return;
  }
  const TRulerHit hit = HitTestHorizontalRuler(Ruler.State(), Ruler.Layout(), at, Ruler.View().Doc.ViewMode == 0);
  switch (hit.Code) {
    case RulerHit::FirstIndent: case RulerHit::HangingIndent: case RulerHit::LeftIndentBox: case RulerHit::RightIndent:
      ExecuteCommand(kParagraphDialogCommand);
      break;
    case RulerHit::TabStop: {
      // The Tabs dialog opens with the double-clicked stop chosen.
      TVarCommandParam param;
      param.Number = hit.TabIndex;
      ExecuteCommandWithParam(kTabsDialogAtStopCommand, param);
      break;
    }
    case RulerHit::LeftMarginEdge: case RulerHit::RightMarginEdge:
      ExecuteCommand(kPageSettingsCommand);
      break;
    // Any part of a gap opens the columns dialog, its inner area included, although that part
    // can't be dragged.
    case RulerHit::ColumnGap: case RulerHit::GapLeftEdge: case RulerHit::GapGrip: case RulerHit::GapRightEdge:
      ExecuteCommand(kColumnsDialogCommand);
      break;
    default:
      break;
  }
}

// With the white space between pages hidden the page's margins are not on the screen to
// drag (print preview shows them whole).
bool TRulerMouse::VerticalRulerInert() const {
  const TDocView& view = Ruler.View();
  return view.Options.HideSpaceBetweenPages && !view.PrintPreview();
}

void TRulerMouse::MoveVertical(platform::TShiftState shift, TPoint at) {
  if (!Dragging()) {
    // An inert ruler reports no hit, so it shows the arrow over the margin boundaries as well.
    const uint8_t code = VerticalRulerInert() ? RulerHit::Nothing : HitTestVerticalRuler(Ruler.State(), Ruler.Layout(), at).Code;
    const bool edge = code == RulerHit::TopMarginEdge || code == RulerHit::BottomMarginEdge;
    Ruler.SetCursor(edge ? platform::TCursorShape::SizeNS : platform::TCursorShape::Arrow);
    return;
  }
  const TRulerState& start = Ruler.DragStart;
  // The pointer's y is corrected by the grab offset, and the result is built from the press
  // snapshot, so repeated moves don't add up.
  const TRulerState next =
      DragVerticalMargin(start, Code, at.Y - HitOffset, (shift & platform::ShiftState::Alt) != 0);
  Moved = Moved || !(next == Ruler.State());
  if (!(next == Ruler.State())) Ruler.PaintState(next);
  // The value and the guide stand on the boundary as the ruler now shows it.
  const bool upper = Code == RulerHit::TopMarginEdge;
  // Read after the paint, when the layout already belongs to the new snapshot. Snapping and limits
  // can hold the boundary away from the pointer.
  const int32_t y = upper ? Ruler.Layout().TextRect.Top : Ruler.Layout().TextRect.Bottom;
  int32_t shown = 0;
  // The choice has to match the field DragVerticalMargin changes for the same boundary and zone,
  // or the hint would show a value that isn't moving.
  if (upper) shown = next.EditedZone == 2 ? next.BottomMargin : next.EditedZone == 1 ? next.HeaderDistance : next.TopMargin;
  else shown = next.EditedZone == 1 ? next.TopMargin : next.EditedZone == 2 ? next.FooterDistance : next.BottomMargin;
  if (Ruler.OnGuide) Ruler.OnGuide(y);
  Ruler.ShowHint({RulerMetric::Height + 20, y + 1}, platform::Utf8ToUtf16(RulerValueText(shown, start.Unit)));
}

// One page-settings operation with the values the drag changed, for the caret's sections.
void TRulerMouse::FinishVerticalMargin(const TRulerState& start, const TRulerState& now) {
  TDoc& doc = Ruler.View().Doc;
  TPageSettingsArgs args;
  // Values equal to those at the press stay as "keep" in the request, so only the dragged one is
  // written.
  args.Request = KeepAllPageRequest();
  if (now.TopMargin != start.TopMargin) args.Request.TopMargin = now.TopMargin;
  if (now.BottomMargin != start.BottomMargin) args.Request.BottomMargin = now.BottomMargin;
  if (now.HeaderDistance != start.HeaderDistance) args.Request.HeaderDistance = now.HeaderDistance;
  if (now.FooterDistance != start.FooterDistance) args.Request.FooterDistance = now.FooterDistance;
  args.Range = {doc.Caret, doc.Caret};
  PerformOperation(doc, OpCode::ChangePageSettings, args);
  if (Ruler.OnEdited) Ruler.OnEdited();
}

// A click on the band adds a stop of the kind chosen in the selector at the snapped position, unless the
// table is full or holds a stop there already.
void TRulerMouse::AddTabStop(TPoint at, platform::TShiftState) {
  const TRulerState& state = Ruler.State();
  TTabTable table = state.TabStops;
  // Checked before anything is built: a full table makes the click do nothing, without a sound.
  if (table.size() >= kMaxTabStops) return;
  // No start value and no Alt: a new stop lands on the grid.
  const int32_t position = SnapRulerValue(TwipsFromTextLeft(at.X), state.Unit, nullptr, false);
  int32_t columnLeft = 0, columnWidth = 0;
  RulerColumnOffsets(state, columnLeft, columnWidth);
  // The stop must stand right of the column's left edge and no further than its width: in a column
  // of 4320, position 4320 is accepted and 0 is not.
  if (position <= 0 || position > columnWidth || HasTabStop(table, position)) return;
  AddTabStopParts(table, position, int32_t(TabSelectorKind()), int32_t(TTabLeader::None));
  SortTabStops(table);
  TFormatTabsArgs args;
  args.DefaultTabWidth = state.DefaultTabWidth;
  // The operation takes the number of an interned table, not the stops themselves; without a tab
  // manager the number is 0.
  args.TabTable = GetTabManager() ? GetTabManager()->InternTable(table) : 0;
  PerformOperation(Ruler.View().Doc, OpCode::FormatTabs, args);
  PlaySoundEvent(kTabPlacedSound);
  if (Ruler.OnEdited) Ruler.OnEdited();
}

}  // namespace qlx
