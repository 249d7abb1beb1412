/*
 * Turns mouse actions on the rulers into changes of indents, tab stops, margins and header or
 * footer distances. The hit tests say which item lies under the pointer; a press on a draggable
 * item stores the ruler's state as the drag's start and captures the mouse. While dragging, each
 * move computes a new state from that start and paints it on the ruler, leaving the document
 * alone. Letting go compares the start with the state shown and performs one document operation
 * with the differences. Cancelling paints the start state again.
 */
#include "ui/document/RulerMouse.h"

#include "engine/layout/DocView.h"
#include "engine/model/Doc.h"
#include "engine/model/ModelConstants.h"
#include "engine/model/ParFormat.h"
#include "engine/model/RulerSnap.h"
#include "engine/operations/FormattingOperations.h"
#include "engine/operations/OperationDispatcher.h"
#include "engine/operations/SectionOperations.h"
#include "foundation/GlobalManagers.h"
#include "foundation/TabTables.h"
#include "platform/Unicode.h"
#include "ui/document/Ruler.h"
#include "ui/shell/CommandManager.h"
#include "ui/shell/SoundEvents.h"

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
constexpr int32_t kParagraphDialogCommand = 9000;
constexpr int32_t kTabsDialogAtStopCommand = 209100;
constexpr int32_t kPageSettingsCommand = 260;
constexpr int32_t kTabPlacedSound = 11060;

// The fallback of 96 keeps the conversions below from dividing by zero while no resolution is set.
int32_t RulerMousePpi(const TRulerState& state) { return state.PixelsPerInch > 0 ? state.PixelsPerInch : 96; }

bool InRulerRect(int32_t left, int32_t top, int32_t right, int32_t bottom, TPoint p) {
  // Left and top belong to the rectangle, right and bottom do not, so neighboring zones share no
  // pixel.
  return p.X >= left && p.X < right && p.Y >= top && p.Y < bottom;
}

// The value a ruler hint shows: twips in the unit, two decimals at most.
std::string RulerValueText(int32_t twips, uint8_t unit) {
  // Indexed by unit, in the same order as the names below: 1440 twips are an inch, 20 a point. An
  // unknown unit is shown in inches.
  static constexpr double kTwipsPerUnit[] = {566.929, 1440.0, 20.0, 240.0, 56.6929};
  static constexpr const char* kUnitNames[] = {" cm", "\"", " pt", " pc", " mm"};
  const uint8_t u = unit < 5 ? unit : 1;
  char text[48];
  // Two decimals are printed and the tail trimmed: 720 twips in inches go from 0.50 to 0.5, and
  // 14400 go from 10.00 to 10. The decimal point stops the trimming, so the zero of 10 survives.
  std::snprintf(text, sizeof text, "%.2f", twips / kTwipsPerUnit[u]);
  std::string shown = text;
  while (!shown.empty() && shown.back() == '0') shown.pop_back();
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  return shown + kUnitNames[u];
}

}  // namespace

// Finds the item under the pointer. The band and margin edges are tested first, then the markers,
// then the tab stops, with later finds replacing earlier ones, so small items can be grabbed
// although they lie on the band. Margin edges answer in print layout only.
TRulerHit HitTestHorizontalRuler(const TRulerState& state, const TRulerLayout& layout, TPoint p, bool printLayout) {
  TRulerHit hit;
  if (!state.HasPage) return hit;
  using namespace RulerMetric;
  const int32_t bandBottom = BandTop + BandHeight;
  const int32_t half = MarkerWidth / 2;
  if (InRulerRect(layout.TextRect.Left, BandTop, layout.TextRect.Right, bandBottom, p)) {
    hit.Code = RulerHit::TextBand;
  } else if (printLayout && InRulerRect(layout.TextRect.Left - MarginGrabZone, BandTop, layout.TextRect.Left, bandBottom, p)) {
    // The offset is the pointer's distance from the item's exact place; a drag subtracts it again
    // so that the item does not jump on the first move. The -1 means no tab stop.
    hit = {RulerHit::LeftMarginEdge, p.X - layout.TextRect.Left, -1};
  } else if (printLayout && InRulerRect(layout.TextRect.Right, BandTop, layout.TextRect.Right + MarginGrabZone, bandBottom, p)) {
    hit = {RulerHit::RightMarginEdge, p.X - layout.TextRect.Right, -1};
  }
  // The markers, later ones overriding earlier ones: first line (from the top), hanging and
  // right (the lower triangles), the left box below the band.
  const int32_t lowerTop = bandBottom - MarkerHeight + 2;
  // The markers form one chain, so where two of them overlap the first in this order is taken:
  // first line, hanging, left box, right.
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
    // Seven pixels wide, from x - 3 to x + 3. Where glyphs overlap, the stop listed first is
    // taken.
    if (InRulerRect(x - 3, bandBottom - TabGlyphHeight, x + 4, bandBottom + 1, p)) {
      // The index counts the stops as laid out, and the drag uses it on the sorted table, so the
      // layout has to list them in sorted order.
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
  // Without a start value there is nothing to catch the pointer, and a unit out of range snaps on
  // the inch grid.
  return SnapRulerPosition(twips, start ? *start : kUndefined32, {},
                           altHeld ? TRulerSnapMode::KeepPosition : TRulerSnapMode::Snap,
                           static_cast<TMeasurementUnit>(unit < 5 ? unit : 1));
}

}  // namespace

TRulerHit HitTestVerticalRuler(const TRulerState& state, const TRulerLayout& layout, TPoint p) {
  TRulerHit hit;
  if (!state.HasPage || p.X < layout.PageRect.Left || p.X >= layout.PageRect.Right) return hit;
  const TRect& band = layout.TextRect;
  const int32_t grab = RulerMetric::MarginGrabZone;
  // The edges come before the areas, so the grab zone wins where it lies over the top or bottom
  // area. With the band starting at 100, Y 97 gives the offset -3.
  if (p.Y >= band.Top - grab && p.Y < band.Top) return {RulerHit::TopMarginEdge, p.Y - band.Top, -1};
  if (p.Y >= band.Bottom && p.Y < band.Bottom + grab) return {RulerHit::BottomMarginEdge, p.Y - band.Bottom, -1};
  if (p.Y >= layout.TopArea.Top && p.Y < layout.TopArea.Bottom) hit.Code = RulerHit::TopArea;
  else if (p.Y >= band.Top && p.Y < band.Bottom) hit.Code = RulerHit::TextBand;
  else if (p.Y >= layout.BottomArea.Top && p.Y < layout.BottomArea.Bottom) hit.Code = RulerHit::BottomArea;
  return hit;
}

// Works out the state for a dragged boundary without touching the ruler. What a boundary means
// depends on what is being edited: in the body it is the top or bottom margin, while in a header
// or footer one boundary is that item's distance from the page edge and the other the margin next
// to the body.
TRulerState DragVerticalMargin(const TRulerState& start, uint8_t code, int32_t y, bool altOff) {
  TRulerState next = start;
  const bool upper = code == RulerHit::TopMarginEdge;
  const bool header = start.EditedZone == 1, footer = start.EditedZone == 2;
  const int32_t height = start.PageHeight;
  // Leaves at least 180 twips of body: a page 15840 high with a bottom margin of 1440 lets the top
  // margin go to 14220.
  const int32_t bodyLimitFromTop = height - start.BottomMargin - 180;
  const int32_t bodyLimitFromBottom = height - start.TopMargin - 180;
  // A header or footer may start at most 40 percent down or up the page, 6336 twips on a height of
  // 15840.
  const int32_t distanceLimit = height * 40 / 100;
  // Which value the boundary stands for, how far it may go, and the distance below which a
  // margin bordering the edited header or footer does not go.
  int32_t* field = nullptr;
  int32_t limit = 0, floor = 0;
  if (upper) {
    // In a footer the upper boundary is the bottom margin, which is kept from shrinking below the
    // footer's own distance.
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
  const int32_t pageBottom = start.PageTop + RulerTwipsToPixels(start, height);
  const int32_t distance = fromTop ? y - start.PageTop : pageBottom - y;
  // The old value is what the snapping catches on, and it also lowers the floor. With a header
  // distance of 720, a top margin of 1440 stops at 720, but one that was already 600 stops at 600
  // and is not pushed up by the drag.
  const int32_t was = *field;
  // A pointer beyond the page edge counts as 0; otherwise 96 pixels at 96 per inch are 1440 twips.
  int32_t value = distance < 0 ? 0 : int32_t(std::lround(distance * 1440.0 / RulerMousePpi(start)));
  // The limit can fall below 0 on a small page with large margins; it is raised to 0 so that the
  // clamp keeps a valid range.
  value = std::clamp(SnapRulerValue(value, start.Unit, &was, altOff), 0, std::max(0, limit));
  *field = std::max(value, std::min(floor, was));
  return next;
}

TRulerMouse::TRulerMouse(TRuler& ruler) : Ruler(ruler) {}

int32_t TRulerMouse::TwipsFromTextLeft(int32_t x) const {
  const TRulerState& state = Ruler.State();
  // The result counts from the left margin and is negative to the left of it. With PageLeft 20, 96
  // pixels per inch and a margin of 1440, x 164 gives 2160 - 1440 = 720.
  return int32_t(std::lround((x - state.PageLeft) * 1440.0 / RulerMousePpi(state))) - state.LeftMargin;
}

void TRulerMouse::Down(platform::TShiftState shift, TPoint at) {
  if (Ruler.Vertical()) {
    if (VerticalRulerInert()) return;
    const TRulerHit hit = HitTestVerticalRuler(Ruler.State(), Ruler.Layout(), at);
    // The areas and the band of the vertical ruler react to no press; just the two boundaries
    // start a drag.
    if (hit.Code != RulerHit::TopMarginEdge && hit.Code != RulerHit::BottomMarginEdge) return;
    Ruler.ShowHint(at, {});
    Code = hit.Code;
    HitOffset = hit.Offset;
    Moved = false;
    // The later steps all refer to this copy: moves compute from it, letting go compares with it
    // and cancelling paints it back.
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
  // View mode 0 is passed as print layout, the mode in which the margins can be grabbed.
  const TRulerHit hit = HitTestHorizontalRuler(Ruler.State(), Ruler.Layout(), at, Ruler.View().Doc.ViewMode == 0);
  Ruler.ShowHint(at, {});
  // A stop is added at once on the press, so no drag begins and there is nothing for Up to finish.
  if (hit.Code == RulerHit::TextBand) {
    AddTabStop(at, shift);
    return;
  }
  if (hit.Code == RulerHit::Nothing) return;
  Code = hit.Code;
  HitOffset = hit.Offset;
  TabIndex = hit.TabIndex;
  TabRemoved = false;
  Moved = false;
  Ruler.DragStart = Ruler.State();
  // With the mouse captured, moves outside the ruler still arrive, which dragging a tab stop off
  // the ruler depends on.
  Ruler.SetCapture();
}

void TRulerMouse::Move(platform::TShiftState shift, TPoint at) {
  if (Ruler.Vertical()) {
    MoveVertical(shift, at);
    return;
  }
  if (!Dragging()) {
    // The margin boundaries show the sizing cursor; everything else the arrow.
    const TRulerHit hit = HitTestHorizontalRuler(Ruler.State(), Ruler.Layout(), at, Ruler.View().Doc.ViewMode == 0);
    const bool edge = hit.Code == RulerHit::LeftMarginEdge || hit.Code == RulerHit::RightMarginEdge;
    Ruler.SetCursor(edge ? platform::TCursorShape::SizeWE : platform::TCursorShape::Arrow);
    return;
  }
  const TRulerState& start = Ruler.DragStart;
  // Starting afresh from the drag's start on each move keeps rounding from adding up and restores
  // the old state when the pointer returns.
  TRulerState next = start;
  const bool altOff = (shift & platform::ShiftState::Alt) != 0;
  const int32_t x = at.X - HitOffset;
  int32_t shown = 0;
  switch (Code) {
    case RulerHit::FirstIndent: {
      const int32_t startValue = start.LeftIndent + start.FirstIndent;
      const int32_t value = SnapRulerValue(TwipsFromTextLeft(x), start.Unit, &startValue, altOff);
      // The first line is stored relative to the left indent: with a left indent of 720, a marker
      // dragged to 1080 stores 360, and one dragged to 360 stores -360.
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
      const int32_t textWidth = start.PageWidth - start.LeftMargin - start.RightMargin;
      // Counted inward from the right margin: in a text width of 9360 a marker at 9000 gives a
      // right indent of 360.
      const int32_t right = SnapRulerValue(textWidth - TwipsFromTextLeft(x), start.Unit, &start.RightIndent, altOff);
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
      // A page 12240 wide with 1440 on the other side lets this margin go to 10620. The inner
      // maximum keeps the clamp valid when the other margin leaves no room.
      value = std::clamp(SnapRulerValue(value, start.Unit, &was, altOff), 0, std::max(0, start.PageWidth - other - 180));
      (left ? next.LeftMargin : next.RightMargin) = value;
      shown = value;
      break;
    }
    case RulerHit::TabStop: {
      TTabTable table = start.TabStops;
      // The index is a place in sorted order, so the copy is sorted before it is used.
      SortTabStops(table);
      if (TabIndex < 0 || TabIndex >= int32_t(table.size())) return;
      // Judged again on each move, so a stop dragged off the ruler comes back when the pointer
      // does.
      TabRemoved = at.Y < -kTabRemoveDistance || at.Y > RulerMetric::Height + kTabRemoveDistance;
      const int32_t from = TabStopPosition(table[size_t(TabIndex)]);
      const int32_t position = std::max(kMinTabPosition, SnapRulerValue(TwipsFromTextLeft(x), start.Unit, &from, altOff));
      const TTabStopParts parts = DecodeTabStop(table[size_t(TabIndex)]);
      // The stop is taken out first and, unless it has been dragged off, put back at the new
      // position with its kind and leader unchanged.
      table.erase(table.begin() + TabIndex);
      if (!TabRemoved) AddTabStopParts(table, position, parts.Kind, parts.Leader);
      next.TabStops = table;
      shown = position;
      break;
    }
    default:
      return;
  }
  // Once set it stays set for this drag; Up also compares the states, so a drag that ends where it
  // began changes nothing.
  Moved = Moved || !(next == Ruler.State());
  // Painting also makes next the ruler's state and layout, so it has to come before GuideX, and Up
  // later reads the result from there.
  if (!(next == Ruler.State())) Ruler.PaintState(next);
  if (Ruler.OnGuide) Ruler.OnGuide(TabRemoved ? -1 : GuideX());
  Ruler.ShowHint({at.X + 12, RulerMetric::Height}, TabRemoved ? String{} : platform::Utf8ToUtf16(RulerValueText(shown, start.Unit)));
}

void TRulerMouse::Up(platform::TShiftState, TPoint) {
  if (!Dragging()) return;
  // The item and both states are copied before Cancel, which clears Code and paints the start
  // state back. After that the document operation is what brings the new values in.
  const uint8_t code = Code;
  const TRulerState start = Ruler.DragStart;
  const TRulerState now = Ruler.State();
  Cancel();
  if (!Moved || now == start) return;
  TDoc& doc = Ruler.View().Doc;
  if (code == RulerHit::TopMarginEdge || code == RulerHit::BottomMarginEdge) {
    FinishVerticalMargin(start, now);
    return;
  }
  if (code == RulerHit::LeftMarginEdge || code == RulerHit::RightMarginEdge) {
    TPageSettingsArgs args;
    // Begins with a request that keeps everything, so settings the drag did not touch stay as they
    // are in the section.
    args.Request = KeepAllPageRequest();
    if (now.LeftMargin != start.LeftMargin) args.Request.LeftMargin = now.LeftMargin;
    if (now.RightMargin != start.RightMargin) args.Request.RightMargin = now.RightMargin;
    args.Range = {doc.Caret, doc.Caret};
    PerformOperation(doc, OpCode::ChangePageSettings, args);
  } else if (code == RulerHit::TabStop) {
    TTabTable table = now.TabStops;
    SortTabStops(table);
    TFormatTabsArgs args;
    args.DefaultTabWidth = now.DefaultTabWidth;
    // The operation takes the number of a table held by the tab manager, not the stops themselves;
    // without a manager that number is 0.
    args.TabTable = GetTabManager() ? GetTabManager()->InternTable(table) : 0;
    PerformOperation(doc, OpCode::FormatTabs, args);
  } else {
    TFormatParagraphsArgs args;
    // Just the changed indents are set, so the others stay as they are in paragraphs that differ.
    // Dragging the hanging marker sets both the first line and the left indent.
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
    default: {
      const TRulerState& state = Ruler.State();
      TTabTable table = state.TabStops;
      SortTabStops(table);
      const int32_t moved = TabIndex >= 0 && TabIndex < int32_t(table.size()) ? TabStopPosition(table[size_t(TabIndex)]) : 0;
      // The way back from TwipsFromTextLeft: a margin of 1440 plus a stop at 720 is 144 pixels
      // right of PageLeft at 96 per inch.
      return state.PageLeft + int32_t(std::lround((state.LeftMargin + moved) * RulerMousePpi(state) / 1440.0));
    }
  }
}

void TRulerMouse::Cancel() {
  if (!Dragging()) return;
  if (Ruler.OnGuide) Ruler.OnGuide(-1);
  // Cleared before the capture is released, so a Cancel that comes in from that call returns at
  // once.
  Code = RulerHit::Nothing;
  Ruler.ShowHint({}, {});
  if (Ruler.HasCapture()) Ruler.ReleaseCapture();
  Ruler.PaintState(Ruler.DragStart);
}

void TRulerMouse::DoubleClick(TPoint at) {
  // Ends a drag that the first press of the double click may have begun, before a dialog opens.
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
    // An inert ruler reports nothing under the pointer, so it keeps the arrow.
    const uint8_t code = VerticalRulerInert() ? RulerHit::Nothing : HitTestVerticalRuler(Ruler.State(), Ruler.Layout(), at).Code;
    const bool edge = code == RulerHit::TopMarginEdge || code == RulerHit::BottomMarginEdge;
    Ruler.SetCursor(edge ? platform::TCursorShape::SizeNS : platform::TCursorShape::Arrow);
    return;
  }
  const TRulerState& start = Ruler.DragStart;
  const TRulerState next =
      DragVerticalMargin(start, Code, at.Y - HitOffset, (shift & platform::ShiftState::Alt) != 0);
  Moved = Moved || !(next == Ruler.State());
  if (!(next == Ruler.State())) Ruler.PaintState(next);
  // The value and the guide stand on the boundary as the ruler now shows it.
  const bool upper = Code == RulerHit::TopMarginEdge;
  // Read after painting, when the layout already holds the snapped and limited boundary.
  const int32_t y = upper ? Ruler.Layout().TextRect.Top : Ruler.Layout().TextRect.Bottom;
  int32_t shown = 0;
  // Picks the same field as DragVerticalMargin does for this boundary and zone; the two have to
  // change together, or the hint shows another value than the one being dragged.
  if (upper) shown = next.EditedZone == 2 ? next.BottomMargin : next.EditedZone == 1 ? next.HeaderDistance : next.TopMargin;
  else shown = next.EditedZone == 1 ? next.TopMargin : next.EditedZone == 2 ? next.FooterDistance : next.BottomMargin;
  if (Ruler.OnGuide) Ruler.OnGuide(y);
  Ruler.ShowHint({RulerMetric::Height + 20, y + 1}, platform::Utf8ToUtf16(RulerValueText(shown, start.Unit)));
}

// One page-settings operation with the values the drag changed, for the caret's sections.
void TRulerMouse::FinishVerticalMargin(const TRulerState& start, const TRulerState& now) {
  TDoc& doc = Ruler.View().Doc;
  TPageSettingsArgs args;
  args.Request = KeepAllPageRequest();
  // One drag changes one of these four; the comparison finds which, so this function need not know
  // the zone or boundary.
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
  if (table.size() >= kMaxTabStops) return;
  // There is no old position to catch on, and the shift state is not used, so Alt does not turn
  // the snapping off here.
  const int32_t position = SnapRulerValue(TwipsFromTextLeft(at.X), state.Unit, nullptr, false);
  const int32_t columnWidth = state.PageWidth - state.LeftMargin - state.RightMargin;
  // The stop has to lie inside the text width: with 9360 twips, 9360 itself is accepted, while 0
  // and 9361 are not.
  if (position <= 0 || position > columnWidth || HasTabStop(table, position)) return;
  AddTabStopParts(table, position, int32_t(TabSelectorKind()), int32_t(TTabLeader::None));
  SortTabStops(table);
  TFormatTabsArgs args;
  args.DefaultTabWidth = state.DefaultTabWidth;
  args.TabTable = GetTabManager() ? GetTabManager()->InternTable(table) : 0;
  PerformOperation(Ruler.View().Doc, OpCode::FormatTabs, args);
  PlaySoundEvent(kTabPlacedSound);
  if (Ruler.OnEdited) Ruler.OnEdited();
}

}  // namespace qlx
