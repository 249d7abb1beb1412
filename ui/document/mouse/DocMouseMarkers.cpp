// The small markers the window shows beside the text under the pointer: the "+" that inserts
// a table row at a row boundary (left of the table) or a column at a cell boundary (above
// it), and the triangle before a heading that collapses the text under it or expands it
// again. Each shows while the pointer rests near it and acts on a press.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/BoxLayout.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/tables/TableEditing.h"
#include "engine/operations/tables/TableQueries.h"
#include "engine/model/tables/TableRow.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qlx {
namespace {

constexpr int32_t kInsertMarkerDesignSize = 9;
// The middle-button marker: a 32-pixel icon whose point (15, 15) lies on the origin.
constexpr int32_t kWheelMarkerSize = 32;
constexpr int32_t kWheelMarkerCentre = 15;
constexpr TColor kWheelMarkerInk = 0x404040;

// A regular octagon around the centre, `radius` pixels to its sides.
std::array<TPoint, 8> WheelMarkerOctagon(TPoint c, int32_t radius) {
  const int32_t a = radius * 5 / 12;
  return {{{c.X - a, c.Y - radius}, {c.X + a, c.Y - radius}, {c.X + radius, c.Y - a}, {c.X + radius, c.Y + a},
           {c.X + a, c.Y + radius}, {c.X - a, c.Y + radius}, {c.X - radius, c.Y + a}, {c.X - radius, c.Y - a}}};
}

// A round plate with an arrow towards each way the view can go and a dot on the origin.
void DrawWheelScrollMarker(platform::TCanvas& canvas, TPoint c) {
  canvas.FillPolygon(WheelMarkerOctagon(c, 14), kWheelMarkerInk, platform::TFillMode::Winding);
  canvas.FillPolygon(WheelMarkerOctagon(c, 13), 0xFFFFFF, platform::TFillMode::Winding);
  const TPoint arrows[4][3] = {{{c.X, c.Y - 11}, {c.X - 5, c.Y - 5}, {c.X + 5, c.Y - 5}},
                               {{c.X, c.Y + 11}, {c.X - 5, c.Y + 5}, {c.X + 5, c.Y + 5}},
                               {{c.X - 11, c.Y}, {c.X - 5, c.Y - 5}, {c.X - 5, c.Y + 5}},
                               {{c.X + 11, c.Y}, {c.X + 5, c.Y - 5}, {c.X + 5, c.Y + 5}}};
  for (const auto& arrow : arrows) canvas.FillPolygon(arrow, kWheelMarkerInk, platform::TFillMode::Winding);
  canvas.FillRect({c.X - 1, c.Y - 1, c.X + 2, c.Y + 2}, kWheelMarkerInk);
}
constexpr int32_t kCollapseMarkerDesignWidth = 9;
constexpr TColor kInsertMarkerColour = 0xD77800;    // blue (BGR)
constexpr TColor kCollapseMarkerColour = 0x606060;  // dark grey
constexpr TColor kAnchorMarkColour = 0x803000;      // dark blue

// An anchor: a ring on a stem with a crossbar, its flukes turned up at the bottom.
void DrawAnchorMark(platform::TCanvas& canvas, const TRect& r) {
  const int32_t cx = (r.Left + r.Right) / 2;
  canvas.FrameRect({cx - 2, r.Top, cx + 3, r.Top + 4}, kAnchorMarkColour);
  canvas.FillRect({cx, r.Top + 4, cx + 1, r.Bottom - 1}, kAnchorMarkColour);
  canvas.FillRect({cx - 3, r.Top + 5, cx + 4, r.Top + 6}, kAnchorMarkColour);
  canvas.DrawLine({r.Left, r.Bottom - 4}, {cx, r.Bottom - 1}, kAnchorMarkColour);
  canvas.DrawLine({r.Right - 1, r.Bottom - 4}, {cx, r.Bottom - 1}, kAnchorMarkColour);
}

}  // namespace

bool TDocMouse::CellBoxRect(int32_t par, TRect& out) { return EnclosingBoxRect(par, &TBox::GetCellBox, out); }

// The rows of the table under the pointer each offer a marker at their top boundary, and the
// last row one at its bottom, left of the table; the first row's cells offer one at each
// boundary between them above the table. The zone around a marker reaches a few pixels
// over the table's edge so that the pointer finds it coming from the text.
TDocMouse::TInsertMarker TDocMouse::InsertMarkerAt(TPoint window) {
  TInsertMarker none;
  if (HotTable < 0 || Form.Document().ViewMode != 0) return none;
  TDoc& doc = Form.Document();
  const std::vector<TRowSpan> spans = TableRowSpans(doc, HotTable);
  if (spans.empty() || !spans.front().Row) return none;
  const int32_t size = ScaleDesignPixels(kInsertMarkerDesignSize);
  const int32_t half = size / 2;
  for (size_t i = 0; i <= spans.size(); ++i) {
    const bool afterLast = i == spans.size();
    // The row's first cell gives both its top and the table's left edge there (the table
    // box itself spans the whole column).
    TRect cell;
    if (!CellBoxRect(spans[afterLast ? i - 1 : i].First, cell)) continue;
    const int32_t y = afterLast ? cell.Bottom : cell.Top;
    const TRect marker{cell.Left - size - 4, y - half, cell.Left - 4, y - half + size};
    const TRect zone{marker.Left - 1, marker.Top - 1, cell.Left + 3, marker.Bottom + 1};
    if (!zone.Contains(window)) continue;
    TInsertMarker found;
    found.Kind = 1;
    found.Par = spans[afterLast ? i - 1 : i].First;
    found.CopyRow = doc.HandleOf(spans[afterLast ? i - 1 : i].Row);
    found.BeforeRow = afterLast ? kNoObject : doc.HandleOf(spans[i].Row);
    found.Rect = marker;
    return found;
  }
  // Columns: above the first row, at its cells' left edges and the last cell's right edge.
  const TRowSpan& first = spans.front();
  if (first.CellStarts.empty()) return none;
  for (size_t c = 0; c <= first.CellStarts.size(); ++c) {
    const bool rightEnd = c == first.CellStarts.size();
    const int32_t par = first.CellStarts[rightEnd ? c - 1 : c];
    TRect cell;
    if (!CellBoxRect(par, cell)) continue;
    const int32_t x = rightEnd ? cell.Right : cell.Left;
    const TRect marker{x - half, cell.Top - size - 4, x - half + size, cell.Top - 4};
    const TRect zone{marker.Left - 1, marker.Top - 1, marker.Right + 1, cell.Top + 3};
    if (!zone.Contains(window)) continue;
    const auto bounds = CellBoundsOfParagraph(doc, par);
    TInsertMarker found;
    found.Kind = 2;
    found.Par = par;
    found.Edge = rightEnd ? bounds.second : bounds.first;
    found.Rect = marker;
    return found;
  }
  return none;
}

bool TDocMouse::PressOnInsertMarker(TPoint at) {
  const TInsertMarker marker = InsertMarkerAt(at);
  if (marker.Kind == 0) return false;
  TDoc& doc = Form.Document();
  // A column where a row already holds the most cells is refused by the operation itself,
  // with its message.
  TTableMarkerArgs args;
  args.Kind = marker.Kind;
  args.Par = marker.Par;
  args.CopyRow = marker.CopyRow;
  args.BeforeRow = marker.BeforeRow;
  args.Edge = marker.Edge;
  PerformOperation(doc, OpCode::InsertAtTableMarker, args);
  HotMarker = {};
  Form.AfterEdit();
  return true;
}

// The heading's marker: left of its first line's text, twice the marker's width, the line's
// height.
TRect TDocMouse::CollapseMarkerRect(int32_t par) {
  TDoc& doc = Form.Document();
  if (par < 0 || par >= doc.ParagraphCount()) return {};
  TDocView& view = Form.View();
  TDocPos pos{par, 0, 0, 0};
  if (!LocatePos(view, pos)) return {};
  TPar& paragraph = doc.Paragraph(par);
  if (paragraph.Lines.empty() || !paragraph.Lines.front()) return {};
  TLinePlace place;
  TCaretPoint start;
  if (!PlaceOfLine(view, *paragraph.Lines.front(), place)) return {};
  TDocPos lineStart{par, paragraph.Lines.front()->Start, place.Page, 0};
  if (!PosToPoint(view, lineStart, start)) return {};
  const int32_t width = ScaleDesignPixels(kCollapseMarkerDesignWidth);
  const TPoint topLeft = Form.DocToWindowPoint({start.X - 2 * width, place.Rect.Top});
  const TPoint bottomRight = Form.DocToWindowPoint({start.X, place.Rect.Bottom});
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

bool TDocMouse::HeadingCollapsed(int32_t par) {
  for (const auto& range : CollapsedRanges(Form.Document()))
    if (VisibleParagraphFor(Form.Document(), range.first) == par) return true;
  return false;
}

// The heading whose marker lies under the point: on the first line of a heading that can
// collapse (or is collapsed), left of its text.
int32_t TDocMouse::CollapseMarkerAt(const TMouseHit& hit, TPoint window) {
  if (!hit.HasPos || !hit.InLine || hit.Pos.Line != 0 || CollapsibleHeadingsOption() == 2) return -1;
  const int32_t par = hit.Pos.Par;
  if (!IsCollapsibleHeading(Form.Document(), par) && !HeadingCollapsed(par)) return -1;
  return CollapseMarkerRect(par).Contains(window) ? par : -1;
}

bool TDocMouse::PressOnCollapseMarker(const TMouseHit& hit, TPoint at) {
  const int32_t par = CollapseMarkerAt(hit, at);
  if (par < 0 || !ToggleCollapsedHeading(Form.Document(), par)) return false;
  // No operation records the flag: the pages it changes are laid out again here.
  ApplyPostActions(Form.Document());
  Form.AfterEdit();
  Form.Invalidate();
  return true;
}

// The marker and the heading under the pointer are remembered; a change repaints so that the
// markers follow the pointer.
void TDocMouse::TrackMarkers(const TMouseHit& hit, TPoint at) {
  const TInsertMarker marker = InsertMarkerAt(at);
  int32_t heading = -1;
  if (hit.HasPos && hit.InLine && hit.Pos.Line == 0 && CollapsibleHeadingsOption() != 2 &&
      (IsCollapsibleHeading(Form.Document(), hit.Pos.Par) || HeadingCollapsed(hit.Pos.Par)))
    heading = hit.Pos.Par;
  if (marker.Kind == HotMarker.Kind && marker.Rect == HotMarker.Rect && heading == HotHeading) return;
  HotMarker = marker;
  HotHeading = heading;
  Form.Invalidate();
}

TRect TDocMouse::WheelMarkerRect() const {
  const int32_t left = WheelOrigin.X - kWheelMarkerCentre, top = WheelOrigin.Y - kWheelMarkerCentre;
  return {left, top, left + kWheelMarkerSize, top + kWheelMarkerSize};
}

void TDocMouse::PaintMarkers(platform::TCanvas& canvas) {
  if (Form.FormFlags & DocFormFlag::WheelScrolling) DrawWheelScrollMarker(canvas, WheelOrigin);
  if (const TRect anchor = AnchorMarkRect(); !anchor.IsEmpty()) DrawAnchorMark(canvas, anchor);
  if (HotMarker.Kind != 0 && HotTable >= 0) {
    // A framed "+" on the window's background.
    const TRect& r = HotMarker.Rect;
    canvas.FillRect(r, 0xFFFFFF);
    canvas.FrameRect(r, kInsertMarkerColour);
    const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    canvas.FillRect({r.Left + 2, cy, r.Right - 2, cy + 1}, kInsertMarkerColour);
    canvas.FillRect({cx, r.Top + 2, cx + 1, r.Bottom - 2}, kInsertMarkerColour);
  }
  // Collapsed headings always show their marker (pointing right), the heading under the
  // pointer its own (pointing down while expanded).
  std::vector<int32_t> headings;
  for (const auto& range : CollapsedRanges(Form.Document()))
    headings.push_back(VisibleParagraphFor(Form.Document(), range.first));
  if (HotHeading >= 0 && std::find(headings.begin(), headings.end(), HotHeading) == headings.end())
    headings.push_back(HotHeading);
  const int32_t width = ScaleDesignPixels(kCollapseMarkerDesignWidth);
  for (const int32_t par : headings) {
    const TRect r = CollapseMarkerRect(par);
    if (r.IsEmpty()) continue;
    const int32_t cy = (r.Top + r.Bottom) / 2;
    const int32_t left = r.Left + width / 2;
    if (HeadingCollapsed(par)) {
      const TPoint triangle[] = {{left, cy - width / 2}, {left + width / 2 + 1, cy}, {left, cy + width / 2}};
      canvas.FillPolygon(triangle, kCollapseMarkerColour, platform::TFillMode::Alternate);
    } else {
      const TPoint triangle[] = {{left - 1, cy - width / 4}, {left + width, cy - width / 4}, {left + width / 2, cy + width / 4 + 1}};
      canvas.FillPolygon(triangle, kCollapseMarkerColour, platform::TFillMode::Alternate);
    }
  }
}

}  // namespace qlx
