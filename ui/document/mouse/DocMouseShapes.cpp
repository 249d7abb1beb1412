// The mouse on floating shapes: a press selects a shape and moves it, a press on a handle
// of a selected shape resizes it, and the wrap outline of a tightly wrapped shape is edited
// by dragging its vertices, dragging a new vertex out of an edge or deleting one with Ctrl.
// Each action ends with one shape operation, so one Undo reverts it.
#include "engine/layout/pagination/Box.h"
#include "engine/layout/view/CaretPlacement.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/shapes/ShapeAnchorLine.h"
#include "engine/layout/shapes/ShapeLayoutSource.h"
#include "engine/layout/view/ViewPainter.h"
#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/shapes/FloatingShapes.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/sections/RulerSnap.h"
#include "engine/operations/text/FragmentCopyMove.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/objects/ShapeEditing.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/objects/ShapeOperations.h"
#include "foundation/units/Scaling.h"
#include "platform/Surface.h"
#include "platform/SystemMetrics.h"
#include "ui/document/window/DocCursors.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/mouse/DocMouse.h"
#include "ui/document/mouse/DocMouseGeometry.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qlx {
namespace {

constexpr int32_t kShapeHandleDesignSize = 8;
constexpr int32_t kWrapVertexReach = 4;
constexpr int32_t kWrapEdgeReach = 3;
constexpr int32_t kLeastShapeSideTwips = 72;
constexpr int32_t kShapeFormatCommand = 15000;
constexpr int32_t kAnchorMarkDesignSize = 11;

TPage* PageOfIndex(TDoc& doc, int32_t index) {
  TDocLayout& layout = DocLayout(doc);
  if (index < 0 || index >= layout.PageCount()) return nullptr;
  return layout.Pages[size_t(index)];
}

const TPlacedShape* PlacementOn(TDoc& doc, int32_t page, TObjHandle shape) {
  TPage* p = PageOfIndex(doc, page);
  if (!p) return nullptr;
  for (const TPlacedShape& s : p->Shapes)
    if (TObjHandle(s.Shape) == shape) return &s;
  return nullptr;
}

bool ShapeIsSelected(const TDoc& doc, TObjHandle shape) {
  return std::find(doc.SelectedShapes.begin(), doc.SelectedShapes.end(), shape) != doc.SelectedShapes.end();
}

// Inverts a one-pixel frame in the backing surface (twice leaves it as it was).
void InvertShapeOutline(platform::TSurface& surface, const TRect& r) {
  if (r.IsEmpty()) return;
  const auto invert = [&](int32_t x, int32_t y) {
    if (x >= 0 && y >= 0 && x < surface.Width() && y < surface.Height()) surface.Row(y)[x] ^= 0x00FFFFFFu;
  };
  for (int32_t x = r.Left; x < r.Right; ++x) {
    invert(x, r.Top);
    if (r.Bottom - 1 > r.Top) invert(x, r.Bottom - 1);
  }
  for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y) {
    invert(r.Left, y);
    if (r.Right - 1 > r.Left) invert(r.Right - 1, y);
  }
}

// Squared distance from a point to a segment.
int64_t DistanceToSegmentSquared(TPoint p, TPoint a, TPoint b) {
  const int64_t dx = b.X - a.X, dy = b.Y - a.Y;
  const int64_t length = dx * dx + dy * dy;
  int64_t px = a.X, py = a.Y;
  if (length > 0) {
    const int64_t t = std::clamp<int64_t>((int64_t(p.X - a.X) * dx + int64_t(p.Y - a.Y) * dy) * 1024 / length, 0, 1024);
    px = a.X + dx * t / 1024;
    py = a.Y + dy * t / 1024;
  }
  return (p.X - px) * (p.X - px) + (p.Y - py) * (p.Y - py);
}

int32_t ShapeHandleCursor(uint8_t handle) {
  switch (handle) {
    case 2: case 7: return DocCursor::SizeNS;
    case 3: case 6: return DocCursor::SizeNESW;
    case 4: case 5: return DocCursor::SizeWE;
    default: return DocCursor::SizeNWSE;
  }
}

// A polygon may lose a vertex while it keeps three: the default outline has four.
bool WrapVertexRemovable(const TShapeProps& props) {
  return !props.HasWrapPolygon() || props.WrapPolygon.size() > 24;
}

}  // namespace

// The view asks the window for the outline it draws over the pages, in document pixels.
class TMouseWrapOutline final : public ISelectedShapeOutline {
 public:
  TMouseWrapOutline(TDocForm& form, TDocMouse& mouse) : Form(form), Mouse(mouse) {}
  bool WrapPolygon(std::vector<TPoint>& out) override {
    out = Mouse.WrapOutlineInWindow();
    for (TPoint& p : out) p = Form.WindowToDocPoint(p);
    // The view draws a closed line: the last point meets the first again.
    if (!out.empty()) out.push_back(out.front());
    return !out.empty();
  }

 private:
  TDocForm& Form;
  TDocMouse& Mouse;
};

TDocMouse::TDocMouse(TDocForm& form) : Form(form) { InstallWrapOutline(); }

TDocMouse::~TDocMouse() {
  if (Form.Painter().ShapeOutline == WrapOutline.get()) Form.Painter().ShapeOutline = nullptr;
}

void TDocMouse::InstallWrapOutline() {
  WrapOutline = std::make_unique<TMouseWrapOutline>(Form, *this);
  Form.Painter().ShapeOutline = WrapOutline.get();
}

// --- geometry ---

// Page twips scale to the page's rectangle in document pixels, so shapes meet the pages
// wherever the view arranged them.
TRect TDocMouse::ShapeWindowRect(int32_t page, const TRect& twips) const {
  TDoc& doc = Form.Document();
  TPage* p = PageOfIndex(doc, page);
  const TRect pageRect = Form.View().PageRect(page);
  if (!p || pageRect.IsEmpty() || p->Width() <= 0 || p->Height() <= 0) return {};
  const auto x = [&](int32_t t) { return pageRect.Left + int32_t(int64_t(t) * pageRect.Width() / p->Width()); };
  const auto y = [&](int32_t t) { return pageRect.Top + int32_t(int64_t(t) * pageRect.Height() / p->Height()); };
  const TPoint topLeft = Form.DocToWindowPoint({x(twips.Left), y(twips.Top)});
  const TPoint bottomRight = Form.DocToWindowPoint({x(twips.Right), y(twips.Bottom)});
  return {topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

TObjHandle TDocMouse::WrapShape() const {
  TDoc& doc = Form.Document();
  if (doc.SelectedShapes.size() != 1) return 0;
  const TShape* shape = doc.ShapeOf(doc.SelectedShapes.front());
  if (!shape || shape->Deleted) return 0;
  const TPlacementKind kind = shape->Props.Placement;
  return kind == TPlacementKind::Tight || kind == TPlacementKind::Through ? doc.SelectedShapes.front() : 0;
}

std::vector<TPoint> TDocMouse::WrapPolygonOf(TObjHandle handle) const {
  const TShape* shape = Form.Document().ShapeOf(handle);
  return shape ? shape->Props.WrapPolygonOrDefault() : std::vector<TPoint>{};
}

std::vector<TPoint> TDocMouse::WrapOutlineInWindow() {
  const TObjHandle shape = WrapShape();
  if (!shape) return {};
  TDoc& doc = Form.Document();
  TRect rect;
  for (int32_t page = Form.View().FirstVisiblePage(); page >= 0 && page <= Form.View().LastVisiblePage(); ++page)
    if (const TPlacedShape* placed = PlacementOn(doc, page, shape)) {
      rect = ShapeWindowRect(page, placed->Rect);
      break;
    }
  if (rect.IsEmpty()) return {};
  std::vector<TPoint> polygon = WrapPolygonOf(shape);
  if (Form.FormFlags & DocFormFlag::WrapPointDragging) {
    if (WrapIndex >= 0 && WrapIndex < int32_t(polygon.size())) polygon[size_t(WrapIndex)] = WrapPointNow;
    else if (WrapIndex < 0 && -WrapIndex <= int32_t(polygon.size()))
      polygon.insert(polygon.begin() + (-WrapIndex), WrapPointNow);
  }
  std::vector<TPoint> out;
  out.reserve(polygon.size());
  for (const TPoint& p : polygon)
    out.push_back({rect.Left + int32_t(int64_t(p.X) * rect.Width() / kWrapPolygonRange),
                   rect.Top + int32_t(int64_t(p.Y) * rect.Height() / kWrapPolygonRange)});
  return out;
}

TPoint TDocMouse::WindowToWrapPoint(TPoint window) const {
  const TRect& r = ShapeStart;
  if (r.Width() <= 0 || r.Height() <= 0) return {};
  return {int32_t(int64_t(window.X - r.Left) * kWrapPolygonRange / r.Width()),
          int32_t(int64_t(window.Y - r.Top) * kWrapPolygonRange / r.Height())};
}

TDocMouse::TShapeSpot TDocMouse::ShapeSpotAt(TPoint window) {
  TShapeSpot spot;
  TDoc& doc = Form.Document();
  TDocView& view = Form.View();
  if (view.PrintPreview()) return spot;
  // The wrap outline of the current shape comes first: its vertices, then its edges.
  const std::vector<TPoint> outline = WrapOutlineInWindow();
  const int32_t vertexReach = ScaleDesignPixels(kWrapVertexReach);
  for (size_t i = 0; i < outline.size(); ++i)
    if (std::abs(outline[i].X - window.X) <= vertexReach && std::abs(outline[i].Y - window.Y) <= vertexReach) {
      spot.WrapVertex = int32_t(i);
      spot.Shape = WrapShape();
      return spot;
    }
  const int64_t edgeReach = ScaleDesignPixels(kWrapEdgeReach);
  for (size_t i = 0; i < outline.size() && outline.size() > 1; ++i)
    if (DistanceToSegmentSquared(window, outline[i], outline[(i + 1) % outline.size()]) <= edgeReach * edgeReach) {
      spot.WrapEdge = int32_t(i);
      spot.Shape = WrapShape();
      return spot;
    }
  // Handles of selected shapes, then the topmost shape under the point.
  const int32_t handleSize = ScaleDesignPixels(kShapeHandleDesignSize);
  int32_t bestZ = INT32_MIN;
  for (int32_t page = view.FirstVisiblePage(); page >= 0 && page <= view.LastVisiblePage(); ++page) {
    TPage* p = PageOfIndex(doc, page);
    if (!p) continue;
    for (const TPlacedShape& placed : p->Shapes) {
      const TShape* shape = doc.ShapeOf(TObjHandle(placed.Shape));
      if (!shape || shape->Deleted) continue;
      const TRect rect = ShapeWindowRect(page, placed.Rect);
      if (ShapeIsSelected(doc, TObjHandle(placed.Shape)))
        for (const TResizeHandle& h : GetResizeHandles(rect, handleSize, WrapShape() != 0))
          if (h.Square.Contains(window)) {
            spot = {TObjHandle(placed.Shape), page, rect, uint8_t(h.Number), -1, -1};
            return spot;
          }
      if (!rect.Contains(window) || shape->Props.ZOrder < bestZ) continue;
      bestZ = shape->Props.ZOrder;
      spot = {TObjHandle(placed.Shape), page, rect, 0, -1, -1};
    }
  }
  return spot;
}

// --- press ---

bool TDocMouse::StartShapeAction(platform::TShiftState shift, TPoint at) {
  TDoc& doc = Form.Document();
  if (StartAnchorMove(at)) return true;
  const TShapeSpot spot = ShapeSpotAt(at);
  if (!spot.Shape) {
    // A press elsewhere lets go of the selected shapes.
    if (!doc.SelectedShapes.empty() && !(shift & (platform::ShiftState::Shift | platform::ShiftState::Ctrl))) {
      doc.SelectedShapes.clear();
      Form.RepaintView();
    }
    return false;
  }
  if (spot.WrapVertex >= 0) {
    if (shift & platform::ShiftState::Ctrl) return DeleteWrapVertex(spot);
    StartWrapPointDrag(spot, at);
    return true;
  }
  if (spot.WrapEdge >= 0) {
    StartWrapPointDrag(spot, at);
    return true;
  }
  if (spot.Handle == 0 && !SelectShapeForPress(spot, shift)) return true;
  DragShape = spot.Shape;
  DragShapePage = spot.Page;
  DragShapeHandle = spot.Handle;
  ShapeStart = ShapeNow = spot.Rect;
  ShapeGrab = {0, 0};
  if (HandleMovesLeft(spot.Handle)) ShapeGrab.X = spot.Rect.Left - at.X;
  if (HandleMovesRight(spot.Handle)) ShapeGrab.X = spot.Rect.Right - at.X;
  if (HandleMovesTop(spot.Handle)) ShapeGrab.Y = spot.Rect.Top - at.Y;
  if (HandleMovesBottom(spot.Handle)) ShapeGrab.Y = spot.Rect.Bottom - at.Y;
  DragOrigin = at;
  ShapeMovedTwips = {0, 0};
  ShapeAlignment = 0;
  AnchorFound = false;
  Form.HideTextCaret();
  Form.FormFlags |= spot.Handle ? DocFormFlag::ShapeResizing : DocFormFlag::ShapeMoving;
  Form.FormFlags &= ~DocFormFlag::DragSoundPlayed;
  Form.SetCapture();
  return true;
}

// Shift or Ctrl adds the shape to the selected ones or takes it out; a plain press makes it
// the only selected shape. The caret goes to the shape's anchor. False when no shape is
// left selected (nothing to move).
bool TDocMouse::SelectShapeForPress(const TShapeSpot& spot, platform::TShiftState shift) {
  TDoc& doc = Form.Document();
  std::vector<TObjHandle>& selected = doc.SelectedShapes;
  const bool adding = (shift & (platform::ShiftState::Shift | platform::ShiftState::Ctrl)) != 0;
  const bool already = ShapeIsSelected(doc, spot.Shape);
  if (adding) {
    if (already) selected.erase(std::find(selected.begin(), selected.end(), spot.Shape));
    else selected.push_back(spot.Shape);
  } else if (!already) {
    selected = {spot.Shape};
  }
  if (const TShape* shape = doc.ShapeOf(spot.Shape); shape && shape->AnchorPar && !already) {
    if (!(shift & platform::ShiftState::Ctrl)) ClearSelection(doc, SelectFlag::NoUiRefresh);
    Form.Navigator->SetCaret({shape->AnchorPar->GetIndex(), shape->AnchorOffset, 0, 0});
    Form.MouseAnchor = doc.Caret;
  }
  Form.RepaintView();
  Form.AfterCaretMove();
  return !selected.empty();
}

void TDocMouse::StartWrapPointDrag(const TShapeSpot& spot, TPoint at) {
  TDoc& doc = Form.Document();
  for (int32_t page = Form.View().FirstVisiblePage(); page >= 0 && page <= Form.View().LastVisiblePage(); ++page)
    if (const TPlacedShape* placed = PlacementOn(doc, page, spot.Shape)) {
      ShapeStart = ShapeWindowRect(page, placed->Rect);
      break;
    }
  DragShape = spot.Shape;
  WrapIndex = spot.WrapVertex >= 0 ? spot.WrapVertex : -(spot.WrapEdge + 1);
  WrapPointNow = WindowToWrapPoint(at);
  Form.HideTextCaret();
  Form.FormFlags |= DocFormFlag::WrapPointDragging;
  Form.SetCapture();
  ApplyDocCursor(Form, spot.WrapVertex >= 0 ? DocCursor::MoveWrapPoint : DocCursor::AddWrapPoint);
  Form.RepaintView();
}

bool TDocMouse::DeleteWrapVertex(const TShapeSpot& spot) {
  TDoc& doc = Form.Document();
  const TShape* shape = doc.ShapeOf(spot.Shape);
  if (!shape || !WrapVertexRemovable(shape->Props)) return true;
  std::vector<TPoint> polygon = shape->Props.WrapPolygonOrDefault();
  if (spot.WrapVertex >= int32_t(polygon.size())) return true;
  polygon.erase(polygon.begin() + spot.WrapVertex);
  ChangeShapeProps(doc, {spot.Shape}, [&](TShapeProps& p) { p.WrapPolygon = WrapPolygonToBytes(polygon); });
  Form.AfterEdit();
  return true;
}

// --- moves ---

void TDocMouse::ToggleShapeFeedback() {
  InvertShapeOutline(Form.Backing(), ShapeNow);
  Form.ShowBackingChanges(ShapeNow);
  ShapeFeedbackShown = !ShapeFeedbackShown;
}

void TDocMouse::TrackShapeAction(TPoint at) {
  const uint32_t flags = Form.FormFlags;
  if (flags & DocFormFlag::AnchorMoving) {
    TrackAnchorMove(at);
    return;
  }
  if (flags & DocFormFlag::WrapPointDragging) {
    const TPoint point = WindowToWrapPoint(at);
    if (point.X == WrapPointNow.X && point.Y == WrapPointNow.Y) return;
    WrapPointNow = point;
    ApplyDocCursor(Form, DocCursor::MoveWrapPoint);
    Form.RepaintView();
    return;
  }
  // Nothing moves until the pointer has left the press point by the drag distance.
  if (!ShapeFeedbackShown && !platform::IsBeyondDragDistance(DragOrigin, at)) return;
  TRect next = ShapeNow;
  TPage* onPage = PageOfIndex(Form.Document(), DragShapePage);
  const TRect page = onPage ? ShapeWindowRect(DragShapePage, {0, 0, onPage->Width(), onPage->Height()}) : TRect{};
  if (flags & DocFormFlag::ShapeMoving) {
    // The shape stays on its page, where its anchor places it.
    int32_t dx = at.X - DragOrigin.X, dy = at.Y - DragOrigin.Y;
    if (!page.IsEmpty()) {
      dx = std::clamp(dx, page.Left - ShapeStart.Left, std::max(page.Left - ShapeStart.Left, page.Right - ShapeStart.Right));
      dy = std::clamp(dy, page.Top - ShapeStart.Top, std::max(page.Top - ShapeStart.Top, page.Bottom - ShapeStart.Bottom));
    }
    if (onPage && !page.IsEmpty()) SnapShapeMove(*onPage, page, dx, dy);
    TShapeAnchorLine line;
    const bool lineFound = MovedShapeAnchorLine(line);
    FollowMovedShapeAnchor(lineFound ? &line : nullptr);
    ShapeAlignment = DraftAlignmentOfMove(lineFound ? &line : nullptr);
    next = {ShapeStart.Left + dx, ShapeStart.Top + dy, ShapeStart.Right + dx, ShapeStart.Bottom + dy};
    ApplyDocCursor(Form, DocCursor::MovePicture);
  } else {
    TDoc& doc = Form.Document();
    const TShape* shape = doc.ShapeOf(DragShape);
    const int32_t least = std::max(1, doc.TwipsToPixelsX(kLeastShapeSideTwips));
    const TSize most{std::max(least, page.Width()), std::max(least, page.Height())};
    const bool keepAspect = shape && shape->Props.GetProp(ShapeProp::LockAspectRatio) > 0;
    next = TrackPictureRect(ShapeStart, DragShapeHandle, at, ShapeGrab, {least, least}, most, keepAspect);
    ApplyDocCursor(Form, ShapeHandleCursor(DragShapeHandle));
  }
  if (next == ShapeNow && ShapeFeedbackShown) return;
  if (ShapeFeedbackShown) ToggleShapeFeedback();
  ShapeNow = next;
  ToggleShapeFeedback();
}

// The moved shape's edges snap to the grid of the ruler's unit, or to the page's edges and
// its margins when one of the shape's edges comes within 96 twips of them; the place it
// started from catches it too. Alt held leaves it at the pointer. The distance is kept in
// twips for the release, so that the grid is not lost to pixel rounding.
void TDocMouse::SnapShapeMove(TPage& page, const TRect& pageInWindow, int32_t& dx, int32_t& dy) {
  TDoc& doc = Form.Document();
  const TPlacedShape* placed = PlacementOn(doc, DragShapePage, DragShape);
  if (!placed || pageInWindow.Width() <= 0 || pageInWindow.Height() <= 0) return;
  const double perPixelX = double(page.Width()) / pageInWindow.Width();
  const double perPixelY = double(page.Height()) / pageInWindow.Height();
  const TRect start = placed->Rect;
  int32_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
  if (page.Section) {
    const TPageFormat& pf = page.Section->PageFormat;
    marginLeft = pf.LeftMargin, marginRight = pf.RightMargin, marginTop = pf.TopMargin, marginBottom = pf.BottomMargin;
  }
  const int32_t w = start.Width(), h = start.Height();
  const int32_t xs[] = {0, marginLeft, page.Width() - marginRight, page.Width(),
                        -w, marginLeft - w, page.Width() - marginRight - w, page.Width() - w};
  const int32_t ys[] = {0, marginTop, page.Height() - marginBottom, page.Height(),
                        -h, marginTop - h, page.Height() - marginBottom - h, page.Height() - h};
  const TRulerSnapMode mode = (LastMoveShift & platform::ShiftState::Alt) ? TRulerSnapMode::KeepPosition : TRulerSnapMode::Snap;
  const int32_t x = SnapRulerPosition(start.Left + int32_t(std::lround(dx * perPixelX)), start.Left, xs, mode);
  const int32_t y = SnapRulerPosition(start.Top + int32_t(std::lround(dy * perPixelY)), start.Top, ys, mode);
  ShapeMovedTwips = {x - start.Left, y - start.Top};
  dx = int32_t(std::lround(ShapeMovedTwips.X / perPixelX));
  dy = int32_t(std::lround(ShapeMovedTwips.Y / perPixelY));
}

// A Draft view cannot show a shape's offsets: it shows the shape at the left, the centre or
// the right of its anchor line's column, and a moved shape takes the one nearest to where
// it is dragged, in the column of the line it would be anchored in. 0 in Print Layout, or
// while the shape has no place in the layout.
int32_t TDocMouse::DraftAlignmentOfMove(const TShapeAnchorLine* line) {
  TDoc& doc = Form.Document();
  if (doc.ViewMode != ViewMode::Draft && doc.ViewMode != ViewMode::DraftWrapped) return 0;
  const TPlacedShape* placed = PlacementOn(doc, DragShapePage, DragShape);
  if (!placed) return 0;
  const TRect& r = placed->Rect;
  const TRect moved{r.Left + ShapeMovedTwips.X, r.Top + ShapeMovedTwips.Y, r.Right + ShapeMovedTwips.X,
                    r.Bottom + ShapeMovedTwips.Y};
  const TShapeAnchorFrame& column = line ? line->Frame : placed->Frame;
  return NearestDraftAlignment(moved, column.ColumnLeft, column.ColumnWidth);
}

// The line the dragged shape would be anchored in where its top-left corner stands now, in
// the story of its anchor, on the page it is dragged on.
bool TDocMouse::MovedShapeAnchorLine(TShapeAnchorLine& out) {
  TDoc& doc = Form.Document();
  const TPage* page = PageOfIndex(doc, DragShapePage);
  const TPlacedShape* placed = PlacementOn(doc, DragShapePage, DragShape);
  TShapeAnchor anchor;
  if (!page || !placed || !FindShapeAnchor(doc, DragShape, anchor)) return false;
  TAnchorLineQuery query;
  query.At = {placed->Rect.Left + ShapeMovedTwips.X, placed->Rect.Top + ShapeMovedTwips.Y};
  query.Story = doc.GetStoryOfParagraph(anchor.Pos.Par);
  query.DraftView = doc.ViewMode == ViewMode::Draft || doc.ViewMode == ViewMode::DraftWrapped;
  query.OwnAnchor = anchor.Pos;
  return FindShapeAnchorLine(*page, query, out);
}

// The anchor mark follows the anchor a dragged shape (or a dragged anchor) would take; the
// window repaints only when that changes (a dragged outline lives in the backing and stays).
void TDocMouse::FollowMovedShapeAnchor(const TShapeAnchorLine* line) {
  if (!line) return;
  if (AnchorFound && AnchorNow.Par == line->Anchor.Par && AnchorNow.Offset == line->Anchor.Offset) return;
  AnchorNow = line->Anchor;
  AnchorFound = true;
  Form.Invalidate();
}

// --- release ---

void TDocMouse::FinishShapeAction(uint32_t flags) {
  if (flags & DocFormFlag::AnchorMoving) FinishAnchorMove();
  else if (flags & DocFormFlag::WrapPointDragging) FinishWrapPoint();
  else if (flags & DocFormFlag::ShapeMoving) FinishShapeMove();
  else if (flags & DocFormFlag::ShapeResizing) FinishShapeResize();
  DragShape = 0;
  DragShapePage = -1;
  DragShapeHandle = 0;
}

// Every selected shape on the page moves by the distance the pointer dragged the pressed
// one and takes the anchor line found under the pressed one's new place, measured from that
// line's box (a table cell's offset included), so that layout places it where it was
// dropped. In a Draft view they all take the alignment the pressed one was dragged to.
void TDocMouse::FinishShapeMove() {
  TDoc& doc = Form.Document();
  TPage* page = PageOfIndex(doc, DragShapePage);
  const TRect pageRect = Form.View().PageRect(DragShapePage);
  const bool anchorFound = AnchorFound;
  AnchorFound = false;
  // The outline is erased before the release comes here: a shape that never left its place
  // found no anchor line either.
  if (!page || pageRect.IsEmpty() || (ShapeNow == ShapeStart && !anchorFound)) {
    if (anchorFound) Form.Invalidate();
    return;
  }
  const int32_t dx = ShapeMovedTwips.X;
  const int32_t dy = ShapeMovedTwips.Y;
  TShapeAnchorLine line;
  TShapeAnchor pressed;
  const bool reanchor = anchorFound && FindShapeAnchor(doc, DragShape, pressed) && MovedShapeAnchorLine(line) &&
                        !SamePos(line.Anchor, {pressed.Pos.Par, pressed.Pos.Offset, 0, 0});
  if (dx == 0 && dy == 0 && !reanchor) {
    Form.Invalidate();
    return;
  }
  TFormatShapeArgs args;
  args.Mode = ShapeFormatMode::Move;
  for (TObjHandle h : doc.SelectedShapes) {
    const TShape* shape = doc.ShapeOf(h);
    const TPlacedShape* placed = PlacementOn(doc, DragShapePage, h);
    if (!shape || !placed || !shape->AnchorPar) continue;
    TShapeMove move;
    move.Anchor = reanchor ? line.Anchor : TDocPos{shape->AnchorPar->GetIndex(), shape->AnchorOffset, 0, 0};
    if (ShapeAlignment) move.HorizontalRef = ShapeAlignment;
    move.Placed = {placed->Rect.Left + dx, placed->Rect.Top + dy, placed->Rect.Right + dx, placed->Rect.Bottom + dy};
    move.Frame = PlacementFrameOf(doc, *shape, *page, reanchor ? line.Frame : placed->Frame);
    args.Shapes.push_back(h);
    args.Moves.push_back(move);
  }
  if (args.Shapes.empty()) return;
  PerformOperation(doc, OpCode::FormatShape, args);
  Form.AfterEdit();
}

void TDocMouse::FinishShapeResize() {
  TDoc& doc = Form.Document();
  TPage* page = PageOfIndex(doc, DragShapePage);
  const TShape* shape = doc.ShapeOf(DragShape);
  const TPlacedShape* placed = PlacementOn(doc, DragShapePage, DragShape);
  if (!page || !shape || !placed || ShapeNow == ShapeStart) return;
  ResizeShapeByHandle(doc, DragShape, DragShapeHandle, {ShapeNow.Width(), ShapeNow.Height()},
                      PlacementFrameOf(doc, *shape, *page, placed->Frame));
  Form.AfterEdit();
}

void TDocMouse::FinishWrapPoint() {
  TDoc& doc = Form.Document();
  const TShape* shape = doc.ShapeOf(DragShape);
  if (!shape) return;
  std::vector<TPoint> polygon = shape->Props.WrapPolygonOrDefault();
  if (WrapIndex >= 0 && WrapIndex < int32_t(polygon.size())) {
    if (polygon[size_t(WrapIndex)] == WrapPointNow) {
      Form.RepaintView();
      return;
    }
    polygon[size_t(WrapIndex)] = WrapPointNow;
  } else if (WrapIndex < 0 && -WrapIndex <= int32_t(polygon.size())) {
    polygon.insert(polygon.begin() + (-WrapIndex), WrapPointNow);
  } else {
    return;
  }
  ChangeShapeProps(doc, {DragShape}, [&](TShapeProps& p) { p.WrapPolygon = WrapPolygonToBytes(polygon); });
  Form.AfterEdit();
}

// --- the anchor ---

TRect TDocMouse::AnchorMarkRectAt(const TDocPos& anchor) {
  TDoc& doc = Form.Document();
  TDocView& view = Form.View();
  if (anchor.Par < 0 || anchor.Par >= doc.ParagraphCount()) return {};
  TDocPos pos = anchor;
  if (!LocatePos(view, pos)) return {};
  TPar& par = doc.Paragraph(pos.Par);
  if (pos.Line < 0 || pos.Line >= int32_t(par.Lines.size()) || !par.Lines[size_t(pos.Line)]) return {};
  TLinePlace place;
  if (!PlaceOfLine(view, *par.Lines[size_t(pos.Line)], place)) return {};
  const int32_t size = ScaleDesignPixels(kAnchorMarkDesignSize);
  const TPoint topLeft = Form.DocToWindowPoint({place.Rect.Left - size - 4, place.Rect.Top});
  return {topLeft.X, topLeft.Y, topLeft.X + size, topLeft.Y + size};
}

TRect TDocMouse::AnchorMarkRect() {
  TDoc& doc = Form.Document();
  if (Form.View().PrintPreview() || doc.SelectedShapes.empty()) return {};
  if ((Form.FormFlags & (DocFormFlag::AnchorMoving | DocFormFlag::ShapeMoving)) && AnchorFound)
    return AnchorMarkRectAt(AnchorNow);
  const TShape* shape = doc.ShapeOf(doc.SelectedShapes.front());
  // The anchor as the text holds it now (the shape's own record of it may lag behind an edit).
  TShapeAnchor anchor;
  if (!shape || shape->Deleted || !shape->Props.IsFloating() || !FindShapeAnchor(doc, doc.SelectedShapes.front(), anchor))
    return {};
  return AnchorMarkRectAt(anchor.Pos);
}

bool TDocMouse::StartAnchorMove(TPoint at) {
  if (!AnchorMarkRect().Contains(at)) return false;
  AnchorFound = false;
  DragOrigin = at;
  Form.HideTextCaret();
  Form.FormFlags |= DocFormFlag::AnchorMoving;
  Form.SetCapture();
  ApplyDocCursor(Form, DocCursor::MoveAnchor);
  return true;
}

// The anchor goes to the line nearest the pointer in the shape's story on the page under
// the pointer (never a row's end mark), by the rule a moved shape's anchor follows; the mark
// follows it.
void TDocMouse::TrackAnchorMove(TPoint at) {
  ApplyDocCursor(Form, DocCursor::MoveAnchor);
  if (!AnchorFound && !platform::IsBeyondDragDistance(DragOrigin, at)) return;
  TDoc& doc = Form.Document();
  TDocView& view = Form.View();
  TShapeAnchor anchor;
  if (doc.SelectedShapes.empty() || !FindShapeAnchor(doc, doc.SelectedShapes.front(), anchor)) return;
  for (int32_t index = view.FirstVisiblePage(); index >= 0 && index <= view.LastVisiblePage(); ++index) {
    const TPage* page = PageOfIndex(doc, index);
    if (!page) continue;
    const TRect inWindow = ShapeWindowRect(index, {0, 0, page->Width(), page->Height()});
    if (!inWindow.Contains(at) || inWindow.Width() <= 0 || inWindow.Height() <= 0) continue;
    TAnchorLineQuery query;
    query.At = {int32_t(int64_t(at.X - inWindow.Left) * page->Width() / inWindow.Width()),
                int32_t(int64_t(at.Y - inWindow.Top) * page->Height() / inWindow.Height())};
    query.Story = doc.GetStoryOfParagraph(anchor.Pos.Par);
    query.DraftView = doc.ViewMode == ViewMode::Draft || doc.ViewMode == ViewMode::DraftWrapped;
    query.OwnAnchor = anchor.Pos;
    TShapeAnchorLine line;
    if (FindShapeAnchorLine(*page, query, line)) FollowMovedShapeAnchor(&line);
    return;
  }
}

// The selected shapes take the new anchor and keep their places on the page: one operation.
void TDocMouse::FinishAnchorMove() {
  TDoc& doc = Form.Document();
  const bool found = AnchorFound;
  AnchorFound = false;
  Form.Invalidate();
  TShapeAnchor anchor;
  if (!found || doc.SelectedShapes.empty() || !FindShapeAnchor(doc, doc.SelectedShapes.front(), anchor) ||
      (AnchorNow.Par == anchor.Pos.Par && AnchorNow.Offset == anchor.Pos.Offset))
    return;
  if (doc.SelectedShapes.size() == 1 && anchor.Field == kNoObject) {
    // A shape read from a file may still stand on an object character of its paragraph:
    // that character moves to the start of the new paragraph.
    TCopyOrMoveArgs args;
    args.SourceStart = anchor.Pos;
    args.SourceEnd = {anchor.Pos.Par, anchor.Pos.Offset + 1, 0, 0};
    args.Target = AnchorNow;
    args.Flags = CopyMoveFlag::Move;
    PerformOperation(doc, OpCode::CopyOrMoveFragment, args);
  } else {
    TFormatShapeArgs args;
    args.Mode = ShapeFormatMode::MoveAnchor;
    args.Shapes = doc.SelectedShapes;
    TShapeMove move;
    move.Anchor = AnchorNow;
    args.Moves.push_back(move);
    PerformOperation(doc, OpCode::FormatShape, args);
  }
  Form.AfterEdit();
}

// The dragged outline and the press point move with the page under the pointer.
void TDocMouse::ShiftShapeDrag(int32_t dx, int32_t dy) {
  if (!(Form.FormFlags & DocFormFlag::ShapeMoving) || (dx == 0 && dy == 0)) return;
  if (ShapeFeedbackShown) ToggleShapeFeedback();
  ShapeStart = {ShapeStart.Left + dx, ShapeStart.Top + dy, ShapeStart.Right + dx, ShapeStart.Bottom + dy};
  DragOrigin = {DragOrigin.X + dx, DragOrigin.Y + dy};
  ShapeNow = {ShapeNow.Left + dx, ShapeNow.Top + dy, ShapeNow.Right + dx, ShapeNow.Bottom + dy};
  ToggleShapeFeedback();
}

// --- hovering ---

bool TDocMouse::ShapeHoverCursor(platform::TShiftState shift, TPoint at) {
  if (AnchorMarkRect().Contains(at)) {
    ApplyDocCursor(Form, DocCursor::MoveAnchor);
    return true;
  }
  const TShapeSpot spot = ShapeSpotAt(at);
  if (!spot.Shape) return false;
  int32_t cursor = DocCursor::SelectPicture;
  if (spot.WrapVertex >= 0) {
    const TShape* shape = Form.Document().ShapeOf(spot.Shape);
    const bool removable = shape && WrapVertexRemovable(shape->Props);
    cursor = (shift & platform::ShiftState::Ctrl) && removable ? DocCursor::DeleteWrapPoint : DocCursor::MoveWrapPoint;
  } else if (spot.WrapEdge >= 0) {
    cursor = DocCursor::AddWrapPoint;
  } else if (spot.Handle) {
    cursor = ShapeHandleCursor(spot.Handle);
  }
  ApplyDocCursor(Form, cursor);
  return true;
}

}  // namespace qlx
